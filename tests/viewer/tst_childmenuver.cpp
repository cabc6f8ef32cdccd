/*
 * Drives the sub-item menu, a single row and the lever as real widgets and watches their signals
 * with QSignalSpy. Menu tests fill the list with setItems, slide the panel in from beyond the
 * parent's right edge and then tap, press or send a key to make it leave. Slides and lever turns
 * take time, so their results are awaited with the QTRY macros, while plain comparisons check what
 * must hold at once. Each test builds its own widgets, so none depends on another's state.
 */
#include "childmenuver.h"
#include "contglobals.h"
#include "lsitemwid.h"
#include "menulistwid.h"
#include "myswitchbtn.h"

#include <QPropertyAnimation>
#include <QTimer>
#include <QSignalSpy>
#include <QtTest>

// The sub-item menu, its rows and the lever that opens it.
Q_DECLARE_METATYPE(ContItemInfo)

class TestChildMenuVer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void setItemsChoosesTheFirst_data();
    void setItemsChoosesTheFirst();
    void rowsFollowEachNewList();
    void aRowTapPlaysItsLink();
    void aDraggedRowIsNoTap_data();
    void aDraggedRowIsNoTap();
    void slidesInAndOut();
    void pressInsideKeepsItOpen();
    void leverTurnsThenReports();
    void leverNeedsTwoFrames();

private:
    // Leaving broadcast empty makes the item play its detail link instead, which several cases
    // rely on.
    static ContItemInfo sub(const QString &title, const QString &broadcast, const QString &detail)
    {
        ContItemInfo i;
        i.setValue(ContItemInfo::Title, title);
        i.setValue(ContItemInfo::BroadcastUrl, broadcast);
        i.setValue(ContItemInfo::DetailLink, detail);
        return i;
    }
    static QStringList levers(int count)
    {
        QStringList frames;
        for (int i = 0; i < count; ++i)
            frames << QStringLiteral(":/contview_new_qrc/switch/lever-%1.png").arg(i);
        return frames;
    }
};

void TestChildMenuVer::initTestCase()
{
    // Same size as the parents the menu tests create, so the positions they compute from 1200 by
    // 720 fit.
    contApplyWindow(QSize(1200, 720), 3);
}

void TestChildMenuVer::setItemsChoosesTheFirst_data()
{
    // QFETCH needs a metatype for the list; declaring ContItemInfo above is enough for Qt to
    // handle a QList of it.
    QTest::addColumn<QList<ContItemInfo>>("items");
    QTest::addColumn<QString>("played");
    // An empty played column means that no signal is expected at all, not a signal with an empty
    // address.
    QTest::newRow("none") << QList<ContItemInfo>() << "";
    QTest::newRow("three") << QList<ContItemInfo>{sub("a", "http://h/a.mp3", "d"), sub("b", "http://h/b.mp3", ""),
                                                  sub("c", "", "http://h/c.json")}
                           << "http://h/a.mp3";
    QTest::newRow("first without broadcast") << QList<ContItemInfo>{sub("a", "", "http://h/detail.json")}
                                             << "http://h/detail.json";
}

// The signal count is read straight after setItems, so the first item must be announced during
// that call. The right edge is compared with width - 1 because QRect::right() is the last pixel
// inside: 1199 for a parent 1200 wide.
void TestChildMenuVer::setItemsChoosesTheFirst()
{
    QFETCH(QList<ContItemInfo>, items);
    QFETCH(QString, played);
    QWidget parent;
    parent.resize(1200, 720);
    ChildMenuVer menu(0, &parent);
    QSignalSpy play(&menu, &ChildMenuVer::playUrl_signals);
    menu.setItems(items);
    QCOMPARE(menu.panel()->shownRows().size(), items.size());
    QCOMPARE(play.count(), played.isEmpty() ? 0 : 1);
    if (!played.isEmpty())
        QCOMPARE(play.first().at(0).toString(), played);
    // The panel stands against the right edge, vertically centred.
    QCOMPARE(menu.shownRect().right(), parent.width() - 1);
    QCOMPARE(menu.shownRect().top(), (parent.height() - menu.panelSize().height()) / 2);
}

