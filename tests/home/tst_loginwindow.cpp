/*
 * Runs the sign-in window against a loopback HTTP service and checks what the pupil sees, what is
 * sent and what session data remains. Each test sets its routes, then hands runWindow a script
 * that works the widgets while the window's exec blocks. The script copies what it sees into
 * locals, because the window is gone once exec has returned and the checks come afterwards. The
 * environment is built anew for each run, while the session globals, the timeout cap and the
 * service addresses are process-wide. Log messages are collected throughout and searched for
 * secrets at the end.
 */
#include "accountenvironment.h"
#include "languageswitch.h"
#include "loopbackservice.h"
#include "mglobal.h"
#include "mlineedit.h"
#include "mloginwindow.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "msavedsignin.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "mtokenprotector.h"
#include "testworkdir.h"
#include "toastcatcher.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>

using Reply = LoopbackService::Reply;

namespace {

// Every message written while a test runs, to make sure no secret reaches the log.
QStringList g_messages;
// The handler that was active before; captureMessage passes each message on to it, so collecting
// does not swallow the output.
QtMessageHandler g_previousHandler = nullptr;

// Installed once for the whole run by initTestCase. The list it fills is emptied in init and
// searched in cleanup, so a hit belongs to the test that just ran.
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_messages << text;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// The form in which the service expects the password: 32 lower-case hex digits. The one password
// hashed with it here is plain ASCII, so the choice of Latin-1 does not affect the result.
QString md5(const QString &password)
{
    return QString::fromLatin1(QCryptographicHash::hash(password.toLatin1(), QCryptographicHash::Md5).toHex());
}

} // namespace

// QtTest calls init and cleanup around each test function, and again for each data row, so every
// row starts with its own environment.
class TestLoginWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void signInSucceeds();
    void wrongPasswordResetsTheForm();
    void refusalInThePupilsLanguage_data();
    void refusalInThePupilsLanguage();
    void hintTextsCountAsEmpty_data();
    void hintTextsCountAsEmpty();
    void bindingThenSignIn();
    void questionOverDimmedScreen();
    void bindingCancelledOrRefused_data();
    void bindingCancelledOrRefused();
    void bindingWithoutReply();
    void noNetwork_data();
    void noNetwork();
    void leavingWithoutSigningIn_data();
    void leavingWithoutSigningIn();
    void secondExecOnlyShows();
    void registrationLinkOpensOnlyWebAddresses_data();
    void registrationLinkOpensOnlyWebAddresses();
    void lineEditHint();
    void dragMovesTheWindow();
    void languageChangeWhileShown_data();
    void languageChangeWhileShown();

private:
    // Runs the window as a caller does; script runs once the window shows. A guard closes the
    // window should the script leave it open.
    void runWindow(const std::function<void(MLoginWindow *)> &script);
    // Sets the texts directly, without key or focus events. A hint text passed in therefore
    // arrives as if it had been entered.
    void type(MLoginWindow *w, const QString &account, const QString &password);
    // The three lookups go by object name and give a null pointer when nothing matches. The cancel
    // button is really named "canclebtn", so the spelling has to stay the same on both sides.
    static MLineEdit *edit(MLoginWindow *w, const char *name) { return w->findChild<MLineEdit *>(name); }
    static QPushButton *button(MLoginWindow *w, const char *name) { return w->findChild<QPushButton *>(name); }
    static QLabel *prompt(MLoginWindow *w) { return w->findChild<QLabel *>("promptlabel"); }

    // m_env owns the other two: m_dir and m_service point at its members and are valid only from
    // init until cleanup deletes it.
    AccountEnvironment *m_env = nullptr;
    TestWorkDir *m_dir = nullptr;
    LoopbackService *m_service = nullptr;
};

void TestLoginWindow::initTestCase()
{
    // Keeps waits for a reply short. Tests that want a timeout lower the cap to 50, and cleanup
    // puts 2000 back even if such a test stopped halfway.
    MTimeouts::setCap(2000);
    g_previousHandler = qInstallMessageHandler(captureMessage);
}

void TestLoginWindow::init()
{
    m_env = new AccountEnvironment;
    // A failed check here keeps QtTest from running the test function, which could do nothing
    // useful without the service.
    QVERIFY(m_env->started);
    m_dir = &m_env->dir;
    m_service = &m_env->service;
    // Cleared last, so messages written while the environment starts do not count for the test.
    g_messages.clear();
}

void TestLoginWindow::cleanup()
{
    // The window goes before the environment it works with. With no event loop running at this
    // point, a deferred deletion would stay queued, so it is delivered by hand before hasInstance
    // is checked.
    MLoginWindow::releaseInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!MLoginWindow::hasInstance());
    delete m_env;
    m_env = nullptr;
    // Done after the work directory is gone, so addresses from a services.ini written by one test
    // do not carry over into the next.
    MServiceConfig::reload();
    MTimeouts::setCap(2000);
    // No token, password or password digest in any message.
    for (const QString &m : qAsConst(g_messages)) {
        // Only these exact strings are searched for. A test that should be covered has to use
        // "secret-token" or "pass word&1"; others such as "pw" or "wrong" are not noticed.
        QVERIFY2(!m.contains("secret-token") && !m.contains(md5("pass word&1")) && !m.contains("pass word&1"),
                 qPrintable(m));
    }
}

