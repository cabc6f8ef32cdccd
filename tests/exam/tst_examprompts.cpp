/*
 * Opens the pause or quit prompt over an active parent window, answers it by mouse, key event or
 * direct slot call, and reads the reported code from operation_signals. makePrompt turns a kind
 * and a look, which the data tables carry as an int and a bool, into a built and shown prompt
 * owned by the parent. The signal spy is attached before the answer, because the code is emitted
 * during the click or key event. flushDeletes then runs before a QPointer is checked for null and
 * the focus is compared.
 */
#include "mqspauseclew.h"
#include "mqsquitclew.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTranslator>
#include <QtTest>

// The pause and quit prompts of the exam windows, in both looks: what each choice and key
// reports, and that the prompt is gone afterwards with the exam window focused again.
class TestExamPrompts : public QObject
{
    Q_OBJECT
private slots:
    void buttons_data();
    void buttons();
    void keys_data();
    void keys();
    void pauseWithoutSenderContinues();
    void layoutScale_data();
    void layoutScale();
    void buildingTwiceBuildsOnce();
    void languageChangeWhileShowing_data();
    void languageChangeWhileShowing();
};

namespace {

// Unscoped, so a kind passes as an int to makePrompt and addLooks. Rows that stream it directly
// write int(Quit), because QTest checks a streamed value's type against the column's.
enum Kind { Quit, Pause };

struct ExamWindow
{
    QWidget window;
    ExamWindow()
    {
        window.resize(1200, 720);
        // A plain QWidget has the NoFocus policy. This one accepts focus itself, as the tests
        // expect it to be the focus widget once the prompt is gone.
        window.setFocusPolicy(Qt::StrongFocus);
        window.show();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus checks depend on this line.
        QApplication::setActiveWindow(&window);
    }
};

// Any kind other than Quit gives a pause prompt. The parent owns the result, so a prompt that
// nobody answers is deleted with the ExamWindow at the end of the test.
MExamClew *makePrompt(int kind, bool baby, QWidget *parent, const QSize &screen = QSize(1200, 720))
{
    QFont font = parent->font();
    font.setPixelSize(18);
    if (kind == Quit) {
        auto *prompt = new MQsQuitClew(parent, screen);
        prompt->setFont(font);
        baby ? prompt->buildBabyLayout() : prompt->buildLayout();
        prompt->show();
        return prompt;
    }
    auto *prompt = new MQsPauseClew(parent, screen);
    prompt->setFont(font);
    baby ? prompt->buildBabyLayout() : prompt->buildLayout();
    prompt->show();
    return prompt;
}

void flushDeletes()
{
    // processEvents() leaves deleteLater() requests waiting; asking for DeferredDelete by type
    // carries them out now. The null receiver covers every object of this thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Adds two rows per call: "quit: Yes" becomes "quit: Yes, children's look" and "quit: Yes, normal
// look". The values are streamed in the order of the columns in buttons_data.
void addLooks(const char *name, int kind, const QString &button, int code)
{
    QTest::newRow(qPrintable(QString("%1, children's look").arg(name))) << kind << true << button << code;
    QTest::newRow(qPrintable(QString("%1, normal look").arg(name))) << kind << false << button << code;
}

}

// The button column holds object names, not labels: OK is Yes or Continue, CANCEL is No or
// Restart. The code follows the button, so 0 ends the exam in the quit prompt but continues it in
// the pause prompt.
void TestExamPrompts::buttons_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("baby");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("code");
    addLooks("quit: Yes", Quit, "OK", 0);
    addLooks("quit: No", Quit, "CANCEL", 1);
    addLooks("pause: Continue", Pause, "OK", 0);
    addLooks("pause: Restart", Pause, "CANCEL", 1);
}

void TestExamPrompts::buttons()
{
    QFETCH(int, kind);
    QFETCH(bool, baby);
    QFETCH(QString, button);
    QFETCH(int, code);
    ExamWindow exam;
    QPointer<MExamClew> prompt = makePrompt(kind, baby, &exam.window);
    QSignalSpy chosen(prompt.data(), &MExamClew::operation_signals);
    auto *target = prompt->findChild<QPushButton *>(button);
    QVERIFY(target);
    // A click on a button that accepts focus would move the keyboard focus away from the prompt,
    // which handles Escape and Close itself.
    QCOMPARE(target->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(target, Qt::LeftButton);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), code);
    flushDeletes();
    QVERIFY(!prompt);
    QCOMPARE(QApplication::focusWidget(), &exam.window);
}

