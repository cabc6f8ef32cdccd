// The answer analysis box: the frame's insets, what a tap or a drag does, the explanation
// trimmed and scrolled, and its relayed picture and media requests.

#include "manalyzebox.h"
#include "mhtmlviewwid.h"
#include "mylistview_ver.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

// A box lives either on the stack, declared after its window so that it is destroyed first and
// leaves the window's child list, or on the heap where a test lets it close.
class TestMAnalyzeBox : public QObject
{
    Q_OBJECT
private slots:
    void frameInsets();
    void touches_data();
    void touches();
    void closingGivesTheWindowTheFocus();
    void longExplanationScrolls();
    void relaysPictureRequests();
};

namespace {

// Hands the event straight to the widget and returns once it is handled, so the caller can check
// the result on its next line. On release the left button is still the cause of the event, but no
// button is held any more, hence the empty button state.
void send(QWidget *w, QEvent::Type type, const QPoint &at)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

} // namespace

void TestMAnalyzeBox::frameInsets()
{
    QWidget window;
    window.resize(1200, 720);
    MAnalyzeBox box(QString(), 16, &window, QSize(1200, 720));
    const QPixmap frame(":/onlineTest/dialogCenter_bg.png");
    QVERIFY(!frame.isNull());
    QCOMPARE(box.size(), window.size());
    QCOMPARE(box.frameSize(), frame.size());
    const QRect content = box.contentRect();
    const int e = 6;
    // The sides lose 61 px each, top and bottom 52 px each plus the extra 6: an 800 x 500 frame
    // would leave 678 x 384 for the content.
    QCOMPARE(content.size(), QSize(frame.width() - 2 * 61, frame.height() - 2 * 52 - 2 * e));
    QCOMPARE(content.topLeft(), QPoint((1200 - frame.width()) / 2 + 61, (720 - frame.height()) / 2 + 52 + e));

    // On a 1920 x 1080 screen the frame grows with the height and the insets with it.
    QWidget large;
    large.resize(1920, 1080);
    MAnalyzeBox big(QString(), 16, &large, QSize(1920, 1080));
    QCOMPARE(big.frameSize().height(), int(frame.height() * 1.5));
    // Subtracting the centred frame's left edge leaves the scaled inset alone. It is multiplied
    // before it is divided, so rounding down happens once: a frame 800 px wide shown at 1200 gives
    // 1200 * 61 / 800 = 91.
    QCOMPARE(big.contentRect().left() - (1920 - big.frameSize().width()) / 2, big.frameSize().width() * 61 / frame.width());
}

void TestMAnalyzeBox::touches_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QPoint>("drag");
    QTest::addColumn<bool>("closes");
    QTest::newRow("tap outside") << "outside" << QPoint() << true;
    QTest::newRow("tap on the frame's border") << "border" << QPoint() << true;
    QTest::newRow("tap inside") << "inside" << QPoint() << false;
    QTest::newRow("drag of 5 px outside") << "outside" << QPoint(5, 0) << false;
    QTest::newRow("drag of 5 px upwards") << "outside" << QPoint(0, -5) << false;
    // Moves of 4 px on both axes still count as a tap although the pointer is more than 5 px from
    // the press in a straight line, so the limit of 5 px applies to each axis by itself.
    QTest::newRow("jitter of 4 px") << "outside" << QPoint(4, -4) << true;
}

void TestMAnalyzeBox::touches()
{
    QFETCH(QString, where);
    QFETCH(QPoint, drag);
    QFETCH(bool, closes);
    QWidget window;
    window.resize(1200, 720);
    auto *box = new MAnalyzeBox(QString(), 16, &window, QSize(1200, 720));
    // A closing tap ends with the box deleted, so it is made on the heap and watched through a
    // guarded pointer that turns null when it goes.
    QPointer<MAnalyzeBox> alive(box);
    window.show();
    box->show();
    const QRect content = box->contentRect();
    // The border point below lies 10 px left of the content, well within the side inset of at
    // least 61 px at this size, so it hits the frame itself and not the space around it.
    QPoint at(20, 20);
    if (where == "inside")
        at = content.center();
    else if (where == "border")
        at = QPoint(content.left() - 10, content.center().y());
    send(box, QEvent::MouseButtonPress, at);
    if (!drag.isNull())
        send(box, QEvent::MouseMove, at + drag);
    send(box, QEvent::MouseButtonRelease, at + drag);
    // The box must be hidden as soon as the release is handled, while its deletion may come later
    // and is therefore waited for.
    QCOMPARE(box->isVisible(), !closes);
    if (closes)
        QTRY_VERIFY(!alive);
    else
        QVERIFY(alive);
}

void TestMAnalyzeBox::closingGivesTheWindowTheFocus()
{
    QWidget window;
    window.resize(1200, 720);
    window.setFocusPolicy(Qt::StrongFocus);
    auto *box = new MAnalyzeBox(QString(), 16, &window, QSize(1200, 720));
    window.show();
    // A widget has the focus only while its window is the active one, so the final check would
    // fail without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->show();
    box->quit_slots();
    QVERIFY(window.hasFocus());
}

void TestMAnalyzeBox::longExplanationScrolls()
{
    QWidget window;
    window.resize(1200, 720);
    MAnalyzeBox box(QString(), 16, &window, QSize(1200, 720));
    window.show();
    box.show();
    MyListView_ver *list = box.listView();
    // Taller than the content area: it scrolls; shorter: the content keeps the area's height.
    box.htmlViewSize_slots(QSize(100, 5000));
    QVERIFY(list->holder()->height() >= 5000);
    box.htmlViewSize_slots(QSize(100, 50));
    QCOMPARE(list->holder()->height(), list->height());
    // The spy is connected before the content is set, so a signal sent during that call is counted
    // too.
    QSignalSpy done(box.htmlView(), &MHTmlViewWid::loadDone_signals);
    box.setContent(QStringLiteral("  \n <p>因为 3 + 4 = 7。</p>\n\n "));
    QVERIFY(box.htmlView()->isVisible());
    QTRY_COMPARE(done.size(), 1);
    QVERIFY(!box.htmlView()->elements().isEmpty());
}

void TestMAnalyzeBox::relaysPictureRequests()
{
    QWidget window;
    window.resize(1200, 720);
    MAnalyzeBox box(QString(), 16, &window, QSize(1200, 720));
    QSignalSpy pictures(&box, &MAnalyzeBox::downImg_signals);
    QSignalSpy media(&box, &MAnalyzeBox::playUrl_signals);
    // The view's signals are emitted by hand, so only the relaying is tested and no page has to be
    // loaded.
    emit box.htmlView()->downImg_signals("http://x/a.png");
    emit box.htmlView()->playUrl_signals("http://x/a.mp3");
    // Reading with value() gives an empty string when nothing was relayed, so a lost signal shows
    // up as a failed comparison and not as an index out of range.
    QCOMPARE(pictures.value(0).value(0).toString(), QString("http://x/a.png"));
    QCOMPARE(media.value(0).value(0).toString(), QString("http://x/a.mp3"));
}

QTEST_MAIN(TestMAnalyzeBox)
#include "tst_manalyzebox.moc"