void TestLoginWindow::runWindow(const std::function<void(MLoginWindow *)> &script)
{
    MLoginWindow *window = MLoginWindow::getInstance();
    // Turns null when the window is destroyed, which lets the guard timer and the check after exec
    // ask whether it still exists.
    QPointer<MLoginWindow> guard(window);
    // The timer can only fire inside exec's event loop. The window is the context object of both
    // timers, so Qt drops them with it and a late guard never reaches a later window. Scripts may
    // capture the test's locals by reference, because exec returns before those locals end.
    QTimer::singleShot(0, window, [window, script] { script(window); });
    QTimer::singleShot(8000, window, [guard] {
        if (guard)
            guard->close();
    });
    window->exec();
    // Deletion may still be queued when exec returns; delivering it here makes the two checks
    // below meaningful.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A failing QVERIFY leaves only the function it stands in. Here the test goes on after
    // runWindow; inside a script it ends the script, and the guard timer then closes the window.
    QVERIFY(!guard);   // released after exec
    QVERIFY(!MLoginWindow::hasInstance());
}

void TestLoginWindow::type(MLoginWindow *w, const QString &account, const QString &password)
{
    edit(w, "accountedit")->setText(account);
    edit(w, "passwordedit")->setText(password);
}

void TestLoginWindow::signInSucceeds()
{
    m_service->route("POST", "/market/users/login.json",
                     Reply::json("{\"code\":1,\"msg\":\"ok\",\"uid\":1001,\"token\":\"secret-token\"}"));
    // The path is built from the uid in the first reply and the language, 1001 and zh. The uid
    // arrives as a JSON number here and as a string in bindingThenSignIn; both have to end up as
    // text.
    m_service->route("GET", "/account/users/tarveluserinfo/1001/zh.json",
                     Reply::json("{\"zhName\":\"\xE5\xB0\x8F\xE6\x98\x8E\"}"));
    // Created before the window runs, as the result is announced while exec is still active.
    QSignalSpy results(MPlatformPlugin::getInstance()->getNotifier(), &MNotifier::onActivityResult);
    // Locals filled by a script start with a value the checks reject, so a script that never ran
    // cannot pass.
    int stateAfterLogin = -1;
    runWindow([&](MLoginWindow *w) {
        type(w, "pupil&co+1@school.cn", "pass word&1");
        button(w, "loginbtn")->click();
        // The click returns only when the sign-in has finished, so the state can be read on the
        // next line. The window closes by itself afterwards, which is why this script does not
        // call close.
        stateAfterLogin = w->state();
    });

    QCOMPARE(stateAfterLogin, int(MLoginWindow::SignedIn));
    QCOMPARE(g_tarvelUid.value(), QString("1001"));
    QCOMPARE(g_tarvelSessionId.value(), QString("secret-token"));
    QCOMPARE(g_userName.value(), QString::fromUtf8("小明"));
    // A sign-in announces exactly one result; leavingWithoutSigningIn expects none.
    QCOMPARE(results.count(), 1);
    QCOMPARE(results.first().at(0).toInt(), 1);
    QCOMPARE(results.first().at(1).toInt(), 2);

    const auto logins = m_service->requestsTo("/market/users/login.json");
    QCOMPARE(logins.size(), 1);
    const LoopbackService::Request &req = logins.first();
    QCOMPARE(req.param("email"), QString("pupil&co+1@school.cn"));
    QCOMPARE(req.param("password"), md5("pass word&1"));
    QCOMPARE(req.param("openid"), MPlatformPlugin::getInstance()->getDeviceId());
    QCOMPARE(req.param("tarvel"), QString("2"));
    QCOMPARE(req.param("lang"), QString("zh"));
    // Checks the raw body, since param gives back decoded values. Unescaped, the & would end the
    // email field and the + would read as a space: "pupil&co+1@" has to travel as
    // "pupil%26co%2B1%40".
    QVERIFY(req.body.startsWith("email=pupil%26co%2B1%40school.cn&password="));

    // The saved sign-in names this user for the next start.
    const MSavedSignIn::Record saved = MSavedSignIn::read();
    QCOMPARE(saved.uid, QString("1001"));
    QCOMPARE(saved.account, QString("pupil&co+1@school.cn"));
    QCOMPARE(saved.nickname, QString::fromUtf8("小明"));
    QCOMPARE(saved.token, QString("secret-token"));
    // read returned the token in clear just above, so the file has to hold it in another form.
    QVERIFY(!m_dir->readFile("data/divederere/tarvel.xml").contains("secret-token"));

    // Next start: the window is created, finds the session alive and is not needed.
    m_service->route("GET", "/account/users/islogin", Reply::text("ok"));
    // Emptying the globals stands for a new process: the values checked below can then only come
    // from the saved record. Creating the window is enough to restore them; exec is not called.
    g_tarvelUid.clear();
    g_tarvelSessionId.clear();
    MLoginWindow::getInstance();
    QCOMPARE(g_tarvelUid.value(), QString("1001"));
    QCOMPARE(g_tarvelSessionId.value(), QString("secret-token"));
    MLoginWindow::releaseInstance();
}

