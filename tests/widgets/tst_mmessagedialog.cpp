/*
 * Exercises a message dialog with up to two buttons and a simpler notice, reaching their labels
 * and buttons by object name and their result through closeSignal. A button click reports a result
 * and leaves the window open, while Escape reports 0 and hides it. Other tests cover layout
 * against the desktop size, plain-text labels and the texts after a language change. Translators
 * and the theme path are application-wide, so tests that change them must put them back for the
 * ones that follow.
 */
#include "languageswitch.h"
#include "mdialogwidget.h"
#include "mglobal.h"
#include "mmessagedialog.h"
#include "mscreensize.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

// The message dialogs as the screens use them: found by object name, results by signal.
class TestMMessageDialog : public QObject
{
    Q_OBJECT
private slots:
    void buttonResults_data();
    void buttonResults();
    void buttonTexts_data();
    void buttonTexts();
    void layoutFollowsTheDesktop();
    void escapeClosesWithZero();
    void serviceTextIsPlain();
    void noticeReportsAndSurvivesMissingFrame();
    void languageChangeKeepsText_data();
    void languageChangeKeepsText();
    void textWithSourceFollowsLanguage_data();
    void textWithSourceFollowsLanguage();
    void downloadRetryWritesItsOwnTexts();
};

namespace {
// Translates one source text of the notice's own context, as an installed catalogue would.
class OneTextTranslator : public QTranslator
{
public:
    // Returning a null string tells Qt to go on to the next translator and finally to the source
    // text, so only the one known word changes.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "MDialogWidget") == 0 && QString::fromUtf8(source) == QString::fromUtf8("Grüße"))
            return QString::fromUtf8("问候");
        return QString();
    }
    // A QTranslator without a loaded catalogue counts as empty, and Qt sends no language change
    // when an empty one is installed.
    bool isEmpty() const override { return false; }
};
} // namespace

void TestMMessageDialog::buttonResults_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("hasOk");
    QTest::newRow("two buttons, ok") << 2 << "okbtn" << 1 << true;
    QTest::newRow("two buttons, cancel") << 2 << "canclebtn" << 0 << true;
    // The only button of a one-button dialog is the cancel button, so confirming such a message
    // gives 0, the same result as declining a question.
    QTest::newRow("one button only emits 0") << 1 << "canclebtn" << 0 << false;
    QTest::newRow("no count still has a cancel") << 0 << "canclebtn" << 0 << false;
}

void TestMMessageDialog::buttonResults()
{
    QFETCH(int, count);
    QFETCH(QString, button);
    QFETCH(int, result);
    QFETCH(bool, hasOk);
    QWidget screen;
    // The dialog is a child of the screen widget, which deletes it at the end of the test, so it
    // needs no delete here.
    auto *dialog = new MMessageDialog(count, &screen);
    screen.show();
    QCOMPARE(dialog->findChild<QPushButton *>("okbtn") != nullptr, hasOk);
    QSignalSpy closed(dialog, &MMessageDialog::closeSignal);
    auto *target = dialog->findChild<QPushButton *>(button);
    // Stops the test with a clear failure if the name is not found, before the click uses the
    // pointer.
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(0).toInt(), result);
    QVERIFY(dialog->isVisible());   // the caller releases it
}

// The index counts from 1 and its meaning depends on the button count: with two buttons 1 is ok
// and 2 is cancel, with one button 1 is cancel. Other values change nothing. An expected "-"
// stands for a dialog without an ok button, and an empty string for a text that was never set.
void TestMMessageDialog::buttonTexts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("two: 1 names ok") << 2 << 1 << "T" << "";
    QTest::newRow("two: 2 names cancel") << 2 << 2 << "" << "T";
    QTest::newRow("two: 3 ignored") << 2 << 3 << "" << "";
    QTest::newRow("two: 0 ignored") << 2 << 0 << "" << "";
    QTest::newRow("one: 1 names cancel") << 1 << 1 << "-" << "T";
    QTest::newRow("one: 2 ignored") << 1 << 2 << "-" << "";
}

void TestMMessageDialog::buttonTexts()
{
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(QString, ok);
    QFETCH(QString, cancel);
    MMessageDialog dialog(count);
    dialog.setButtonText(index, "T");
    auto *okButton = dialog.findChild<QPushButton *>("okbtn");
    QCOMPARE(okButton ? okButton->text() : QString("-"), ok);
    QCOMPARE(dialog.findChild<QPushButton *>("canclebtn")->text(), cancel);
}

