/*
 * Runs a modal sign-in dialog on a nested event loop and turns the answers of the account and
 * market services into a saved session. exec() builds the form and waits; onSignin() and
 * requestDeviceBinding() send the blocking requests, store the outcome in m_state and m_message,
 * and then choose what the form shows next. Each request can outlast the window, so code after one
 * checks a QPointer to the window, and often m_widgets, before it touches a member. A successful
 * sign-in fetches the user name first, then saves, notifies and leaves the loop. The process-wide
 * values g_tarvelUid, g_userName and g_tarvelSessionId carry the result to the rest of the
 * program.
 */
#include "mloginwindow.h"

#include "mglobal.h"
#include "mlineedit.h"
#include "mloadinglabel.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "msavedsignin.h"
#include "msigninbackdrop.h"
#include "mserviceconfig.h"
#include "mservicereply.h"
#include "mvolumeinfo.h"
#include "mwebpageopener.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

const int kSignInTimeoutMs = 10000;
const int kUserNameTimeoutMs = 10000;
const int kBindTimeoutMs = 60000;
// Limits the session check that the constructor makes, so it also bounds how long getInstance()
// may wait when it has to create the window.
const int kSessionCheckTimeoutMs = 6000;

const char kButtonStyle[] =
    "QPushButton{background-color:#2B8FF0; color:white; border:none; border-radius:8px;"
    " font-size:18px;}"
    "QPushButton:hover{background-color:#4AA3F7;}"
    "QPushButton:pressed{background-color:#1F74C9;}"
    "QPushButton:disabled{background-color:#A9CFF6;}";
const char kCancelStyle[] =
    "QPushButton{background-color:#EEF2F6; color:#4A5563; border:1px solid #D5DCE4;"
    " border-radius:8px; font-size:18px;}"
    "QPushButton:hover{background-color:#E2E8EF;}";

QString languageCode()
{
    QString language;
    getLanguageCode(language, MPlatformPlugin::getInstance()->getLanguage());
    return language;
}

} // namespace

MLoginWindow *MLoginWindow::s_instance = nullptr;

MLoginWindow *MLoginWindow::getInstance()
{
    // Creating the window can already send a request, because the constructor checks the saved
    // sign-in when no user id is known.
    if (!s_instance)
        s_instance = new MLoginWindow;
    return s_instance;
}

void MLoginWindow::releaseInstance()
{
    // A running window is left alone, since exec() releases it itself. The pointer is cleared
    // before the deferred delete, so a getInstance() call in between makes a new window instead of
    // handing out the one about to go.
    if (s_instance && !s_instance->m_running) {
        MLoginWindow *window = s_instance;
        s_instance = nullptr;
        window->deleteLater();
    }
}

bool MLoginWindow::hasInstance()
{
    return s_instance != nullptr;
}

MLoginWindow::MLoginWindow(QWidget *parent)
    : DropShadowWidget(parent)
{
    setWindowModality(Qt::ApplicationModal);
    // initUi(), writeTexts() and showQuestion() place everything by absolute coordinates within
    // these 400 by 300 pixels, so a new size means going through those numbers too.
    setFixedSize(400, 300);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    setWindowTitle(tr("Welcome to Tarvel"));
    // Skipped when a user id is already known. Otherwise the saved record is checked with the
    // account service, and an empty result leaves g_tarvelUid empty, which means nobody is signed
    // in.
    if (g_tarvelUid.isEmpty())
        g_tarvelUid = readSavedSignIn();
}

MLoginWindow::~MLoginWindow()
{
    if (m_loop)
        m_loop->exit(0);
    delete m_widgets;
    // By now s_instance may already point to a newer window, because exec() and releaseInstance()
    // clear it before the deferred delete; only a pointer to this window may be reset.
    if (s_instance == this)
        s_instance = nullptr;
}

// One helper serves all requests of the window, so a single timeout() call in onSkip() reaches
// whichever request is waiting.
MNetworkHelper *MLoginWindow::helper()
{
    if (!m_helper)
        m_helper = new MNetworkHelper(this);
    return m_helper;
}