void TestLoginWindow::wrongPasswordResetsTheForm()
{
    m_service->route("POST", "/market/users/login.json",
                     Reply::json("{\"code\":-2,\"msg\":\"\xE5\xAF\x86\xE7\xA0\x81\xE9\x94\x99\xE8\xAF\xAF <b>\"}"));
    int state = -1;
    QString shown, afterTyping, account, password;
    // Each flag starts as the opposite of what is expected, so all three have to be set by the
    // script.
    bool loginEnabled = false, loginVisible = false, okVisible = true;
    runWindow([&](MLoginWindow *w) {
        type(w, "pupil", "wrong");
        button(w, "loginbtn")->click();
        state = w->state();
        shown = prompt(w)->text();
        // inputText leaves out the hint. text would return the hint words here, because an emptied
        // field shows them again.
        account = edit(w, "accountedit")->inputText();
        password = edit(w, "passwordedit")->inputText();
        loginEnabled = button(w, "loginbtn")->isEnabled();
        // isHidden tells whether the button itself was hidden, regardless of whether its parents
        // are on screen.
        loginVisible = !button(w, "loginbtn")->isHidden();
        okVisible = !button(w, "okbtn")->isHidden();
        QVERIFY(!edit(w, "accountedit")->isReadOnly());
        // Any change of the account text has to clear the old refusal; afterTyping is read to
        // prove it.
        edit(w, "accountedit")->setText("p");   // the pupil types again
        afterTyping = prompt(w)->text();
        // A refused sign-in keeps the window open, so the script has to close it or exec would run
        // on until the guard timer fires.
        w->close();
    });
    QCOMPARE(state, int(MLoginWindow::Rejected));
    // The markup in the message has to come back letter for letter.
    QCOMPARE(shown, QString::fromUtf8("密码错误 <b>"));
    QVERIFY(account.isEmpty());
    QVERIFY(password.isEmpty());
    QVERIFY(loginEnabled && loginVisible && !okVisible);
    QCOMPARE(afterTyping, QString());
    QCOMPARE(g_tarvelUid.value(), QString());
    // A refused sign-in must leave no record behind for the next start to pick up.
    QVERIFY(!QFile::exists(MSavedSignIn::filePath()));
}

void TestLoginWindow::refusalInThePupilsLanguage_data()
{
    QTest::addColumn<QString>("language");   // platform.ini's language
    QTest::addColumn<QByteArray>("msg");
    QTest::addColumn<QString>("shown");
    const QString ownWords = QStringLiteral("The account or the password is wrong.");
    QTest::newRow("Chinese: the service's words") << "zh_CN" << QByteArray("账号或密码错误") << QString::fromUtf8("账号或密码错误");
    // The service's words are Chinese, so for an English reader the client puts its own sentence
    // in their place.
    QTest::newRow("English: the client's words") << "en_US" << QByteArray("账号或密码错误") << ownWords;
    // The replacement applies only to a message that came; without one the prompt stays empty.
    QTest::newRow("English without a message") << "en_US" << QByteArray() << QString();
}

// The sign-in service answers in Chinese whatever language the pupil reads.
void TestLoginWindow::refusalInThePupilsLanguage()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, msg);
    QFETCH(QString, shown);
    // Written before runWindow, because the window is created there and the language has to be
    // settled by then.
    QVERIFY(m_dir->writeFile("platform.ini", "[platform]\nlanguage=" + language.toUtf8() + "\n"));
    m_service->route("POST", "/market/users/login.json", Reply::json("{\"code\":-2,\"msg\":\"" + msg + "\"}"));
    QString text;
    runWindow([&](MLoginWindow *w) {
        type(w, "pupil", "wrong");
        button(w, "loginbtn")->click();
        text = prompt(w)->text();
        w->close();
    });
    QCOMPARE(text, shown);
}

void TestLoginWindow::hintTextsCountAsEmpty_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("focused");
    // Text equal to the hint counts as no input, even when it was put into the field as an entry.
    QTest::newRow("account hint") << "Account Id or Email" << "secret" << "accountedit";
    QTest::newRow("empty account") << "" << "secret" << "accountedit";
    QTest::newRow("password hint") << "pupil" << "Password" << "passwordedit";
    QTest::newRow("empty password") << "pupil" << "" << "passwordedit";
}