// Recomputes the expected geometry from the desktop size, so it holds on any screen. For 1600 x
// 900 the box is 533 x 300 at (533, 300), because the integer division drops the remainder.
void TestMMessageDialog::layoutFollowsTheDesktop()
{
    const QSize desktop = mDesktopSize();
    MMessageDialog dialog(2);
    QCOMPARE(dialog.geometry(), QRect(QPoint(0, 0), desktop));
    const QLabel *title = dialog.findChild<QLabel *>("msgtitle");
    const QWidget *box = title->parentWidget();
    const int bw = desktop.width() / 3;
    const int bh = desktop.height() / 3;
    QCOMPARE(box->geometry(), QRect(bw, bh, bw, bh));
    QCOMPARE(title->text(), QString("Oops..."));
    // The title is 44 px on a 1600 px wide desktop and scales with the width, cut to a whole
    // number: 1280 px gives 35.2, so the style sheet must say 35px.
    QVERIFY(title->styleSheet().contains(QString("font:%1px").arg(int(44 * desktop.width() / 1600.0))));
    QVERIFY(dialog.findChild<QLabel *>("seperator"));
    const auto *ok = dialog.findChild<QPushButton *>("okbtn");
    const auto *cancel = dialog.findChild<QPushButton *>("canclebtn");
    QVERIFY(ok->x() < cancel->x());
    // A button without focus policy cannot take the keyboard by click or Tab.
    QCOMPARE(ok->focusPolicy(), Qt::NoFocus);
}

// Both windows answer to the release of the key, not the press. Unlike a button click, the key
// also hides the window, so a caller cannot rely on it still being visible when the signal has
// come.
void TestMMessageDialog::escapeClosesWithZero()
{
    QWidget screen;
    auto *dialog = new MMessageDialog(2, &screen);
    auto *notice = new MDialogWidget("x", &screen);
    screen.show();
    for (QWidget *w : {static_cast<QWidget *>(dialog), static_cast<QWidget *>(notice)}) {
        // The loop sees both windows as QWidget, which has no closeSignal, so the signal is looked
        // up by its text at run time.
        QSignalSpy closed(w, SIGNAL(closeSignal(int)));
        QTest::keyRelease(w, Qt::Key_A);
        QCOMPARE(closed.count(), 0);
        QTest::keyRelease(w, Qt::Key_Escape);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.at(0).at(0).toInt(), 0);
        QVERIFY(!w->isVisible());
    }
    // The media keyboard's Close key closes too.
    dialog->show();
    // This new spy starts at 0, so the Escape from the loop above is not counted again.
    QSignalSpy closed(dialog, &MMessageDialog::closeSignal);
    QKeyEvent closeKey(QEvent::KeyRelease, Qt::Key_Close, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &closeKey);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!dialog->isVisible());
}

// A QLabel guesses the format by default and would render these strings as rich text. The stored
// text is the same in either mode, so the format check is the one that proves the tags are shown
// literally.
void TestMMessageDialog::serviceTextIsPlain()
{
    MMessageDialog dialog(1);
    dialog.setTitle("<b>t</b>");
    dialog.setText("<img src=x>");
    for (const char *name : {"msgtitle", "msgtext"})
        QCOMPARE(dialog.findChild<QLabel *>(name)->textFormat(), Qt::PlainText);
    QCOMPARE(dialog.findChild<QLabel *>("msgtext")->text(), QString("<img src=x>"));
    MDialogWidget notice("<a href=x>y</a>");
    QCOMPARE(notice.findChild<QLabel *>("msgtext")->textFormat(), Qt::PlainText);
}

void TestMMessageDialog::noticeReportsAndSurvivesMissingFrame()
{
    const QString theme = g_themePath;
    // Points the theme at a directory that does not exist, so the notice is built and painted
    // without its frame picture.
    g_themePath = QStringLiteral("/nonexistent/theme/");
    {
        QWidget screen;
        auto *notice = new MDialogWidget("Please check your network!", &screen);
        screen.show();
        QCOMPARE(notice->findChild<QLabel *>("msgtext")->text(), QString("Please check your network!"));
        QSignalSpy closed(notice, &MDialogWidget::closeSignal);
        auto *close = notice->findChild<QPushButton *>();
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
        QVERIFY(notice->isVisible());
        // No catalogue knows this text, so the language change must leave the caller's words in
        // place instead of clearing them.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(notice, &change);
        QCOMPARE(notice->findChild<QLabel *>("msgtext")->text(), QString("Please check your network!"));
        notice->grab();
    }
    g_themePath = theme;
    // With the path restored, a new notice must paint as well.
    MDialogWidget themed("x");
    QVERIFY(!themed.grab().isNull());
}