void MLoginWindow::exec()
{
    // A nested call returns at once without waiting, so its caller must not take the return as the
    // end of the sign-in.
    if (m_running) {
        show();
        raise();
        return;
    }
    initUi();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The window sits on the dimmed screen behind it, with its drop shadow.
    QPointer<MSignInBackdrop> backdrop;
    if (QWidget *host = MSignInBackdrop::hostFor(this))
        backdrop = new MSignInBackdrop(host, this);
    show();
    raise();
    activateWindow();
    // From here until the loop ends, releaseInstance() refuses to delete the window.
    m_running = true;
    QEventLoop *loop = new QEventLoop(this);
    m_loop = loop;
    QPointer<MLoginWindow> self(this);
    loop->exec();
    // The backdrop is removed before the check on self, because it has to go even if the window
    // was destroyed during the loop. The QPointer is null if the backdrop is already gone, and
    // deleting null does nothing.
    delete backdrop.data();
    if (!self)
        return;
    loop->deleteLater();
    m_loop = nullptr;
    // This frees only the table of pointers. The labels, fields and buttons are children of the
    // window and are deleted with it. The null pointer afterwards tells slots and resumed requests
    // that the form is no longer in use.
    delete m_widgets;
    m_widgets = nullptr;
    hide();
    // A window serves one exec() only. Deletion is deferred because this method is still running
    // on the object, and clearing s_instance makes the next getInstance() build a fresh one.
    deleteLater();
    if (s_instance == this)
        s_instance = nullptr;
    m_running = false;
}