void TestLoginWindow::hintTextsCountAsEmpty()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QString, focused);
    // Any request would get an answer with code 1, so a window that did send something would not
    // stay Idle.
    m_service->route("POST", "/market/users/login.json", Reply::json("{\"code\":1}"));
    int state = -1;
    bool focusRight = false;
    runWindow([&](MLoginWindow *w) {
        // A request the window system may ignore. In that case the focus check below counts as
        // passed instead of failing for an outside reason.
        w->activateWindow();
        type(w, account, password);
        button(w, "loginbtn")->click();
        state = w->state();
        // Focus is only known for the active window.
        focusRight = QApplication::activeWindow() != w || w->findChild<QWidget *>(focused)->hasFocus();
        w->close();
    });
    QCOMPARE(state, int(MLoginWindow::Idle));
    QVERIFY(focusRight);
    // The empty fields have to be caught in the window itself, before anything is sent.
    QVERIFY(m_service->requests().isEmpty());
}

void TestLoginWindow::bindingThenSignIn()
{
    // Counts the sign-in requests: the first is answered with -11, which leads to the binding
    // question, and later ones with success.
    int logins = 0;
    m_service->route("POST", "/market/users/login.json", [&](const LoopbackService::Request &) {
        return ++logins == 1 ? Reply::json("{\"code\":-11,\"msg\":\"This account is bound to another device.\"}")
                             : Reply::json("{\"code\":1,\"uid\":\"77\",\"token\":\"secret-token\"}");
    });
    m_service->route("POST", "/market/users/bind.json", Reply::json("{\"code\":1,\"msg\":\"bound\"}"));
    int stateAfterLogin = -1;
    QString question;
    bool okShown = false, cancelShown = false, loginHidden = false;
    runWindow([&](MLoginWindow *w) {
        type(w, "pupil@school.cn", "pass word&1");
        button(w, "loginbtn")->click();
        stateAfterLogin = w->state();
        question = prompt(w)->text();
        okShown = !button(w, "okbtn")->isHidden();
        cancelShown = !button(w, "canclebtn")->isHidden();
        loginHidden = button(w, "loginbtn")->isHidden();
        // The question needs the large prompt; bindingCancelledOrRefused checks that the height
        // goes back to 40 afterwards.
        QCOMPARE(prompt(w)->size(), QSize(380, 200));
        // One click does both steps: it binds the device and then repeats the sign-in with the
        // same entry. The window closes itself on success.
        button(w, "okbtn")->click();
    });
    QCOMPARE(stateAfterLogin, int(MLoginWindow::BindingOffered));
    // The prompt joins two parts with a line break: the service's message and the window's own
    // question.
    QVERIFY(question.startsWith("This account is bound to another device.\n"));
    // Compared letter by letter, so the wording has to match the window's text exactly;
    // languageChangeWhileShown expects the same sentence.
    QVERIFY(question.endsWith("Are you wanting to bound this device with your account?"));
    QVERIFY(okShown && cancelShown && loginHidden);
    QCOMPARE(g_tarvelUid.value(), QString("77"));
    const auto binds = m_service->requestsTo("/market/users/bind.json");
    QCOMPARE(binds.size(), 1);
    QCOMPARE(binds.first().param("email"), QString("pupil@school.cn"));
    QCOMPARE(binds.first().param("openid"), MPlatformPlugin::getInstance()->getDeviceId());
    QCOMPARE(binds.first().param("name"), MLoginWindow::volumeSerialNumber());
    // The rejected attempt plus the one after binding. With the single bind request, this shows
    // that nothing was sent twice.
    QCOMPARE(logins, 2);
}

// Pixels that read as the error red.
static int redPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison adds 0 or 1. Red must exceed both other channels by more than 80:
            // (200, 60, 60) counts because 200 > 140, while grey never does and (255, 180, 0)
            // fails on green, as 255 is not above 260.
            count += c.red() > c.green() + 80 && c.red() > c.blue() + 80;
        }
    return count;
}

