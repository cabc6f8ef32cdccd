// The balance box (its texts, count-down driven tick by tick, the ways it closes) and the
// series toast (life time cap and layout with its wider margins).

#include "mcbutton.h"
#include "mrechargetipsbox.h"
#include "mscreensize.h"
#include "keyinput.h"
#include "languageswitch.h"
#include "mtimeouts.h"
#include "mymsgbox.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QTimerEvent>
#include <QtTest>


// The tests drive the box by hand instead of waiting in real time: startTimer() is called directly
// and tick() sends the timer events. Each test builds its own page and box, so the timeout cap set
// in init() is the only state they share.
class TestMRechargeTipsBox : public QObject
{
    Q_OBJECT
private slots:
    // The cap is process-wide and applies around each data row; cleanup() puts it back to 0 so
    // that it does not outlive the test.
    void init() { MTimeouts::setCap(30); }
    void cleanup() { MTimeouts::setCap(0); }
    void textSplits_data();
    void textSplits();
    void countDownWithInjectedTicks();
    void languageChangeWhileCounting();
    void closes_data();
    void closes();
    void balanceIsShownAsText();
    void toastLifeTimeIsCapped_data();
    void toastLifeTimeIsCapped();
    void toastLayout_data();
    void toastLayout();
    void toastShowsAndReturns();

private:
    // Builds the event for the box's current count-down timer and delivers it with sendEvent(), so
    // the box has handled it by the time this returns. The id is read on each call, after
    // startTimer() has begun the count.
    static void tick(MRechargeTipsBox *box)
    {
        QTimerEvent event(box->countDownTimerId());
        QCoreApplication::sendEvent(box, &event);
    }
};

// The first @ ends the name and a second one ends the balance, so "Tom(7)@12.5@x" gives "12.5" and
// the x is dropped. Without an @ the whole text is the name and the balance is empty.
void TestMRechargeTipsBox::textSplits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("balance");
    QTest::newRow("name and balance") << "小明(1024)@35" << "小明(1024)" << "35";
    QTest::newRow("a second @ ends the balance") << "Tom(7)@12.5@x" << "Tom(7)" << "12.5";
    QTest::newRow("no @") << "小红" << "小红" << "";
}

void TestMRechargeTipsBox::textSplits()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, balance);
    QWidget page;
    page.resize(1440, 900);
    auto *box = new MRechargeTipsBox(text, &page);
    QCOMPARE(box->name(), name);
    QCOMPARE(box->balance(), balance);
    // The box covers the whole page, not just its panel, which is why a tap beside the panel
    // reaches it in closes().
    QCOMPARE(box->size(), page.size());
    QVERIFY(box->hintLabel()->text().contains(name));
    QCOMPARE(box->button()->text(), QString("I know"));
}

void TestMRechargeTipsBox::countDownWithInjectedTicks()
{
    QWidget page;
    page.resize(1200, 720);
    // The box deletes itself after closing; the QPointer turns null then, where a plain pointer
    // would dangle.
    QPointer<MRechargeTipsBox> box = new MRechargeTipsBox("小明@35", &page);
    page.show();
    box->show();
    box->startCountDown(10000);
    QVERIFY(box->delayTimer()->isActive());
    QCOMPARE(box->delayTimer()->interval(), 2000);
    QCOMPARE(box->button()->text(), QString("I know"));   // nothing counts during the first 2 s
    // Called in place of the delay timer's timeout, so the test does not have to wait out the 2000
    // ms.
    box->startTimer();                                    // the 2 s have passed
    QCOMPARE(box->button()->text(), QString("I know(10)"));
    // Ten ticks take the count from 10 to 0. Reaching 0 does not close the box; that takes one
    // more tick.
    for (int second = 9; second >= 0; --second) {
        tick(box);
        QCOMPARE(box->button()->text(), QString("I know(%1)").arg(second));
    }
    // The count stands at 0 here, so a box that took this foreign id for its own would close and
    // fail the next check.
    QTimerEvent other(box->countDownTimerId() + 1000);   // other timers are ignored
    QCoreApplication::sendEvent(box, &other);
    QVERIFY(box->isVisible());
    // 2 s of delay plus eleven ticks of one second make the 13 s.
    tick(box);                                           // 13 s after the start
    QVERIFY(!box->isVisible());
    QTRY_VERIFY(box.isNull());
}