void MLoginWindow::initUi()
{
    delete m_widgets;
    m_widgets = new Widgets;
    m_prompt = PromptAsGiven;

    auto *logo = new QLabel(this);
    logo->setGeometry(10, 10, 40, 40);
    logo->setPixmap(QPixmap(QStringLiteral(":/login/image/loginicon.png")));
    logo->setScaledContents(true);

    auto *title = new QLabel(this);
    m_widgets->title = title;
    title->setGeometry(logo->geometry().right() + 11, 10, 250, logo->height());
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setStyleSheet(QStringLiteral("background:transparent; color:black; font-size:26px;"));

    auto *closeBtn = new QPushButton(this);
    closeBtn->setObjectName(QStringLiteral("closebtn"));
    closeBtn->setGeometry(355, 0, 40, 20);
    closeBtn->setIcon(QIcon(QStringLiteral(":/login/image/delete.png")));
    closeBtn->setIconSize(QSize(30, 15));
    closeBtn->setFocusPolicy(Qt::NoFocus);
    closeBtn->setStyleSheet(QStringLiteral(
        "QPushButton{background-color:transparent; border:none;}"
        "QPushButton:hover{background-color:FireBrick; border:1px solid lightgray; border-top:none;"
        " border-bottom-left-radius:4px; border-bottom-right-radius:4px;}"));
    connect(closeBtn, &QPushButton::clicked, this, &MLoginWindow::onSkip);

    auto *prompt = new QLabel(this);
    prompt->setObjectName(QStringLiteral("promptlabel"));
    prompt->setGeometry(10, 50, 380, 40);
    prompt->setAlignment(Qt::AlignCenter);
    prompt->setWordWrap(true);
    prompt->setTextFormat(Qt::PlainText);   // the service's own message text
    prompt->setStyleSheet(QStringLiteral("background:transparent; color:red; font-size:18px;"));
    m_widgets->promptlabel = prompt;

    auto *account = new MLineEdit(this);
    account->setObjectName(QStringLiteral("accountedit"));
    account->setGeometry(50, 90, 300, 25);
    account->setHintText(tr("Account Id or Email"));
    // Offers the account from the saved record, or an empty text if there was none.
    account->setText(m_account);
    m_widgets->accountedit = account;

    auto *accountHelp = new QLabel(this);
    m_widgets->accountHelp = accountHelp;
    accountHelp->setGeometry(50, 115, 300, 15);
    accountHelp->setStyleSheet(QStringLiteral("background:transparent; border:none; color:gray; font-size:12px"));

    auto *password = new MLineEdit(this);
    password->setObjectName(QStringLiteral("passwordedit"));
    password->setGeometry(50, 140, 300, 25);
    password->m_isPassword = true;
    password->setHintText(tr("Password"));
    password->setStyleSheet(QStringLiteral("color:lightgray;"));
    m_widgets->passwordedit = password;

    auto *forgot = new QPushButton(this);
    m_widgets->forgotBtn = forgot;
    forgot->setObjectName(QStringLiteral("forgetbtn"));
    forgot->setGeometry(50, 165, 300, 20);
    forgot->setFocusPolicy(Qt::NoFocus);
    forgot->setCursor(Qt::PointingHandCursor);
    forgot->setStyleSheet(QStringLiteral(
        "background:transparent; border:none; color:DodgerBlue; text-align:left; font-size:14px"));
    connect(forgot, &QPushButton::clicked, this, &MLoginWindow::onForgetPassword);

    QFont captionFont = font();
    // The size is set on the font itself because writeTexts() measures the caption with font().
    // The sign-up button below does the same and repeats its 20 pixels in the style sheet; those
    // two values must change together or the measured width no longer fits.
    captionFont.setPixelSize(14);
    auto *caption = new QLabel(this);
    caption->setFont(captionFont);
    m_widgets->caption = caption;

    QFont signupFont = font();
    signupFont.setPixelSize(20);
    auto *signup = new QPushButton(this);
    signup->setObjectName(QStringLiteral("registbtn"));
    signup->setFont(signupFont);
    m_widgets->signupBtn = signup;
    signup->setFocusPolicy(Qt::NoFocus);
    signup->setCursor(Qt::PointingHandCursor);
    signup->setStyleSheet(QStringLiteral(
        "background:transparent; border:none; color:DodgerBlue; text-align:left; font-size:20px"));
    connect(signup, &QPushButton::clicked, this, &MLoginWindow::onRegist);

    auto *login = new QPushButton(this);
    login->setObjectName(QStringLiteral("loginbtn"));
    login->setGeometry(150, 255, 100, 40);
    login->setFocusPolicy(Qt::NoFocus);
    login->setStyleSheet(QLatin1String(kButtonStyle));
    connect(login, &QPushButton::clicked, this, &MLoginWindow::onSignin);
    m_widgets->loginBtn = login;

    auto *ok = new QPushButton(this);
    ok->setObjectName(QStringLiteral("okbtn"));
    ok->setGeometry(120, 255, 60, 40);
    ok->setFocusPolicy(Qt::NoFocus);
    ok->setStyleSheet(QLatin1String(kButtonStyle));
    // Ok and Cancel share the place of the Login button and appear only while the binding question
    // or its refusal is shown.
    ok->hide();
    connect(ok, &QPushButton::clicked, this, &MLoginWindow::onBtnClicked);
    m_widgets->okBtn = ok;

    auto *cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("canclebtn"));
    cancel->setGeometry(200, 255, 60, 40);
    cancel->setFocusPolicy(Qt::NoFocus);
    cancel->setStyleSheet(QLatin1String(kCancelStyle));
    cancel->hide();
    connect(cancel, &QPushButton::clicked, this, &MLoginWindow::onBtnClicked);
    m_widgets->cancelBtn = cancel;

    auto *skip = new QPushButton(this);
    skip->setObjectName(QStringLiteral("skipbtn"));
    skip->setGeometry(300, 275, 100, 20);
    skip->setFocusPolicy(Qt::NoFocus);
    skip->setCursor(Qt::PointingHandCursor);
    skip->setStyleSheet(QStringLiteral("background:transparent; border:none;"));
    auto *skipLayout = new QHBoxLayout(skip);
    skipLayout->setSpacing(0);
    skipLayout->setContentsMargins(0, 0, 0, 0);
    skipLayout->addStretch();
    auto *skipText = new QLabel(skip);
    m_widgets->skipText = skipText;
    skipText->setStyleSheet(QStringLiteral("background:transparent; color:DodgerBlue; font-size:16px;"));
    skipLayout->addWidget(skipText);
    auto *skipIcon = new QLabel(skip);
    skipIcon->setFixedSize(16, 16);
    skipIcon->setPixmap(QPixmap(QStringLiteral(":/login/image/account_help.png")));
    skipIcon->setScaledContents(true);
    skipLayout->addSpacing(3);
    skipLayout->addWidget(skipIcon);
    skipLayout->addSpacing(8);
    connect(skip, &QPushButton::clicked, this, &MLoginWindow::onSkip);

    // The texts go in before the textChanged connections below, so filling in the hints is not
    // taken for typing.
    writeTexts();

    connect(account, &QLineEdit::textChanged, this, &MLoginWindow::onInput);
    connect(password, &QLineEdit::textChanged, this, &MLoginWindow::onInput);
    connect(password, &QLineEdit::returnPressed, this, &MLoginWindow::onSignin);
}