void TestLoginWindow::questionOverDimmedScreen()
{
    m_service->route("POST", "/market/users/login.json",
                     Reply::json("{\"code\":-11,\"msg\":\"This account is bound to another device.\"}"));
    // The screen behind the window: white, so the shade and the shadow show.
    QWidget screen;
    // Makes the widget paint its background in the palette colour set below, so that grab starts
    // from plain white.
    screen.setAutoFillBackground(true);
    QPalette pal = screen.palette();
    pal.setColor(QPalette::Window, Qt::white);
    screen.setPalette(pal);
    screen.resize(900, 700);
    // Has to be on screen before the window opens, because the backdrop is expected as a child of
    // this widget.
    screen.show();
    int questionRed = -1, textPixels = 0;
    QRect backdropRect;
    QColor corner, besideShadow;
    runWindow([&](MLoginWindow *w) {
        type(w, "pupil@school.cn", "pass word&1");
        button(w, "loginbtn")->click();
        QCOMPARE(w->state(), int(MLoginWindow::BindingOffered));
        // The question is asked in the normal text colour.
        questionRed = redPixels(prompt(w)->grab().toImage());
        // Looked up under screen, not under the sign-in window: the shade belongs to the widget it
        // covers.
        auto *backdrop = screen.findChild<QWidget *>("signinbackdrop");
        QVERIFY(backdrop);
        QVERIFY(backdrop->isVisible());
        backdropRect = backdrop->geometry();
        const QImage shot = screen.grab().toImage();
        // A point near the corner, away from the window, gives the plain shade to compare the
        // shadow with.
        corner = shot.pixelColor(2, 2);
        // Just below the window's lower edge lies its shadow, darker than the plain shade.
        const QPoint below = screen.mapFromGlobal(w->mapToGlobal(QPoint(w->width() / 2, w->height() + 6)));
        // If the window stands so low that the point falls outside screen, the colour stays
        // invalid and the shadow check is left out.
        if (screen.rect().contains(below))
            besideShadow = shot.pixelColor(below);
        const QImage text = prompt(w)->grab().toImage();
        textPixels = 0;
        // Counts dark pixels. Without them, a label that drew nothing would also have no red
        // pixels and pass.
        for (int y = 0; y < text.height(); ++y)
            for (int x = 0; x < text.width(); ++x)
                textPixels += text.pixelColor(x, y).lightness() < 100;
        w->close();
    });
    QVERIFY(textPixels > 0);   // the question is drawn...
    QCOMPARE(questionRed, 0);  // ...and none of it in red
    QCOMPARE(backdropRect, screen.rect());
    // White has lightness 255, so a value under 200 means the shade really darkens the picture.
    QVERIFY(corner.lightness() < 200);   // the screen behind is dimmed
    if (besideShadow.isValid())
        QVERIFY(besideShadow.lightness() < corner.lightness());
    QVERIFY(!screen.findChild<QWidget *>("signinbackdrop"));   // gone with the window
}

void TestLoginWindow::bindingCancelledOrRefused_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("cancel") << false;
    QTest::newRow("service refuses, then ok") << true;
}

// Both ways out of the question have to end in the same place: the plain form, emptied and ready
// for another try. They differ in the prompt, which cancel clears and a refusal keeps.
void TestLoginWindow::bindingCancelledOrRefused()
{
    QFETCH(bool, refused);
    m_service->route("POST", "/market/users/login.json", Reply::json("{\"code\":-11,\"msg\":\"bind?\"}"));
    m_service->route("POST", "/market/users/bind.json", Reply::json("{\"code\":0,\"msg\":\"Too many devices\"}"));
    int refusedState = -1;
    QString refusedText, finalText;
    bool loginShown = false, okHidden = false;
    QString account;
    runWindow([&](MLoginWindow *w) {
        type(w, "pupil", "pw");
        button(w, "loginbtn")->click();
        if (refused) {
            button(w, "okbtn")->click();
            refusedState = w->state();
            refusedText = prompt(w)->text();
            // After a refusal the same button only acknowledges the message and brings the form
            // back.
            button(w, "okbtn")->click();
        } else {
            button(w, "canclebtn")->click();
        }
        finalText = prompt(w)->text();
        loginShown = !button(w, "loginbtn")->isHidden() && button(w, "loginbtn")->isEnabled();
        okHidden = button(w, "okbtn")->isHidden() && button(w, "canclebtn")->isHidden();
        account = edit(w, "accountedit")->inputText();
        // The prompt was enlarged for the question and has to shrink again, or it would take up
        // the form's space.
        QCOMPARE(prompt(w)->height(), 40);
        w->close();
    });
    if (refused) {
        QCOMPARE(refusedState, int(MLoginWindow::BindingRefused));
        QCOMPARE(refusedText, QString("Too many devices"));
        QCOMPARE(finalText, QString("Too many devices"));
    } else {
        QCOMPARE(finalText, QString());
    }
    QVERIFY(loginShown && okHidden);
    QVERIFY(account.isEmpty());
    QCOMPARE(g_tarvelUid.value(), QString());
}

void TestLoginWindow::bindingWithoutReply()
{
    m_service->route("POST", "/market/users/login.json", Reply::json("{\"code\":-11,\"msg\":\"bind?\"}"));
    // A reply with hang set leaves the request unanswered, so the client's own timeout has to end
    // the wait.
    Reply hang;
    hang.hang = true;
    m_service->route("POST", "/market/users/bind.json", hang);
    int state = -1;
    QString text;
    bool okHidden = false;
    runWindow([&](MLoginWindow *w) {
        type(w, "pupil", "pw");
        button(w, "loginbtn")->click();
        // Lowered only after the sign-in request was answered. That request keeps the normal
        // limit, and only the binding request runs into the short one.
        MTimeouts::setCap(50);
        button(w, "okbtn")->click();
        MTimeouts::setCap(2000);
        state = w->state();
        text = prompt(w)->text();
        okHidden = button(w, "okbtn")->isHidden();
        w->close();
    });
    // The state stays at BindingOffered although the ok button is hidden and the prompt shows the
    // network message, so the state alone does not tell which buttons are shown.
    QCOMPARE(state, int(MLoginWindow::BindingOffered));
    QCOMPARE(text, QString("Please check your network!"));
    QVERIFY(okHidden);
}

