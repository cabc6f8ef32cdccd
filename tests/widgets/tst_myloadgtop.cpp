// The pull-to-refresh header: the state follows its position, the arrow turns in steps of 35
// degrees, and loading shows the spinner even without its pictures.

#include "languageswitch.h"
#include "myloadgbuttom.h"
#include "myloadgtop.h"

#include <QImage>
#include <QtTest>

// The three hand-driven tests call setState(), move() and animationStep() directly, so they need
// no waiting on real timers. Qt Test pairs a slot with the one of the same name plus _data and
// runs it once for each row, with fresh widgets each time.
class TestMyLoadgTop : public QObject
{
    Q_OBJECT
private slots:
    void stateFollowsThePosition();
    void arrowTurnsInSteps();
    void loadingToPullShowsTheArrowUnturned();
    void paintsInEveryStateAndSize();
    void headerFollowsALanguageChange_data();
    void headerFollowsALanguageChange();
    void footerFollowsALanguageChange_data();
    void footerFollowsALanguageChange();
};

void TestMyLoadgTop::stateFollowsThePosition()
{
    // The list is declared before the header so that it is destroyed after it. The header then
    // takes itself out of its parent first; in the other order the list would delete a child that
    // lives on the stack.
    QWidget list;
    MyLoadgTop header(&list);
    header.resize(300, 100);
    header.move(0, -100);
    list.show();
    header.setState(MyLoadgTop::Pull);
    QCOMPARE(header.statusText(), QString("Drop-down can refresh..."));
    // With a height of 100, a y of -21 leaves 79 pixels in view, one short of the 80 at which Pull
    // becomes Release.
    header.move(0, -21);
    QCOMPARE(header.state(), int(MyLoadgTop::Pull));
    header.move(0, -20);   // four fifths of the header pulled down
    QCOMPARE(header.state(), int(MyLoadgTop::Release));
    QCOMPARE(header.statusText(), QString("Loose to refresh..."));
    // The change works in both directions: with only 40 pixels in view a released header falls
    // back to Pull.
    header.move(0, -60);
    QCOMPARE(header.state(), int(MyLoadgTop::Pull));
    header.setState(MyLoadgTop::Loading);
    // The same position would mean Pull for an idle header; once Loading is set, moving must not
    // end it.
    header.move(0, -100);
    QCOMPARE(header.state(), int(MyLoadgTop::Loading));
    QVERIFY(header.timeText().startsWith("Last updated:"));
}

void TestMyLoadgTop::arrowTurnsInSteps()
{
    MyLoadgTop header;
    header.setState(MyLoadgTop::Release);
    QVERIFY(header.isAnimating());
    QList<int> angles;
    // The limit of 20 steps makes an animation that never finishes fail the comparison below
    // instead of looping for ever.
    for (int i = 0; i < 20 && header.isAnimating(); ++i) {
        header.animationStep();
        angles.append(header.angle());
    }
    // The first value of 36 shows that the turn starts from 1, not 0. After 176 a full step would
    // give 211, so the last one is cut to 180, and the timer must stop there.
    QCOMPARE(angles, QList<int>({36, 71, 106, 141, 176, 180}));
    QVERIFY(!header.isTimerRunning());
    // Pulling back turns it back down.
    header.setState(MyLoadgTop::Pull);
    angles.clear();
    for (int i = 0; i < 20 && header.isAnimating(); ++i) {
        header.animationStep();
        angles.append(header.angle());
    }
    // The way back starts from 179, hence 144 first. From 4 a full step would reach -31, so it is
    // held at 0.
    QCOMPARE(angles, QList<int>({144, 109, 74, 39, 4, 0}));
    // Loading counts the spinner frames round.
    header.setState(MyLoadgTop::Loading);
    for (int i = 0; i < 7; ++i)
        header.animationStep();
    // In Loading, angle() is a frame number and not degrees; seven steps ending at 1 show that it
    // wraps round.
    QCOMPARE(header.angle(), 1);
}

void TestMyLoadgTop::loadingToPullShowsTheArrowUnturned()
{
    MyLoadgTop header;
    header.setState(MyLoadgTop::Loading);
    header.setState(MyLoadgTop::Pull);
    // As angle() has two meanings, a frame number carried over into Pull would be drawn as a
    // slightly turned arrow. The change must reset it and start no turn.
    QCOMPARE(header.angle(), 0);
    QVERIFY(!header.isAnimating());
}