void MLoginWindow::paintEvent(QPaintEvent *)
{
    // A thin frame so the white window stands out from a white screen behind it.
    QPainter painter(this);
    painter.setPen(QColor(0xC9, 0xD6, 0xE3));
    // A one-pixel pen draws the right and bottom edges just outside the given rectangle. Reduced
    // by one, the 400 by 300 window gets its last lines at x 399 and y 299, still inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The common way out for the close button, the skip link, closeEvent() and a finished sign-in. It
// leaves m_state as it is and only ends the waiting, first the request and then the loop of
// exec().
void MLoginWindow::onSkip()
{
    if (m_helper)
        m_helper->timeout();   // a request still waiting ends now
    if (m_loop)
        m_loop->exit(0);
}

void MLoginWindow::closeEvent(QCloseEvent *event)
{
    // Without this, closing the window through the system would leave exec() waiting on a window
    // nobody can see.
    onSkip();
    DropShadowWidget::closeEvent(event);
}

void MLoginWindow::onRegist()
{
    const QString url = MServiceConfig::url(MServiceConfig::Account, QStringLiteral("/regist"));
    MWebPageOpener::open(url, this);
}

void MLoginWindow::onForgetPassword()
{
    onRegist();
}

void MLoginWindow::onInput(const QString &text)
{
    // Before the first answer there is no message to clear. Empty text is ignored because
    // resetForm() empties the fields right after setting its message, and those changes would
    // otherwise wipe it at once.
    if (m_state == Idle || !m_widgets || text.isEmpty())
        return;
    // The hint is held as ordinary text in the field, so putting it back also arrives here and
    // must not count as typing.
    if (text == m_widgets->accountedit->hintText() || text == m_widgets->passwordedit->hintText())
        return;
    m_prompt = PromptAsGiven;
    m_widgets->promptlabel->clear();
}

// Also called by requestDeviceBinding() after a successful binding, to send the same sign-in
// again. That works because the binding question only covers the fields and leaves their text in
// place.
void MLoginWindow::onSignin()
{
    if (!m_widgets)
        return;
    m_account = m_widgets->accountedit->inputText();
    m_password = m_widgets->passwordedit->inputText();
    if (m_account.isEmpty()) {
        m_widgets->accountedit->setFocus();
        return;
    }
    if (m_password.isEmpty()) {
        m_widgets->passwordedit->setFocus();
        return;
    }
    // The form stays locked until resetForm() opens it again. In the BindingOffered case it
    // remains locked behind the question.
    m_widgets->accountedit->setReadOnly(true);
    m_widgets->passwordedit->setReadOnly(true);
    m_widgets->loginBtn->setEnabled(false);

    QPointer<MLoginWindow> self(this);
    requestSignIn();
    // The request runs an event loop of its own, so the window may be destroyed or its form
    // dropped before it returns.
    if (!self || !m_widgets)
        return;

    switch (m_state) {
    case Rejected:
        resetForm(m_message, PromptRejected);
        break;
    case NoReply:
        resetForm(QString(), PromptNoNetwork);
        break;
    case SignedIn: {
        // The name has to arrive before writeSavedSignIn(), which stores g_userName in the record.
        // This is a second wait, hence the second check on self.
        requestUserName();
        if (!self)
            return;
        writeSavedSignIn();
        // Receivers are told after the save, so those that read g_tarvelUid find it already
        // updated.
        if (MNotifier *notifier = MPlatformPlugin::getInstance()->getNotifier()) {
            QMetaObject::invokeMethod(notifier, "onActivityResult", Q_ARG(int, 1), Q_ARG(int, 2),
                                      Q_ARG(void *, nullptr));
        }
        // Leaves on the next turn of the event loop, after this slot and a requestDeviceBinding()
        // that may have called it have returned.
        QTimer::singleShot(0, this, &MLoginWindow::onSkip);
        break;
    }
    // Login gives way to Ok and Cancel, whose clicks onBtnClicked() interprets by m_state.
    case BindingOffered:
        showQuestion(m_message, PromptBindingQuestion);
        m_widgets->loginBtn->hide();
        m_widgets->okBtn->show();
        m_widgets->cancelBtn->show();
        break;
    default:
        break;
    }
}

// Only PromptAsGiven uses the argument. The other kinds are built afresh from m_message and the
// current translation, which is why writeTexts() can pass an empty string.
QString MLoginWindow::promptText(const QString &given) const
{
    switch (m_prompt) {
    case PromptNoNetwork:
        return tr("Please check your network!");
    case PromptBindingQuestion:
        return m_message + QLatin1Char('\n') + tr("Are you wanting to bound this device with your account?");
    case PromptRejected:
        // The service answers in Chinese whatever the pupil's language (the request always
        // names "zh"): a pupil reading another language gets the client's own words for it.
        if (m_message.isEmpty() || MPlatformPlugin::getInstance()->getLanguage().startsWith(QLatin1String("zh")))
            return m_message;
        return tr("The account or the password is wrong.");
    default:
        return given;
    }
}

void MLoginWindow::writeTexts()
{
    // A language change can arrive before initUi() has run or after exec() has dropped the form.
    if (!m_widgets)
        return;
    m_widgets->title->setText(tr("Welcome to Tarvel"));
    m_widgets->accountedit->replaceHintText(tr("Account Id or Email"));
    m_widgets->accountHelp->setText(tr("Input your Tarvel Id or Email"));
    m_widgets->passwordedit->replaceHintText(tr("Password"));
    m_widgets->forgotBtn->setText(tr("Forget your password?"));
    // The sign-up link follows its caption on one line, each as wide as its words.
    const QString captionText = tr("No Tarvel account yet,");
    // If the caption measures 150 pixels, its label becomes 152 wide and the link starts at x 50 +
    // 152 = 202. A longer translation pushes the link to the right.
    const int captionWidth = QFontMetrics(m_widgets->caption->font()).horizontalAdvance(captionText) + 2;
    m_widgets->caption->setText(captionText);
    m_widgets->caption->setGeometry(50, 200, captionWidth, 20);
    const QString signupText = tr("Free Signup");
    m_widgets->signupBtn->setText(signupText);
    m_widgets->signupBtn->setGeometry(50 + captionWidth, 198,
                                      QFontMetrics(m_widgets->signupBtn->font()).horizontalAdvance(signupText) + 4, 24);
    m_widgets->loginBtn->setText(tr("Login"));
    m_widgets->okBtn->setText(tr("Ok"));
    m_widgets->cancelBtn->setText(tr("Cancel"));
    m_widgets->skipText->setText(tr("Skip"));
    if (m_prompt != PromptAsGiven)
        m_widgets->promptlabel->setText(promptText(QString()));
}

void MLoginWindow::changeEvent(QEvent *event)
{
    DropShadowWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // Set here as well because writeTexts() does nothing without a form, while the window always
    // has a title.
    setWindowTitle(tr("Welcome to Tarvel"));
    writeTexts();
}

// Callers must make sure that m_widgets exists. m_prompt is set first because promptText() chooses
// by it.
void MLoginWindow::showQuestion(const QString &text, Prompt prompt)
{
    m_prompt = prompt;
    m_widgets->promptlabel->setText(promptText(text));
    // The label was created before the fields and so lies beneath them; it must be raised to cover
    // them. At 200 pixels high it reaches from y 50 to 250 and leaves the buttons at y 255 free.
    m_widgets->promptlabel->raise();
    m_widgets->promptlabel->resize(380, 200);
    // The question covers the fields: give it the window's own background.
    m_widgets->promptlabel->setStyleSheet(
        QStringLiteral("background:white; color:black; font-size:18px;"));   // a question, not an error
}

// Returns from any message or question to an empty, editable form. m_state is not reset, and that
// lets onInput() clear the message once the user types again.
void MLoginWindow::resetForm(const QString &text, Prompt prompt)
{
    if (!m_widgets)
        return;
    m_widgets->promptlabel->resize(380, 40);
    m_widgets->promptlabel->setStyleSheet(
        QStringLiteral("background:transparent; color:red; font-size:18px;"));
    m_prompt = prompt;
    m_widgets->promptlabel->setText(promptText(text));
    // The account field comes last so that it ends up with the focus.
    for (MLineEdit *edit : {m_widgets->passwordedit, m_widgets->accountedit}) {
        edit->setReadOnly(false);
        edit->clear();
        edit->setFocus();
    }
    // The password field lost the focus while empty: show its hint again.
    if (!m_widgets->passwordedit->hasFocus() && m_widgets->passwordedit->text().isEmpty()) {
        m_widgets->passwordedit->setEchoMode(QLineEdit::Normal);
        m_widgets->passwordedit->setHintText(m_widgets->passwordedit->hintText());
        m_widgets->passwordedit->setStyleSheet(QStringLiteral("color:lightgray;"));
    }
    m_widgets->loginBtn->show();
    m_widgets->loginBtn->setEnabled(true);
    m_widgets->okBtn->hide();
    m_widgets->cancelBtn->hide();
}

// The spinner belongs to the window, so callers hold it in a QPointer that turns null if the
// window goes first. Every path on which the window survives must hand it to stopSpinner().
TarvelTools::MLoadingLabel *MLoginWindow::startSpinner()
{
    auto *spinner = new TarvelTools::MLoadingLabel(this);
    spinner->setObjectName(QStringLiteral("loadinglabel"));
    spinner->setStyleSheet(QStringLiteral("background-color:transparent;"));
    spinner->setGeometry(150, 100, 100, 100);
    spinner->show();
    spinner->raise();
    spinner->startLoading();
    return spinner;
}

void MLoginWindow::stopSpinner(TarvelTools::MLoadingLabel *spinner)
{
    if (!spinner)
        return;
    spinner->stopLoading();
    spinner->hide();
    spinner->deleteLater();
}

// Reports through m_state and m_message instead of a return value. If the window is destroyed
// while waiting, neither is touched.
void MLoginWindow::requestSignIn()
{
    QPointer<TarvelTools::MLoadingLabel> spinner = startSpinner();
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(m_password.toLatin1(), QCryptographicHash::Md5).toHex());
    // Kept in a member because requestDeviceBinding() must name the same device the service has
    // just asked about.
    m_deviceId = MPlatformPlugin::getInstance()->getDeviceId();
    const QByteArray body = MNetworkHelper::formBody({{QStringLiteral("email"), m_account},
                                                      {QStringLiteral("password"), digest},
                                                      {QStringLiteral("openid"), m_deviceId},
                                                      {QStringLiteral("tarvel"), QStringLiteral("2")},
                                                      {QStringLiteral("lang"), languageCode()}});
    QPointer<MLoginWindow> self(this);
    const QByteArray reply = helper()->postDataByBlock(
        MServiceConfig::url(MServiceConfig::Market, QStringLiteral("/users/login.json")), body,
        kSignInTimeoutMs);
    if (!self)
        return;
    // An empty reply counts as no answer, and the old message is cleared so that it cannot show up
    // beside the network prompt.
    if (reply.isEmpty()) {
        m_state = NoReply;
        m_message.clear();
    } else {
        const int code = parseSignInReply(reply, m_message);
        // Code 1 gives SignedIn and -11 gives BindingOffered. Everything else is Rejected,
        // including a reply without a code, which reads as 0.
        m_state = code == 1 ? SignedIn : code == -11 ? BindingOffered : Rejected;
    }
    stopSpinner(spinner);
}