// Lists of different lengths one after another: each time the shown rows are the new list's
// items in order, one below the other, and the pool grows only to the longest list.
void TestChildMenuVer::rowsFollowEachNewList()
{
    QWidget parent;
    parent.resize(1200, 720);
    ChildMenuVer menu(0, &parent);
    int longest = 0;
    int round = 0;
    // The order covers shrinking, growing, emptying and refilling. The expected pool size runs 5,
    // 5, 7, 7, 7, 7, so the second round shows 2 rows while 5 exist.
    for (int count : {5, 2, 7, 0, 3, 7}) {
        QList<ContItemInfo> items;
        QStringList titles;
        for (int i = 0; i < count; ++i) {
            // The round number is part of the title, so a row still holding an earlier list's item
            // fails the comparison.
            titles << QStringLiteral("第%1轮第%2集").arg(round).arg(i);
            items << sub(titles.last(), QStringLiteral("http://h/%1/%2.mp3").arg(round).arg(i), QString());
        }
        ++round;
        menu.setItems(items);
        longest = qMax(longest, count);
        const QList<LsItemWid *> rows = menu.panel()->shownRows();
        QStringList shown;
        int y = 0;
        for (LsItemWid *row : rows) {
            shown << row->item().title();
            // The first row starts at 0 and each next one where the previous ended, so gaps and
            // overlaps both fail.
            QCOMPARE(row->y(), y);
            y += row->height();
        }
        QCOMPARE(shown, titles);
        QCOMPARE(menu.panel()->rows().size(), longest);
    }
}

void TestChildMenuVer::aRowTapPlaysItsLink()
{
    QWidget parent;
    parent.resize(1200, 720);
    parent.show();
    ChildMenuVer menu(0, &parent);
    menu.setItems({sub("一", "http://h/1.mp3", ""), sub("二", "", "http://h/2.json")});
    QTRY_VERIFY(menu.isHidden());
    menu.slideIn(QRect(QPoint(1200, 0), menu.panelSize()));
    QTRY_COMPARE(menu.panel()->geometry(), menu.shownRect());
    // Created only now because setItems has already announced the first item; the count then
    // covers the tap alone.
    QSignalSpy play(&menu, &ChildMenuVer::playUrl_signals);
    LsItemWid *second = menu.panel()->shownRows().at(1);
    // The second row has no broadcast address, so its detail link must be played. The tap also
    // sends the menu away, as the last check shows.
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, QPoint(20, second->height() / 2));
    QCOMPARE(play.count(), 1);
    QCOMPARE(play.first().at(0).toString(), QStringLiteral("http://h/2.json"));
    QTRY_VERIFY(menu.isHidden());
}

// The limit lies between four and five pixels and applies to each axis by itself: (4, 4) is still
// a tap although its sum is 8, while (0, 5) is not.
void TestChildMenuVer::aDraggedRowIsNoTap_data()
{
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<bool>("tap");
    QTest::newRow("still") << QPoint(0, 0) << true;
    QTest::newRow("four pixels") << QPoint(4, 4) << true;
    QTest::newRow("five down") << QPoint(0, 5) << false;
    QTest::newRow("five left") << QPoint(-5, 0) << false;
}

void TestChildMenuVer::aDraggedRowIsNoTap()
{
    QFETCH(QPoint, move);
    QFETCH(bool, tap);
    QWidget parent;
    parent.resize(400, 200);
    LsItemWid row(&parent);
    row.resize(300, 40);
    QSignalSpy clicked(&row, &LsItemWid::clicked_signals);
    const QPoint start(50, 20);
    QMouseEvent press(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&row, &press);
    // As in a real drag, no button causes the move but the left one is held; the release then
    // reports none held.
    QMouseEvent drag(QEvent::MouseMove, start + move, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&row, &drag);
    QMouseEvent release(QEvent::MouseButtonRelease, start + move, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&row, &release);
    QCOMPARE(clicked.count(), tap ? 1 : 0);
    // The pressed state has to end with the release even when the drag cancelled the tap.
    QVERIFY(!row.isPressed());
}

void TestChildMenuVer::slidesInAndOut()
{
    QWidget parent;
    parent.resize(1200, 720);
    parent.show();
    ChildMenuVer menu(0, &parent);
    QSignalSpy quit(&menu, &ChildMenuVer::quitDone_signals);
    // Starts just beyond the right edge at the height of the resting place, so the slide is purely
    // horizontal. The same rectangle is where the panel must end after leaving.
    const QRect from(QPoint(1200, (720 - menu.panelSize().height()) / 2), menu.panelSize());
    menu.slideIn(from);
    QVERIFY(menu.isVisible());
    QCOMPARE(menu.animation()->easingCurve().type(), QEasingCurve::OutBack);
    // A second slide-in while sliding is ignored.
    menu.slideIn(QRect(0, 0, 10, 10));
    QCOMPARE(menu.animation()->startValue().toRect(), from);
    QTRY_COMPARE(menu.panel()->geometry(), menu.shownRect());
    // Matching geometry does not prove the slide is over, since OutBack runs past its end value
    // and returns. The stopped state is awaited too, so that the key arrives at a resting menu.
    QTRY_VERIFY(menu.animation()->state() == QAbstractAnimation::Stopped);

    QTest::keyRelease(&menu, Qt::Key_6);
    QCOMPARE(menu.animation()->easingCurve().type(), QEasingCurve::InBack);
    QTRY_VERIFY(menu.isHidden());
    // No wait here: the signal must have been sent by the time the menu is seen hidden.
    QCOMPARE(quit.count(), 1);
    QCOMPARE(menu.panel()->geometry(), from);
}