// Counting down when the language changes: the title, the hint and the button follow with the
// name, balance and seconds kept, the title (drawn bold) and the button fit their texts in both
// languages, and the count goes on.
void TestMRechargeTipsBox::languageChangeWhileCounting()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    QWidget page;
    page.resize(1200, 720);
    QPointer<MRechargeTipsBox> box = new MRechargeTipsBox(QString::fromUtf8("小明@35"), &page);
    page.show();
    box->startCountDown(10000);
    box->startTimer();
    tick(box);
    QCOMPARE(box->button()->text(), QString("I know(9)"));
    // Bold is forced on before measuring, because the widget's own font may not say that the text
    // is drawn bold, and the plain width could come out too small.
    const auto fits = [](QWidget *widget, const QString &text) {
        QFont font = widget->font();
        font.setBold(true);
        return QFontMetrics(font).horizontalAdvance(text) <= widget->width();
    };
    // The title is bold: its width holds the whole balance (the last digits were cut off).
    QVERIFY(fits(box->titleLabel(), QString::fromUtf8("Coin balance:35")));

    language.chinese();
    QCOMPARE(box->button()->text(), QString::fromUtf8("我知道了(9)"));
    QVERIFY(fits(box->button(), box->button()->text()));
    // The trailing "<" proves that 35 is the complete balance and not the start of a longer
    // number.
    QVERIFY2(box->titleLabel()->text().contains(QString::fromUtf8("金币余额:</font><font color='#c16b5d'>35<")),
             qPrintable(box->titleLabel()->text()));
    QVERIFY(fits(box->titleLabel(), QString::fromUtf8("金币余额: 35")));
    QVERIFY2(box->hintLabel()->text().startsWith(QString::fromUtf8("尊敬的: 小明用户")),
             qPrintable(box->hintLabel()->text()));
    // The same timer must still be running after the switch: this tick takes 9 to 8 and does not
    // restart from 10.
    tick(box);
    QCOMPARE(box->button()->text(), QString::fromUtf8("我知道了(8)"));

    language.english();
    QCOMPARE(box->button()->text(), QString("I know(8)"));
    QVERIFY(box->hintLabel()->text().startsWith(QString::fromUtf8("Dear user 小明,")));
    // remaining() is in milliseconds: 10000 less two ticks of 1000.
    QCOMPARE(box->remaining(), 8000);
    QVERIFY(fits(box->titleLabel(), QString::fromUtf8("Coin balance:35")));
    delete box;
}

void TestMRechargeTipsBox::closes_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("closes");
    QTest::newRow("button") << "button" << true;
    QTest::newRow("tap outside") << "outside" << true;
    QTest::newRow("drag of 5 px outside") << "drag" << false;
    QTest::newRow("tap on the panel") << "panel" << false;
    QTest::newRow("Escape") << "escape" << true;
    QTest::newRow("Close key") << "close" << true;
    QTest::newRow("digit 6") << "six" << false;
}

void TestMRechargeTipsBox::closes()
{
    QFETCH(QString, how);
    QFETCH(bool, closes);
    QWidget page;
    page.resize(1200, 720);
    QPointer<MRechargeTipsBox> box = new MRechargeTipsBox("小明@35", &page);
    page.show();
    box->show();
    const QPoint outside(10, 10);
    const QPoint onPanel = box->panel()->geometry().center();
    if (how == "button") {
        box->button()->click();
    } else if (how == "outside" || how == "panel" || how == "drag") {
        const QPoint at = how == "panel" ? onPanel : outside;
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, at);
        // A release 5 px below the press is a drag and leaves the box open; the other rows release
        // where they pressed.
        const QPoint end = how == "drag" ? at + QPoint(0, 5) : at;
        // The move is sent for taps too, with no distance covered, so a move event alone must not
        // spoil a tap.
        QMouseEvent move(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &move);
        QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, end);
    } else {
        const Qt::Key key = how == "escape" ? Qt::Key_Escape : how == "close" ? Qt::Key_Close : Qt::Key_6;
        KeyInput::click(box, key, key == Qt::Key_6 ? QStringLiteral("6") : QString());
    }
    QTRY_COMPARE(box.isNull(), closes);
}