int MLoginWindow::parseSignInReply(const QByteArray &reply, QString &message)
{
    const QVariantMap map = MServiceReply::parseMap(reply);
    message = MServiceReply::text(map, QStringLiteral("msg"));
    const int code = map.value(QStringLiteral("code")).toInt();
    if (code == 1) {
        m_uid = MServiceReply::text(map, QStringLiteral("uid"));
        g_tarvelSessionId = MServiceReply::text(map, QStringLiteral("token"));
    } else {
        // A user id from an earlier answer must not outlast a refusal.
        m_uid.clear();
    }
    return code;
}

void MLoginWindow::requestUserName()
{
    // Both values go into one arg() call, which replaces the markers in a single pass. With two
    // chained calls, an encoded id containing "%2F" would have its "%2" taken for the second
    // marker.
    const QString path = QStringLiteral("/users/tarveluserinfo/%1/%2.json")
                             .arg(MNetworkHelper::encodeValue(m_uid),
                                  MNetworkHelper::encodeValue(languageCode()));
    const QByteArray reply = helper()->getDataByBlock(
        MServiceConfig::url(MServiceConfig::Account, path), kUserNameTimeoutMs);
    // Assigned whatever the outcome, so a name from an earlier user is not carried over into the
    // new record.
    g_userName = MServiceReply::text(MServiceReply::parseMap(reply), QStringLiteral("zhName"));
}