void TestMyLoadgTop::paintsInEveryStateAndSize()
{
    // Nothing is compared here: the test passes when painting survives an empty header, a single
    // pixel and an ordinary size.
    for (const QSize &size : {QSize(0, 0), QSize(1, 1), QSize(300, 80)}) {
        MyLoadgTop header;
        header.resize(size);
        for (int state : {0, 1, 2}) {
            header.setState(state);
            // A QImage with a zero side is null and cannot be painted on, so the picture is at
            // least 1 by 1 even when the header is empty.
            QImage image(QSize(qMax(1, size.width()), qMax(1, size.height())), QImage::Format_ARGB32);
            header.render(&image);
        }
    }
}

void TestMyLoadgTop::headerFollowsALanguageChange_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("y");   // where the header stands, so that its state stays
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("pull") << int(MyLoadgTop::Pull) << -100 << "Drop-down can refresh..."
                          << QStringLiteral("下拉可以刷新...");
    QTest::newRow("release") << int(MyLoadgTop::Release) << 0 << "Loose to refresh..."
                             << QStringLiteral("松开即可刷新...");
    QTest::newRow("loading") << int(MyLoadgTop::Loading) << 0 << "Loading..." << QStringLiteral("正在加载...");
}

// A header shown while the language changes says its state and the time of the last update in
// the new language; the time itself and the state stay.
void TestMyLoadgTop::headerFollowsALanguageChange()
{
    QFETCH(int, state);
    QFETCH(int, y);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    LanguageSwitch language;
    QVERIFY(language.load());
    QWidget list;
    MyLoadgTop header(&list);
    header.resize(300, 100);
    header.move(0, y);
    list.show();
    // Set after the move, because moving a header that is not loading picks the state from its
    // position. The y of each row agrees with its state: -100 keeps Pull, 0 keeps Release.
    header.setState(state);
    const QString time = header.timeText().mid(QString("Last updated:").size());
    // Checking the length makes sure that a real time is left after the prefix is cut off. With an
    // empty rest, the comparisons below would only compare prefixes.
    QCOMPARE(time.size(), 19);

    language.chinese();
    // The test runs no event loop of its own between the switch and this line, so the new text
    // must be in place when chinese() returns.
    QCOMPARE(header.statusText(), chinese);
    QCOMPARE(header.timeText(), QStringLiteral("最后更新：") + time);
    QCOMPARE(header.state(), state);
    language.english();
    QCOMPARE(header.statusText(), english);
    QCOMPARE(header.timeText(), "Last updated:" + time);
}

void TestMyLoadgTop::footerFollowsALanguageChange_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("see more") << int(MyLoadgButtom::SeeMore) << "Pull-up or Click see more"
                              << QStringLiteral("上拉或点击查看更多");
    QTest::newRow("loading") << int(MyLoadgButtom::Loading) << "Loading..." << QStringLiteral("正在加载……");
    QTest::newRow("no more") << int(MyLoadgButtom::NoMoreData) << "There is no more data"
                             << QStringLiteral("没有更多内容了");
    QTest::newRow("failed") << int(MyLoadgButtom::Failed) << "Loading failed,please click reset loading..."
                            << QStringLiteral("加载失败，请点击重新加载……");
    // Hidden is the one kind with no text in either language, and the one for which isHidden()
    // must be true.
    QTest::newRow("hidden") << int(MyLoadgButtom::Hidden) << QString() << QString();
}

// The footer under a list says its kind in the new language; a hidden footer stays empty.
void TestMyLoadgTop::footerFollowsALanguageChange()
{
    QFETCH(int, kind);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    LanguageSwitch language;
    QVERIFY(language.load());
    QWidget list;
    list.resize(300, 300);
    // Unlike the header above, the footer is on the heap: the list owns it and deletes it.
    auto *footer = new MyLoadgButtom(&list);
    // A footer not given a kind yet says nothing either.
    language.chinese();
    QVERIFY(footer->text().isEmpty());
    language.english();

    footer->setClewType(kind);
    QCOMPARE(footer->text(), english);
    language.chinese();
    QCOMPARE(footer->text(), chinese);
    QCOMPARE(footer->clewType(), kind);
    // The list is never shown, so isVisible() would be false for every kind; isHidden() tells the
    // hidden footer from the others.
    QCOMPARE(footer->isHidden(), kind == int(MyLoadgButtom::Hidden));
    language.english();
    QCOMPARE(footer->text(), english);
}

QTEST_MAIN(TestMyLoadgTop)
#include "tst_myloadgtop.moc"