void TestMMessageDialog::languageChangeKeepsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Callers pass translated texts: a language change leaves them as they are.
    QTest::newRow("Chinese") << QString::fromUtf8("你的时间到了！") << QString::fromUtf8("你的时间到了！");
    QTest::newRow("accented") << QString::fromUtf8("Déjà vu, naïve") << QString::fromUtf8("Déjà vu, naïve");
    // This character lies outside the 16-bit range: a QString holds it as two units and UTF-8 as
    // four bytes, so a conversion that works unit by unit or through Latin-1 would break it.
    QTest::newRow("emoji") << QString::fromUtf8("好 \U0001F600") << QString::fromUtf8("好 \U0001F600");
    QTest::newRow("plain") << "Please check your network!" << "Please check your network!";
    // A source with a translation of its own (found by its UTF-8 bytes) takes it.
    QTest::newRow("translated source") << QString::fromUtf8("Grüße") << QString::fromUtf8("问候");
}

// Runs each text through a language change with the translator installed and a second one after
// its removal. Texts without a translation stay the same throughout.
void TestMMessageDialog::languageChangeKeepsText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    OneTextTranslator translator;
    QCoreApplication::installTranslator(&translator);   // sends the language change itself
    // The notice is created after the installation, so it missed that event and needs the one sent
    // by hand below.
    MDialogWidget notice(text);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&notice, &change);
    QCOMPARE(notice.findChild<QLabel *>("msgtext")->text(), expected);
    QCOMPARE(notice.findChild<QLabel *>("msgtitle")->text(), QString("Oops..."));
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::sendEvent(&notice, &change);
    // The translated word must return to its source, "Grüße" to "问候" and back. That works only if
    // the notice keeps the source beside the text it shows.
    QCOMPARE(notice.findChild<QLabel *>("msgtext")->text(), text == QString::fromUtf8("Grüße") ? text : expected);
}

void TestMMessageDialog::textWithSourceFollowsLanguage_data()
{
    QTest::addColumn<bool>("openedInChinese");
    QTest::newRow("opened in English") << false;
    QTest::newRow("opened in Chinese") << true;
}

// A notice given the source of its text reads in each language the pupil switches to, also
// back in English when it was opened in Chinese.
void TestMMessageDialog::textWithSourceFollowsLanguage()
{
    QFETCH(bool, openedInChinese);
    LanguageSwitch language;
    QVERIFY(language.load());
    if (openedInChinese)
        language.chinese();
    const char *source = "Please check your network!";
    // Translates first, as a calling screen does, so the constructor gets Chinese or English
    // depending on the active language.
    MDialogWidget notice(QCoreApplication::translate("ReadingNetworkDialog", source));
    // Gives the notice the context and the English source. Without them a notice opened in Chinese
    // would hold only the Chinese words and could not find its way back to English.
    notice.setTextSource("ReadingNetworkDialog", QString::fromLatin1(source));
    auto *text = notice.findChild<QLabel *>("msgtext");
    auto *title = notice.findChild<QLabel *>("msgtitle");
    language.chinese();
    QCOMPARE(text->text(), QStringLiteral("请检查您的网络！"));
    QCOMPARE(title->text(), QStringLiteral("哎呀……"));
    language.english();
    QCOMPARE(text->text(), QString::fromLatin1(source));
    QCOMPARE(title->text(), QStringLiteral("Oops..."));
}

// The macro needs only the class declaration, so a slot defined below it still runs.
QTEST_MAIN(TestMMessageDialog)
// The download question writes its words again in each language switched to while it shows;
// any other dialog keeps what its caller wrote.
void TestMMessageDialog::downloadRetryWritesItsOwnTexts()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    QWidget screen;
    MMessageDialog *retry = MMessageDialog::downloadRetry(&screen);
    QCOMPARE(retry->objectName(), QStringLiteral("loginsuccess"));
    auto texts = [](MMessageDialog *dialog) {
        return QStringList{dialog->findChild<QLabel *>("msgtitle")->text(), dialog->findChild<QLabel *>("msgtext")->text(),
                           dialog->findChild<QPushButton *>("okbtn")->text(),
                           dialog->findChild<QPushButton *>("canclebtn")->text()};
    };
    const QStringList english{"Information", "Download failed,please try again later", "Try again", "Exit"};
    QCOMPARE(texts(retry), english);
    // Its title is the same English word as the retry dialog's title, which does have a
    // translation. It must stay English all the same, because this dialog's words belong to its
    // caller.
    auto *other = new MMessageDialog(2, &screen);
    other->setTitle("Information");
    other->setText("服务说：稍后再来");
    language.chinese();
    QCOMPARE(texts(retry), (QStringList{"提示", "下载失败，请稍后再试", "重试", "退出"}));
    QCOMPARE(other->findChild<QLabel *>("msgtitle")->text(), QStringLiteral("Information"));
    QCOMPARE(other->findChild<QLabel *>("msgtext")->text(), QStringLiteral("服务说：稍后再来"));
    language.english();
    QCOMPARE(texts(retry), english);
}

#include "tst_mmessagedialog.moc"