QString MLoginWindow::volumeSerialNumber()
{
    const QString number = MVolumeInfo::volumeSerialNumber();
    return number.isEmpty() ? QStringLiteral("Unknow") : number;
}

// Relies on m_account and m_deviceId from the sign-in request that led to the offer, so it makes
// sense only in the BindingOffered state.
void MLoginWindow::requestDeviceBinding()
{
    QPointer<TarvelTools::MLoadingLabel> spinner = startSpinner();
    const QByteArray body = MNetworkHelper::formBody({{QStringLiteral("email"), m_account},
                                                      {QStringLiteral("openid"), m_deviceId},
                                                      {QStringLiteral("name"), volumeSerialNumber()}});
    QPointer<MLoginWindow> self(this);
    const QByteArray reply = helper()->postDataByBlock(
        MServiceConfig::url(MServiceConfig::Market, QStringLiteral("/users/bind.json")), body,
        kBindTimeoutMs);
    if (!self)
        return;
    stopSpinner(spinner);
    if (!m_widgets)
        return;
    if (reply.isEmpty()) {
        resetForm(QString(), PromptNoNetwork);
        return;
    }
    const QVariantMap map = MServiceReply::parseMap(reply);
    m_message = MServiceReply::text(map, QStringLiteral("msg"));
    if (map.value(QStringLiteral("code")).toInt() == 1) {
        // Binding alone brings no user id or token; the repeated sign-in has to fetch them.
        m_state = Bound;
        onSignin();
    } else {
        // Ok and Cancel stay visible under the refusal, and either one leads back to the form.
        m_state = BindingRefused;
        showQuestion(m_message);
    }
}