// Escape and Close pick the choice that keeps the exam going, which is 1 (No) for quit and 0
// (Continue) for pause. Seven rows for each look make fourteen.
void TestExamPrompts::keys_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("baby");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("code");   // -1: nothing happens
    for (bool baby : {true, false}) {
        const QString look = baby ? "children's" : "normal";
        QTest::newRow(qPrintable("quit Escape is No, " + look)) << int(Quit) << baby << int(Qt::Key_Escape) << 1;
        QTest::newRow(qPrintable("quit Close key is No, " + look)) << int(Quit) << baby << int(Qt::Key_Close) << 1;
        QTest::newRow(qPrintable("quit 6 does nothing, " + look)) << int(Quit) << baby << int(Qt::Key_6) << -1;
        QTest::newRow(qPrintable("pause Escape continues, " + look)) << int(Pause) << baby << int(Qt::Key_Escape) << 0;
        QTest::newRow(qPrintable("pause Close key continues, " + look)) << int(Pause) << baby << int(Qt::Key_Close) << 0;
        QTest::newRow(qPrintable("pause 6 does nothing, " + look)) << int(Pause) << baby << int(Qt::Key_6) << -1;
        QTest::newRow(qPrintable("pause Enter does nothing, " + look)) << int(Pause) << baby << int(Qt::Key_Return) << -1;
    }
}

void TestExamPrompts::keys()
{
    QFETCH(int, kind);
    QFETCH(bool, baby);
    QFETCH(int, key);
    QFETCH(int, code);
    ExamWindow exam;
    QPointer<MExamClew> prompt = makePrompt(kind, baby, &exam.window);
    QSignalSpy chosen(prompt.data(), &MExamClew::operation_signals);
    // Sent as events: QTest has no text for the Close key. Only the release acts.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_6 ? "6" : QString());
    QApplication::sendEvent(prompt.data(), &press);
    // sendEvent returns after the press has been handled, so the prompt must still exist here to
    // receive the release.
    QVERIFY(prompt);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_6 ? "6" : QString());
    QApplication::sendEvent(prompt.data(), &release);
    // Flushed for the -1 rows too, so that a deletion wrongly requested by an ignored key would
    // show as a null prompt below.
    flushDeletes();
    if (code < 0) {
        QCOMPARE(chosen.count(), 0);
        QVERIFY(prompt);
        QVERIFY(prompt->isVisible());
        return;
    }
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), code);
    QVERIFY(!prompt);
    QCOMPARE(QApplication::focusWidget(), &exam.window);
}

// Called directly, the slot has no sender() to tell it which button was pressed. The code expected
// then is 0, so the exam goes on instead of starting over.
void TestExamPrompts::pauseWithoutSenderContinues()
{
    ExamWindow exam;
    QPointer<MExamClew> prompt = makePrompt(Pause, true, &exam.window);
    QSignalSpy chosen(prompt.data(), &MExamClew::operation_signals);
    prompt->btnClicked_slots();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), 0);
    flushDeletes();
    QVERIFY(!prompt);
}

void TestExamPrompts::layoutScale_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("babyDialog");
    QTest::addColumn<QSize>("plainDialog");
    QTest::newRow("design size") << QSize(1200, 720) << QSize(648, 288) << QSize(469, 248);
    // Both sides grow by 4/3: 648 x 288 becomes 864 x 384, and 248 becomes 330.67, cut to 330. The
    // plain width of 624 is not 469 * 4/3 (625.33), so new rows cannot be worked out by scaling
    // the first one.
    QTest::newRow("1600 x 960") << QSize(1600, 960) << QSize(864, 384) << QSize(624, 330);
}

void TestExamPrompts::layoutScale()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, babyDialog);
    QFETCH(QSize, plainDialog);
    ExamWindow exam;
    auto *baby = static_cast<MQsQuitClew *>(makePrompt(Quit, true, &exam.window, screen));
    QCOMPARE(baby->size(), screen);
    QCOMPARE(baby->widthFactor(), float(screen.width() / 1200.0));
    QCOMPARE(baby->heightFactor(), float(screen.height() / 720.0));
    QCOMPARE(baby->dialog()->size(), babyDialog);
    // The prompt covers the whole screen and its dialog is centred in it: at 1200 x 720 the corner
    // is at (1200 - 648) / 2 = 276 and (720 - 288) / 2 = 216.
    QCOMPARE(baby->dialog()->pos(), QPoint((screen.width() - babyDialog.width()) / 2,
                                           (screen.height() - babyDialog.height()) / 2));
    auto *plain = makePrompt(Quit, false, &exam.window, screen);
    QCOMPARE(plain->dialog()->size(), plainDialog);

    auto *pause = makePrompt(Pause, false, &exam.window, screen);
    // The pause prompt divides the width by 1220, not 1200, so at 1200 pixels its factor is about
    // 0.984. Its plain dialog must still match the quit prompt's size.
    QCOMPARE(pause->widthFactor(), float(screen.width() / 1220.0));
    QCOMPARE(pause->dialog()->size(), plainDialog);
    // The Yes and No buttons of the children's look share one size, side by side.
    auto *yes = baby->dialog()->findChild<QPushButton *>("OK");
    auto *no = baby->dialog()->findChild<QPushButton *>("CANCEL");
    QCOMPARE(yes->size(), no->size());
    QCOMPARE(yes->height(), int(51 * baby->heightFactor()));
    QVERIFY(no->x() > yes->x() + yes->width());
}