void TestLoginWindow::noNetwork_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("service down") << "down";
    QTest::newRow("no answer in time") << "hang";
    QTest::newRow("connection dropped") << "cut";
    QTest::newRow("garbage reply") << "garbage";
}

// A missing answer and a senseless one are kept apart: the first three kinds end in NoReply with a
// hint about the network, garbage ends in Rejected with an empty prompt.
void TestLoginWindow::noNetwork()
{
    QFETCH(QString, kind);
    Reply r;
    if (kind == "hang") {
        r.hang = true;
        MTimeouts::setCap(50);
    } else if (kind == "cut") {
        // The body names code 1 and a uid, yet nobody may be signed in after the connection is
        // cut; the last check of this test covers that.
        r = Reply::json("{\"code\":1,\"uid\":\"5\"," + QByteArray(3000, ' ') + "}");
        r.cutAfter = 0;
    } else {
        // The length is given because the text contains zero bytes, at which the constructor would
        // otherwise stop: 10 bytes up to and including the two zeros, plus 9 for "garbage{{".
        r = Reply::json(QByteArray("\x89PNG\r\n\x1a\n\x00\x00garbage{{", 19));
    }
    m_service->route("POST", "/market/users/login.json", r);
    // The "down" row also passes through the last branch above, but with the service stopped its
    // route is never used.
    if (kind == "down")
        m_service->stop();
    int state = -1;
    QString text;
    runWindow([&](MLoginWindow *w) {
        type(w, "pupil", "pw");
        button(w, "loginbtn")->click();
        state = w->state();
        text = prompt(w)->text();
        w->close();
    });
    if (kind == "garbage") {
        // Something came back, but no sign-in: it reads as a refusal without a message.
        QCOMPARE(state, int(MLoginWindow::Rejected));
        QCOMPARE(text, QString());
    } else {
        QCOMPARE(state, int(MLoginWindow::NoReply));
        QCOMPARE(text, QString("Please check your network!"));
    }
    QCOMPARE(g_tarvelUid.value(), QString());
}

void TestLoginWindow::leavingWithoutSigningIn_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("skip button") << "skipbtn";
    QTest::newRow("close button") << "closebtn";
    // An empty name stands for closing the window directly, with no button involved.
    QTest::newRow("window closed") << "";
}

void TestLoginWindow::leavingWithoutSigningIn()
{
    QFETCH(QString, how);
    QSignalSpy results(MPlatformPlugin::getInstance()->getNotifier(), &MNotifier::onActivityResult);
    runWindow([&](MLoginWindow *w) {
        if (how.isEmpty())
            w->close();
        else
            button(w, qPrintable(how))->click();
    });
    QCOMPARE(g_tarvelUid.value(), QString());
    QCOMPARE(results.count(), 0);
    // The fresh work directory holds no saved sign-in, so opening and leaving the window must not
    // contact the service at all.
    QVERIFY(m_service->requests().isEmpty());
}

void TestLoginWindow::secondExecOnlyShows()
{
    bool returnedAtOnce = false;
    runWindow([&](MLoginWindow *w) {
        QVERIFY(w->isRunning());
        // Called from inside the first exec. Were it to start a second loop, it would block until
        // the guard timer closed the window, and isRunning would then be false on the next line.
        w->exec();   // returns at once
        returnedAtOnce = w->isRunning();
        w->close();
    });
    QVERIFY(returnedAtOnce);
}

// Receives the links the window hands to the system browser.
class LinkCatcher : public QObject
{
    Q_OBJECT
public:
    // Keeps the links in the order of the clicks, which lets the test tell the registration page
    // from the password page.
    QList<QUrl> opened;
public slots:
    // Has to be a slot taking a QUrl: setUrlHandler is given only the name "open" and calls it
    // through the meta-object.
    void open(const QUrl &url) { opened << url; }
};

void TestLoginWindow::registrationLinkOpensOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("accountBase");   // empty: the loopback service
    QTest::addColumn<bool>("browser");          // a web browser on the machine
    QTest::addColumn<bool>("opens");
    QTest::newRow("http service") << "" << true << true;
    QTest::newRow("https service") << "https://account.example.org/base" << true << true;
    QTest::newRow("local file") << "file:///etc" << true << false;
    QTest::newRow("script") << "javascript:alert(1)" << true << false;
    QTest::newRow("no web browser") << "" << false << false;
}