void MLoginWindow::onBtnClicked()
{
    if (!m_widgets)
        return;
    // sender() is set only when a signal calls this slot, so a direct call does nothing. After a
    // refusal, Ok keeps the service's message above the form and Cancel clears it. In the Bound
    // state only Cancel acts.
    QObject *button = sender();
    if (button == m_widgets->okBtn) {
        if (m_state == BindingOffered)
            requestDeviceBinding();
        else if (m_state == BindingRefused)
            resetForm(m_message);
    } else if (button == m_widgets->cancelBtn) {
        if (m_state == BindingOffered || m_state == Bound || m_state == BindingRefused)
            resetForm(QString());
    }
}

QString MLoginWindow::readSavedSignIn()
{
    const QString path = MSavedSignIn::filePath();
    const MSavedSignIn::Record record = MSavedSignIn::read(path);
    // Taken before the record is judged, so the account field is prefilled even when the sign-in
    // itself is turned down.
    m_account = record.account;
    if (!MSavedSignIn::belongsToThisInstallation(record)) {
        // A copy from another installation, or a file that does not parse.
        if (QFile::exists(path))
            MSavedSignIn::remove(path);
        return QString();
    }
    QString uid = record.uid;
    g_userName = record.nickname;
    g_tarvelSessionId = record.token;

    const QString url = MServiceConfig::url(
        MServiceConfig::Account, QStringLiteral("/users/islogin?uid=%1&token=%2")
                                     .arg(MNetworkHelper::encodeValue(uid),
                                          MNetworkHelper::encodeValue(record.token)));
    QPointer<MLoginWindow> self(this);
    const QByteArray reply = helper()->getDataByBlock(url, kSessionCheckTimeoutMs);
    if (!self)
        return QString();
    // Only a body of exactly "ok" keeps the session. A timeout therefore also counts as not signed
    // in, but the file stays, so a later start can ask again.
    if (reply != "ok") {
        MLOG_DEBUG() << "saved session not accepted";
        uid.clear();
        g_tarvelSessionId.clear();
    }
    return uid;
}

// Expects parseSignInReply() and requestUserName() to have filled m_uid, the token and the name.
void MLoginWindow::writeSavedSignIn()
{
    MSavedSignIn::Record record;
    record.account = m_account;
    record.nickname = g_userName.value();
    record.uid = m_uid;
    record.token = g_tarvelSessionId.value();
    if (!MSavedSignIn::write(record)) {
        // Another user's old file must not speak for this sign-in later in this run.
        MSavedSignIn::remove();
        MSavedSignIn::rememberUnsaved(m_uid);
    }
    // An empty id leaves the current g_tarvelUid unchanged.
    if (!m_uid.isEmpty())
        g_tarvelUid = m_uid;
}