// The first build decides the look, and later calls add nothing, even for the other look. A second
// set of buttons would make lookups by object name ambiguous.
void TestExamPrompts::buildingTwiceBuildsOnce()
{
    ExamWindow exam;
    auto *quit = new MQsQuitClew(&exam.window, QSize(1200, 720));
    quit->buildBabyLayout();
    quit->buildLayout();
    quit->buildBabyLayout();
    QCOMPARE(quit->findChildren<QPushButton *>("OK").size(), 1);
    auto *pause = new MQsPauseClew(&exam.window, QSize(1200, 720));
    pause->buildBabyLayout();
    pause->buildLayout();
    QCOMPARE(pause->findChildren<QPushButton *>("CANCEL").size(), 1);
}

void TestExamPrompts::languageChangeWhileShowing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("baby");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("englishText");
    const QString quitText = QString::fromUtf8("亲爱的同学:\n练习还没有完成，确定要退出吗?");
    // Kept as separate sentences because each is searched for on its own, which leaves the line
    // break between them out of the comparison.
    const QStringList quitEnglish = {"Dear pupil,", "You have not finished the exercise. Do you want to quit?"};
    const QString pauseText = QString::fromUtf8("暂停...");
    const QStringList pauseEnglish = {"Pause..."};
    QTest::newRow("quit, children's") << int(Quit) << true << QString::fromUtf8("是") << QString::fromUtf8("否") << quitText
                                      << quitEnglish;
    QTest::newRow("quit, normal") << int(Quit) << false << QString::fromUtf8("是") << QString::fromUtf8("否") << quitText
                                  << quitEnglish;
    QTest::newRow("pause, children's") << int(Pause) << true << QString::fromUtf8("继续") << QString::fromUtf8("重新开始")
                                       << pauseText << pauseEnglish;
    QTest::newRow("pause, normal") << int(Pause) << false << QString::fromUtf8("继续") << QString::fromUtf8("重新开始")
                                   << pauseText << pauseEnglish;
}

// A parent switching the language while the prompt shows sees it in the new language at once;
// the choice still works.
void TestExamPrompts::languageChangeWhileShowing()
{
    QFETCH(int, kind);
    QFETCH(bool, baby);
    QFETCH(QString, ok);
    QFETCH(QString, cancel);
    QFETCH(QString, text);
    QFETCH(QStringList, englishText);
    ExamWindow exam;
    QPointer<MExamClew> prompt = makePrompt(kind, baby, &exam.window);
    // The same pointer is read before and after both language changes, so the prompt has to change
    // its texts in place and not rebuild its buttons.
    auto *okButton = prompt->findChild<QPushButton *>("OK");
    const QString english = okButton->text();
    // Looks the widget up on each call: the quit text is in a QTextEdit, the pause text in a
    // QLabel. With neither present it returns an empty string, which fails the contains checks.
    const auto shownText = [&prompt] {
        if (auto *message = prompt->findChild<QTextEdit *>("message"))
            return message->toPlainText();
        if (auto *label = prompt->findChild<QLabel *>("pauseText"))
            return label->text();
        return QString();
    };
    // Our English reads as finished sentences.
    for (const QString &sentence : englishText)
        QVERIFY2(shownText().contains(sentence), qPrintable(shownText()));
    QTranslator chinese;
    QVERIFY(chinese.load(":/tr/doruv3/zh.qm"));
    QCoreApplication::installTranslator(&chinese);
    // The language change reaches the widgets as a posted event, so the texts are compared only
    // after the events have been processed.
    QCoreApplication::processEvents();
    QCOMPARE(okButton->text(), ok);
    QCOMPARE(prompt->findChild<QPushButton *>("CANCEL")->text(), cancel);
    QVERIFY2(shownText().contains(text), qPrintable(shownText()));
    // Checked only where the prompt has a title label.
    if (auto *title = prompt->findChild<QLabel *>("title"))
        QCOMPARE(title->text(), QString::fromUtf8("温馨提示"));
    QCoreApplication::removeTranslator(&chinese);
    QCoreApplication::processEvents();
    QCOMPARE(okButton->text(), english);
    QSignalSpy chosen(prompt.data(), &MExamClew::operation_signals);
    QTest::mouseClick(okButton, Qt::LeftButton);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), 0);
}

QTEST_MAIN(TestExamPrompts)
#include "tst_examprompts.moc"