// Both presses go to the menu widget itself, so it has to tell inside from outside by position.
// The state is checked right after the first press, when a slide out would already be running.
void TestChildMenuVer::pressInsideKeepsItOpen()
{
    QWidget parent;
    parent.resize(1200, 720);
    parent.show();
    ChildMenuVer menu(0, &parent);
    menu.slideIn(QRect(QPoint(1200, 0), menu.panelSize()));
    QTRY_VERIFY(menu.animation()->state() == QAbstractAnimation::Stopped);
    QTest::mousePress(&menu, Qt::LeftButton, Qt::NoModifier, menu.shownRect().center());
    QCOMPARE(menu.animation()->state(), QAbstractAnimation::Stopped);
    QVERIFY(menu.isVisible());
    QTest::mousePress(&menu, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTRY_VERIFY(menu.isHidden());
}

void TestChildMenuVer::leverTurnsThenReports()
{
    MySwitchBtn lever;
    lever.resize(46, 100);
    lever.setFrames(levers(5));
    QCOMPARE(lever.frameCount(), 5);
    QSignalSpy clicked(&lever, &MySwitchBtn::clicked_signals);

    QTest::mouseClick(&lever, Qt::LeftButton, Qt::NoModifier, QPoint(20, 50));
    QVERIFY(lever.isAnimating());
    // The turn's total time is shared among the frames, so five frames get a fifth of turnMs each.
    QCOMPARE(lever.frameTimer()->interval(), MySwitchBtn::turnMs / 5);
    // Nothing is reported at the tap; the signal comes once the turn has reached the last frame,
    // index 4 of five.
    QCOMPARE(clicked.count(), 0);
    QTRY_COMPARE(clicked.count(), 1);
    QCOMPARE(lever.frameIndex(), 4);

    // Turned back silently, then a tap turns it over and reports again.
    lever.switchOff(false);
    QTRY_VERIFY(!lever.isAnimating());
    QCOMPARE(lever.frameIndex(), 0);
    QCOMPARE(clicked.count(), 1);
    QTest::mouseClick(&lever, Qt::LeftButton, Qt::NoModifier, QPoint(20, 50));
    QTRY_COMPARE(clicked.count(), 2);

    // A release outside the lever does nothing.
    lever.switchOff(false);
    // The turn back must be over first, or the final check could mistake it for a turn started by
    // the release.
    QTRY_VERIFY(!lever.isAnimating());
    QTest::mousePress(&lever, Qt::LeftButton, Qt::NoModifier, QPoint(20, 50));
    // x = 200 lies outside the 46 pixel wide lever. A tap starts its turn at once, as shown above,
    // so the check needs no wait.
    QTest::mouseRelease(&lever, Qt::LeftButton, Qt::NoModifier, QPoint(200, 50));
    QVERIFY(!lever.isAnimating());
}

void TestChildMenuVer::leverNeedsTwoFrames()
{
    MySwitchBtn lever;
    lever.resize(46, 100);
    // The second picture does not exist and is dropped, leaving one frame and nothing to turn
    // through.
    lever.setFrames(QStringList{levers(1).first(), QStringLiteral(":/no/such.png")});
    QCOMPARE(lever.frameCount(), 1);
    QSignalSpy clicked(&lever, &MySwitchBtn::clicked_signals);
    lever.switchOn(true);
    lever.switchOff(true);
    QVERIFY(!lever.isAnimating());
    // Gives a signal queued by the two calls the chance to arrive before the count is expected to
    // be 0.
    QCoreApplication::processEvents();
    QCOMPARE(clicked.count(), 0);
}

// The moc include that follows is needed because the Q_OBJECT class is defined in this source
// file, not in a header.
QTEST_MAIN(TestChildMenuVer)
#include "tst_childmenuver.moc"