void TestMRechargeTipsBox::balanceIsShownAsText()
{
    QWidget page;
    page.resize(1200, 720);
    // Declared after the page, so it is destroyed first and the page never tries to delete a child
    // that lives on the stack.
    MRechargeTipsBox box("<b>x</b>@<img src=x>", &page);
    // The title is rich text, so the balance has to be escaped; the hint is plain text and shows
    // the name's markup as it stands.
    QVERIFY(box.titleLabel()->text().contains("&lt;img src=x&gt;"));
    QCOMPARE(box.hintLabel()->textFormat(), Qt::PlainText);
    QVERIFY(box.hintLabel()->text().contains("<b>x</b>"));
}

void TestMRechargeTipsBox::toastLifeTimeIsCapped_data()
{
    // Lives above 2000 are cut to 2000 and shorter ones pass unchanged. The cap of 30 from init()
    // plays no part in lifeTime().
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("life");
    QTest::newRow("5000") << 5000 << 2000;
    QTest::newRow("editor's 1000") << 1000 << 1000;
    QTest::newRow("picture view's 1600") << 1600 << 1600;
}

void TestMRechargeTipsBox::toastLifeTimeIsCapped()
{
    QFETCH(int, asked);
    QFETCH(int, life);
    QCOMPARE(MyMsgBox::lifeTime(asked), life);
}

void TestMRechargeTipsBox::toastLayout_data()
{
    QTest::addColumn<int>("kind");   // 0 short, 1 between the limits, 2 wider than the screen
    QTest::newRow("short") << 0;
    QTest::newRow("between the limits") << 1;
    QTest::newRow("wider than the screen") << 2;
}

void TestMRechargeTipsBox::toastLayout()
{
    QFETCH(int, kind);
    const QSize screen = mDesktopSize();
    MyMsgBox box;
    QCOMPARE(box.font().pixelSize(), 20);
    const QFontMetrics fm(box.font());
    QString text = "OK";
    if (kind == 1) {
        text.clear();
        // Stops just under the limit for one line. On a 1000 px screen the text stays below 880 px
        // and the box below 960 px, which can be wider than the 920 px given to a wrapped text.
        while (fm.horizontalAdvance(text + "w") < screen.width() - 120)
            text += "w";
    } else if (kind == 2) {
        // The characters have no spaces between them, so the toast has to break in the middle of
        // the run.
        text = QString(300, QChar(0x597D));
    }
    box.setText(text);
    if (kind == 0) {
        QCOMPARE(box.width(), 150);
        // The division comes first, as integers: a height of 722 gives 180 * 3 = 540, not 541.
        QCOMPARE(box.y(), (screen.height() / 4) * 3);
    } else if (kind == 1) {
        QVERIFY(!box.text().contains('\n'));
        QCOMPARE(box.width(), fm.horizontalAdvance(text) + 80);
    } else {
        QVERIFY(box.text().contains('\n'));
        QCOMPARE(box.width(), screen.width() - 80);
        // Wrapping may only insert line breaks; taking them out must give back the same text.
        QCOMPARE(box.text().remove('\n'), text);
    }
    QCOMPARE(box.x(), (screen.width() - box.width()) / 2);
    QVERIFY(!box.grab().isNull());
}

void TestMRechargeTipsBox::toastShowsAndReturns()
{
    QWidget page;
    page.show();
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    // Nothing else in this test runs an event loop before the check, so a tick can only come from
    // inside showMessage().
    ticker.start(1);
    MyMsgBox::showMessage("请评分", 1000, &page);
    QVERIFY(ticks > 0);   // the caller's timers ran while the toast showed
}

QTEST_MAIN(TestMRechargeTipsBox)
#include "tst_mrechargetipsbox.moc"