// The sign-up and password pages open in the browser; when they cannot, the pupil is told
// over the sign-in window, which stays open.
void TestLoginWindow::registrationLinkOpensOnlyWebAddresses()
{
    QFETCH(QString, accountBase);
    QFETCH(bool, browser);
    QFETCH(bool, opens);
    // An empty base keeps the loopback address. Any other is written to services.ini and needs the
    // reload to take effect before the expected link is computed.
    if (!accountBase.isEmpty()) {
        QVERIFY(m_dir->writeFile("services.ini", "[services]\naccount=" + accountBase.toUtf8() + "\n"));
        MServiceConfig::reload();
    }
    const QString expected = MServiceConfig::url(MServiceConfig::Account, "/regist");
    LinkCatcher catcher;
    // The handlers for file and javascript are there to catch a link that must not be opened;
    // without them it would go to the system unnoticed.
    const QStringList schemes{"http", "https", "file", "javascript"};
    if (browser)
        for (const QString &scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    bool stillRunning = false;
    ToastCatcher toasts;
    runWindow([&](MLoginWindow *w) {
        button(w, "registbtn")->click();
        button(w, "forgetbtn")->click();
        stillRunning = w->isRunning();
        w->close();
    });
    // The handlers are process-wide while catcher is a local, so they have to be removed before it
    // goes. The row without a browser set none, and removing them there does nothing.
    for (const QString &scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
    QVERIFY(stillRunning);
    if (opens) {
        // Two buttons were clicked, so two links are due; only the registration link is compared
        // in full.
        QCOMPARE(catcher.opened.size(), 2);
        QCOMPARE(catcher.opened.first().toString(), expected);
        QVERIFY(toasts.texts.isEmpty());
    } else {
        QVERIFY(catcher.opened.isEmpty());
        const QString told = QStringLiteral("The web page could not be opened.");
        // One notice for each of the two clicks; the second must not be swallowed because it
        // repeats the first.
        QCOMPARE(toasts.texts, (QStringList{told, told}));
    }
}

void TestLoginWindow::lineEditHint()
{
    QWidget top;
    // Created first, so it precedes field in the focus chain. Showing the window then does not put
    // the focus into field, which would remove the hint before it is checked.
    MLineEdit other(&top);
    MLineEdit field(&top);
    field.m_isPassword = true;
    field.setHintText("Password");
    top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    QCOMPARE(field.text(), QString("Password"));
    // The hint has to be readable, so a password field shows it in normal echo and masks only real
    // input.
    QCOMPARE(field.echoMode(), QLineEdit::Normal);
    QVERIFY(field.inputText().isEmpty());

    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    // The focus events are sent straight to the field, which makes the outcome independent of
    // whether the platform really gives the window focus.
    QApplication::sendEvent(&field, &in);
    QCOMPARE(field.text(), QString());
    QCOMPARE(field.echoMode(), QLineEdit::Password);
    field.setText("abc");
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(&field, &out);
    QCOMPARE(field.text(), QString("abc"));   // real input stays
    QCOMPARE(field.echoMode(), QLineEdit::Password);
    field.clear();
    // The same event as before, but with nothing entered: now the hint returns, and normal echo
    // with it.
    QApplication::sendEvent(&field, &out);
    QCOMPARE(field.text(), QString("Password"));
    QCOMPARE(field.echoMode(), QLineEdit::Normal);
    QVERIFY(field.styleSheet().contains("lightgray"));
    // A hint in another language replaces the shown hint at once, never typed text.
    field.replaceHintText(QStringLiteral("密码"));
    QCOMPARE(field.text(), QStringLiteral("密码"));
    QVERIFY(field.inputText().isEmpty());
    // Real text in place of the hint: replacing the hint must now leave the text alone and only
    // matter once the field is empty again.
    field.setText("abc");
    field.replaceHintText("Password");
    QCOMPARE(field.text(), QString("abc"));
    QCOMPARE(field.inputText(), QString("abc"));
}

void TestLoginWindow::dragMovesTheWindow()
{
    MLoginWindow *w = MLoginWindow::getInstance();
    w->move(100, 100);
    // The drag follows the pointer only while it is inside this rectangle.
    const QRect area = w->dragArea();
    QVERIFY(area.isValid());
    // With the area starting at (0, 0) and the window at (100, 100), this is (150, 150) on screen
    // and (50, 50) inside the window.
    const QPoint start = area.topLeft() + QPoint(150, 150);
    // Takes global points and works out the local position at each call, because the window moves
    // between the events.
    auto send = [w](QEvent::Type type, Qt::MouseButton button, const QPoint &global) {
        QMouseEvent e(type, w->mapFromGlobal(global), global, button,
                      type == QEvent::MouseMove ? Qt::MouseButtons(button) : Qt::MouseButtons(button), Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    // A right-button press does not start a drag.
    send(QEvent::MouseButtonPress, Qt::RightButton, start);
    send(QEvent::MouseMove, Qt::RightButton, start + QPoint(30, 30));
    QCOMPARE(w->pos(), QPoint(100, 100));
    send(QEvent::MouseButtonRelease, Qt::RightButton, start);

    send(QEvent::MouseButtonPress, Qt::LeftButton, start);
    QVERIFY(w->isDragging());
    send(QEvent::MouseMove, Qt::LeftButton, start + QPoint(40, 25));
    // The window moves by the pointer's distance from the press point: 100 + 40 and 100 + 25.
    QCOMPARE(w->pos(), QPoint(140, 125));
    // Outside the desktop area the window stays; back inside it follows again.
    send(QEvent::MouseMove, Qt::LeftButton, area.topLeft() - QPoint(3, 3));
    QCOMPARE(w->pos(), QPoint(140, 125));
    send(QEvent::MouseMove, Qt::LeftButton, start + QPoint(10, 10));
    // Again measured from the press point, 100 + 10 each way, so the ignored move outside the area
    // leaves no offset behind.
    QCOMPARE(w->pos(), QPoint(110, 110));
    send(QEvent::MouseButtonRelease, Qt::LeftButton, start);
    QVERIFY(!w->isDragging());
    send(QEvent::MouseMove, Qt::NoButton, start + QPoint(60, 60));
    QCOMPARE(w->pos(), QPoint(110, 110));
    // exec never ran, so nothing else has released the window by this point.
    MLoginWindow::releaseInstance();
}

void TestLoginWindow::languageChangeWhileShown_data()
{
    QTest::addColumn<QByteArray>("reply");   // empty: the service is down
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    // The switch is made while the question is on screen. Only its second line is the window's own
    // and gets translated; the service's line stays as it came.
    QTest::newRow("binding question")
        << QByteArray("{\"code\":-11,\"msg\":\"已绑定其他设备\"}")
        << QStringLiteral("已绑定其他设备\nAre you wanting to bound this device with your account?")
        << QStringLiteral("已绑定其他设备\n是否将本设备与您的账号绑定？");
    QTest::newRow("no network") << QByteArray() << "Please check your network!" << QStringLiteral("请检查您的网络！");
    QTest::newRow("service message") << QByteArray("{\"code\":0,\"msg\":\"密码错误\"}") << QStringLiteral("密码错误")
                                     << QStringLiteral("密码错误");
}

// The sign-in window open while the language changes reads in the new language: its words, the
// hints of empty fields and a prompt of ours; a message of the service and what was typed stay;
// the sign-up link still follows its caption on one line.
void TestLoginWindow::languageChangeWhileShown()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    LanguageSwitch language;
    // Without the translations the later comparisons would fail for a misleading reason, so the
    // test stops here.
    QVERIFY(language.load());
    if (reply.isEmpty())
        m_service->stop();
    else
        m_service->route("POST", "/market/users/login.json", Reply::json(reply));
    QString promptChinese, promptEnglish, title, login, skip, help, passwordHint, account;
    QRect caption, signup;
    bool passwordEmpty = false;
    runWindow([&](MLoginWindow *w) {
        edit(w, "accountedit")->setText(QStringLiteral("小明"));
        edit(w, "passwordedit")->setText(QStringLiteral("pw"));
        button(w, "loginbtn")->click();
        QCoreApplication::processEvents();
        // The texts are read right after the switch, so the window has to have updated them by the
        // time this call returns.
        language.chinese();
        promptChinese = prompt(w)->text();
        title = w->windowTitle();
        login = button(w, "loginbtn")->text();
        // The skip button shows its words in a child label, so its own text is not what the pupil
        // reads.
        skip = button(w, "skipbtn")->findChild<QLabel *>()->text();
        // These labels are recognised by their Chinese words. If one was not translated, caption
        // stays invalid or help stays empty, and the checks below fail.
        for (QLabel *label : w->findChildren<QLabel *>()) {
            if (label->text() == QStringLiteral("还没有 Tarvel 账号，"))
                caption = label->geometry();
            if (label->text() == QStringLiteral("请输入您的 Tarvel 账号或邮箱"))
                help = label->text();
        }
        signup = button(w, "registbtn")->geometry();
        account = edit(w, "accountedit")->inputText();
        passwordHint = edit(w, "passwordedit")->text();
        passwordEmpty = edit(w, "passwordedit")->inputText().isEmpty();
        // Switching back as well shows that the prompt is put together anew each time and not just
        // translated once.
        language.english();
        promptEnglish = prompt(w)->text();
        w->close();
    });
    QCOMPARE(promptChinese, chinese);
    QCOMPARE(promptEnglish, english);
    QCOMPARE(title, QStringLiteral("欢迎来到 Tarvel"));
    QCOMPARE(login, QStringLiteral("登录"));
    QCOMPARE(skip, QStringLiteral("跳过"));
    QCOMPARE(help, QStringLiteral("请输入您的 Tarvel 账号或邮箱"));
    QVERIFY(caption.isValid());
    // QRect::right is x + width - 1, so the link starts on the first pixel after the caption: x 20
    // and width 100 give right 119 and a link at 120.
    QCOMPARE(signup.x(), caption.right() + 1);
    QVERIFY(signup.right() < 400);
    // The question keeps the form as typed; a refusal empties it for a new try.
    QCOMPARE(account, QTest::currentDataTag() == QByteArray("binding question") ? QStringLiteral("小明") : QString());
    // After the binding question the field still holds "pw", so there is no hint to compare; the
    // hint counts only where a failed try emptied the field.
    if (passwordEmpty)
        QCOMPARE(passwordHint, QStringLiteral("密码"));
}

// The moc output included below serves both Q_OBJECT classes of this source, LinkCatcher as well
// as the test class.
QTEST_MAIN(TestLoginWindow)
#include "tst_loginwindow.moc"
