/*
 * Shows the account page: a menu of four picture buttons beside a tab area that holds the profile
 * or the subscription list. itemClicked() acts on the clicked widget's object name and builds a
 * tab through initUserInfo() or initSubscription(), which fetch with downloadJson() while their
 * data is empty and reuse it afterwards. The page can be destroyed or another tab chosen while a
 * fetch runs, so both check a QPointer and the shared counter m_tabRequest before they go on.
 * Leaving goes through exitSlot(), which stops running fetches and emits closeSignal; signing out
 * clears the session first.
 */
#include "muserinfowidgetwin.h"

#include "itemdataobj.h"
#include "mdialogwidget.h"
#include "mglobal.h"
#include "mjsondownandanalysis.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "msavedsignin.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "mvscrollwidget.h"
#include "themepicture.h"
#include "urltofilename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace {
// In milliseconds; downloadJson() passes it through MTimeouts::effective() before use.
const int kJsonTimeoutMs = 60000;
// These become the object names that itemClicked() compares, so a name changed here must change
// there too. The order also picks the caption picture: entry 0, "personal", uses text picture 1.
const char *const kMenuNames[] = {"personal", "subscription", "activity", "exitlogin"};

// A function-local static is built on first use, so an opener can be set before any page exists,
// whatever the order of static initialisation. All pages share it.
MUserInfoWidgetWin::ReportOpener &reportOpener()
{
    static MUserInfoWidgetWin::ReportOpener opener;
    return opener;
}

// Works on its by-value copy and returns it. Widgets that fill their own background with this
// palette let the picture drawn by paintEvent() show through.
QPalette transparentWindow(QPalette palette)
{
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::transparent));
    return palette;
}

QLabel *textLabel(QWidget *parent, const QString &text, const QString &style, const QRect &geometry,
                  bool wrap)
{
    auto *label = new QLabel(parent);
    // Plain text shows a name such as "<b>x</b>" as it was typed; the default format would guess
    // and render it as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setStyleSheet(style);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(wrap);
    return label;
}

// Each axis gets its factor from its own dpi, so xScale and yScale can differ on a screen whose
// pixels are not square.
ScreenScaleData screenDensity()
{
    ScreenScaleData d;
    const QSize desktop = ScreenScaleData::desktopSize();
    d.screenWidth = desktop.width();
    d.screenHeight = desktop.height();
    d.xScale = MUserInfoWidgetWin::densityFactor(ScreenScaleData::desktopDpiX());
    d.yScale = MUserInfoWidgetWin::densityFactor(ScreenScaleData::desktopDpiY());
    return d;
}
} // namespace

void MUserInfoWidgetWin::setReportOpener(ReportOpener opener)
{
    reportOpener() = std::move(opener);
}

// The same dpi goes in for both axes, with an unset size, so one axis can be scaled without the
// other having a say; the result is read from xScale.
double MUserInfoWidgetWin::densityFactor(double dpi)
{
    return ScreenScaleData::fromDpiUniform(dpi, dpi, QSize()).xScale;
}

// Takes the text before the first space: "2020-01-02 10:30:00" gives "2020-01-02". A text without
// a space comes back whole, an empty one stays empty.
QString MUserInfoWidgetWin::registerDate(const QString &createTime)
{
    return createTime.section(QLatin1Char(' '), 0, 0);
}

// "Ann" with id "42" gives "Ann(42)"; without a nickname the bare id "42" stands in, with no
// brackets.
QString MUserInfoWidgetWin::nicknameText(const QString &nickname, const QString &userId)
{
    return nickname.isEmpty() ? userId : nickname + QStringLiteral("(") + userId + QStringLiteral(")");
}

MUserInfoWidgetWin::MUserInfoWidgetWin(QWidget *parent)
    : MUserInfoWidgetWin(screenDensity(), parent)
{
}

// Takes the screen measures as an argument, so the layout depends on what the caller passes and
// not on the real desktop; the other constructor passes the desktop's own values.
MUserInfoWidgetWin::MUserInfoWidgetWin(const ScreenScaleData &screen, QWidget *parent)
    : QWidget(parent)
{
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
    resize(screen.screenWidth, screen.screenHeight);
    // Three ratios of the given screen to fixed layout sizes, beside the two dpi scales below. A
    // 1920 x 1080 screen gives m_dx = 1.6, m_dy = 1.5 and m_e = 2.4. They must be set before any
    // child is laid out.
    m_dx = screen.screenWidth / 1200.0;
    m_dy = screen.screenHeight / 720.0;
    m_e = screen.screenWidth / 800.0;
    m_sx = screen.xScale;
    m_sy = screen.yScale;
    getLanguageCode(m_language, QString());

    m_dataRoot = getDataRootPath();
    // The JSON cache files are written under the first folder, and initSubscription() only deletes
    // broken pictures that lie under the second. mkpath() also succeeds when the folder is already
    // there.
    QDir().mkpath(m_dataRoot + QStringLiteral("userinfo/json"));
    QDir().mkpath(m_dataRoot + QStringLiteral("userinfo/picture"));

    m_contentRoot = new QWidget(this);
    m_contentRoot->setPalette(transparentWindow(m_contentRoot->palette()));
    m_contentRoot->setAutoFillBackground(true);
    m_contentRoot->setGeometry(0, 0, width(), height());

    auto *topBar = new QWidget(this);
    topBar->setObjectName(QStringLiteral("topbar"));
    topBar->setPalette(transparentWindow(topBar->palette()));
    topBar->setAutoFillBackground(true);
    topBar->setGeometry(0, 0, width(), sy(108));
    topBar->show();

    QPixmap back(themePicture(QStringLiteral("image/back_button.png")));
    back = back.scaled(int(back.width() * m_sx), int(back.height() * m_sy), Qt::IgnoreAspectRatio,
                       Qt::SmoothTransformation);
    auto *home = new MScrollAnimItem(this);
    home->setObjectName(QStringLiteral("homeBtn"));
    home->resize(back.size());
    home->move(0, sy(5));
    home->setStyleSheet(QStringLiteral("background-color:transparent"));
    home->setPixmap(back);
    home->setAnimationEnabled(true);
    home->setAnimationOffset(-2);
    connect(home, &MScrollAnimItem::clicked, this, &MUserInfoWidgetWin::onBack);

    initMenu();
    // The first tab loads once the event loop runs, not inside the constructor: the fetch can take
    // long and the page may be destroyed during it, which must not happen to a half-built object.
    QTimer::singleShot(0, this, &MUserInfoWidgetWin::initUserInfo);
}

// The rows are plain pointers owned by this page since downloadJson() handed them over; the child
// widgets are deleted by Qt.
MUserInfoWidgetWin::~MUserInfoWidgetWin()
{
    qDeleteAll(m_subscriptions);
}

void MUserInfoWidgetWin::initMenu()
{
    const int w = width();
    const int h = height();
    const int left = (w + dx(-317) - dx(540)) / 2;
    const int top = (h + dx(-360) - sy(108)) / 2;
    const int gap = dy(35);
    m_menuPanel = new QWidget(m_contentRoot);
    m_menuPanel->setGeometry(0, sy(108), 2 * left + dx(182), h - sy(108));
    for (int i = 0; i < 4; ++i) {
        auto *item = new MScrollItem(m_menuPanel);
        // itemClicked() tells the four items apart by this name alone.
        item->setObjectName(QLatin1String(kMenuNames[i]));
        // Item i starts at top + (i + 1) * gap + i * dx(68), so the first already lies one gap
        // below top, and items follow each other at gap + dx(68), not at their height of dx(85).
        item->setGeometry(0, top + (i + 1) * gap + i * dx(68), dx(317), dx(85));
        const QRect whole(0, 0, dx(317), dx(85));
        item->setPixmap(themePicture(i == 0 ? QStringLiteral("image/school_login_button_v.png")
                                            : QStringLiteral("image/school_login_button.png")),
                        whole);
        auto *caption = new QLabel(item);
        caption->setGeometry(whole);
        caption->setScaledContents(true);
        caption->setPixmap(QPixmap(languagePicture(themePicture(
                QStringLiteral("image/school_login_button_text%1_%2.png").arg(i + 1).arg(m_language)))));
        // The caption covers the whole item; without this it would take the clicks and the item
        // would not emit clicked.
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(item, &MScrollItem::clicked, this, &MUserInfoWidgetWin::itemClicked);
        // The first item is drawn as selected above because the constructor opens its tab, so
        // m_selected has to agree with the picture.
        if (i == 0)
            m_selected = item;
    }
    m_menuPanel->show();
}

// Swaps the two button pictures and remembers the item. It only changes the look; itemClicked()
// builds the tab. The item must not be null.
void MUserInfoWidgetWin::selectItem(MScrollItem *item)
{
    if (item == m_selected)
        return;
    const QRect whole(0, 0, dx(317), dx(85));
    item->setPixmap(themePicture(QStringLiteral("image/school_login_button_v.png")), whole);
    if (m_selected)
        m_selected->setPixmap(themePicture(QStringLiteral("image/school_login_button.png")), whole);
    m_selected = item;
}

// One slot for the menu and for both buttons of the exit question. It relies on sender(), so a
// plain call, with no signal behind it, does nothing.
void MUserInfoWidgetWin::itemClicked()
{
    auto *widget = qobject_cast<QWidget *>(sender());
    if (!widget)
        return;
    const QString name = widget->objectName();
    if (name == QLatin1String("personal") || name == QLatin1String("subscription")) {
        // A click on the open tab is ignored, so the page is not rebuilt under the pupil.
        if (m_currentTab == name)
            return;
        if (auto *item = qobject_cast<MScrollItem *>(widget))
            selectItem(item);
        if (name == QLatin1String("personal"))
            initUserInfo();
        else
            initSubscription();
    } else if (name == QLatin1String("activity")) {
        // An empty opener means that no report was registered, and a notice is shown instead. An
        // opener may also return null, in which case nothing opens.
        if (const ReportOpener &open = reportOpener()) {
            if (QWidget *report = open(this))
                report->show();
        } else {
            showNotice(QT_TR_NOOP("The learning report comes later."));
        }
    } else if (name == QLatin1String("exitlogin")) {
        showExitConfirm();
    } else if (name == QLatin1String("cancelExit")) {
        closeExitConfirm();
    } else if (name == QLatin1String("confirmExit")) {
        logout();
    }
}

// ---- fetching --------------------------------------------------------------------------------

bool MUserInfoWidgetWin::checkNetwork()
{
    if (MPlatformPlugin::getInstance()->isNetworkConnected())
        return true;
    showNotice(QT_TR_NOOP("Please check your network!"));
    return false;
}

// text: our own message, untranslated; the notice shows it in each language switched to.
void MUserInfoWidgetWin::showNotice(const char *text)
{
    // At most one notice is kept: an older one is hidden at once and deleted later, as its own
    // signal may still be running.
    if (m_networkDialog) {
        m_networkDialog->hide();
        m_networkDialog->deleteLater();
    }
    auto *dialog = new MDialogWidget(tr(text), this);
    // The dialog gets the source text along with the translated one, since a text already put
    // through tr() could not be translated again after a language switch.
    dialog->setTextSource("MUserInfoWidgetWin", QString::fromUtf8(text));
    dialog->setAutoFillBackground(true);
    QPalette palette;
    palette.setBrush(QPalette::Window, QBrush(QColor(100, 100, 100, 100)));
    dialog->setPalette(palette);
    connect(dialog, &MDialogWidget::closeSignal, this, &MUserInfoWidgetWin::subModuleExit);
    m_networkDialog = dialog;
    dialog->show();
    dialog->raise();
}

// Runs from the notice's own closeSignal, so the dialog is deleted later and not on the spot.
// Focus returns to the page, which needs it to receive Escape and Backspace.
void MUserInfoWidgetWin::subModuleExit(int)
{
    if (m_networkDialog) {
        m_networkDialog->hide();
        m_networkDialog->close();
        m_networkDialog->deleteLater();
        m_networkDialog = nullptr;
    }
    setFocus(Qt::ActiveWindowFocusReason);
}

// Fetches one JSON document and adds the result to m_userInfo or m_subscriptions, depending on
// kind; another kind fetches nothing. The results are there when the call returns, but the page
// itself may be gone by then, so a caller has to check a QPointer to itself before touching a
// member. Without a network it returns early and leaves both members as they were.
void MUserInfoWidgetWin::downloadJson(const QString &url, const QString &kind)
{
    if (!checkNetwork())
        return;
    auto *worker = new MJsonDownAndAnalysis(this);
    // Listed while it runs so that exitSlot() can stop it.
    m_fetches.append(worker);
    MNotifier *notifier = MPlatformPlugin::getInstance()->getNotifier();
    // Dismissing the progress dialog stops this fetch. The connection is direct, so timeout() runs
    // during the signal and does not wait in a queue.
    const QMetaObject::Connection abort = connect(notifier, &MNotifier::progressDialogDismissed, worker,
                                                  &MJsonDownAndAnalysis::timeout, Qt::DirectConnection);
    const QString cachePath = m_dataRoot + QStringLiteral("userinfo/json/") + urlToCacheFileName(url);
    // The URLs built here carry the account id and, for subscriptions, the device id, so the log
    // gets the form from logSafeUrl() and not the raw URL.
    MLOG_WARN() << MNetworkHelper::logSafeUrl(url);
    QPointer<MUserInfoWidgetWin> self(this);
    const int timeout = MTimeouts::effective(kJsonTimeoutMs);
    // Locals and not members take the results, because the worker fills them by reference and the
    // page may be destroyed before the call returns.
    QList<ItemDataObj *> rows;
    QString info;
    if (kind == QLatin1String("userInfo"))
        worker->analysisUserInfo(url, cachePath, info, timeout);
    else if (kind == QLatin1String("feeInfo"))
        worker->analysisUserItems(url, cachePath, rows, timeout);
    disconnect(abort);
    // With the page gone, its child worker is gone too; only the rows still belong to this
    // function and have to be freed here. No member may be touched.
    if (!self) {
        qDeleteAll(rows);
        return;
    }
    m_fetches.removeAll(worker);
    worker->deleteLater();
    // Results are appended, and from here on the page owns the rows. A fetch that brought nothing
    // leaves the member empty, so the next visit to that tab fetches again.
    m_userInfo += info;
    m_subscriptions += rows;
}

// ---- tabs ------------------------------------------------------------------------------------

void MUserInfoWidgetWin::replaceTabPage()
{
    if (m_tabPage) {
        // Only the subscription tab has a scroll widget; on the profile tab this finds nothing.
        // Its content goes first, then the scroll widget, then the page.
        if (auto *scroll = m_tabPage->findChild<MVScrollWidget *>(QStringLiteral("scrollwidget"))) {
            if (QWidget *content = scroll->widget()) {
                content->hide();
                content->deleteLater();
            }
            scroll->hide();
            scroll->deleteLater();
        }
        m_tabPage->hide();
        m_tabPage->deleteLater();
    }
    m_tabPage = new QWidget(m_contentRoot);
    m_tabPage->setGeometry(dx(395), dy(236), dx(735), dy(428));
    m_tabPage->setPalette(transparentWindow(m_tabPage->palette()));
    m_tabPage->setAutoFillBackground(true);
}

// Opens the profile tab, fetching the profile first when none is held. Values are copied into
// members even if the pupil has moved on meanwhile, so the next visit needs no fetch.
void MUserInfoWidgetWin::initUserInfo()
{
    QPointer<MUserInfoWidgetWin> self(this);
    // Marks this call as the newest tab request. If the profile starts as request 1 and a click on
    // the subscription tab makes it 2, the profile finds 1 != 2 after its fetch and builds
    // nothing.
    const int request = ++m_tabRequest;
    MPlatformPlugin *platform = MPlatformPlugin::getInstance();
    if (m_userInfo.isEmpty()) {
        platform->showProgressDialog(QString(), this);
        // Both values go into a single arg() call, which replaces the markers in one pass. With
        // chained calls, an encoded id holding "%2F" would have its "%2" taken for the second
        // marker.
        const QString url = MServiceConfig::url(
                MServiceConfig::Account, QStringLiteral("users/tarveluserinfo/%1/%2.json")
                                             .arg(MNetworkHelper::encodeValue(g_tarvelUid.value()), m_language));
        downloadJson(url, QStringLiteral("userInfo"));
        if (!self)
            return;
        const QStringList fields = MJsonDownAndAnalysis::userInfoFields(m_userInfo);
        // A short or empty field list, as after a failed fetch, gives empty texts instead of
        // reading past the end.
        auto field = [&fields](int i) { return i < fields.size() ? fields.at(i) : QString(); };
        m_nickname = field(2);
        m_avatarPath = field(13);
        m_account = field(5);
        m_registerDate = registerDate(field(7));
        m_coins = field(10);
        platform->dismissProgressDialog();
        // The pupil chose another tab while the profile loaded: that tab stays.
        if (request != m_tabRequest)
            return;
    }
    setFocus(Qt::ActiveWindowFocusReason);
    m_currentTab = QStringLiteral("personal");
    // m_currentTab is set before this, and writeProfileTexts() below needs both the name and the
    // new page; otherwise it returns without writing a caption.
    replaceTabPage();

    const int f = dx(24);
    const QString caption = QStringLiteral("QLabel{color:rgba(0, 0, 0, 190);font: bold %1px}").arg(f);
    const QString value = QStringLiteral("QLabel{color:black;font: %1px}").arg(f);
    const QString userId = MJsonDownAndAnalysis::userInfoFields(m_userInfo).value(0);

    auto *avatar = new QLabel(m_tabPage);
    avatar->setObjectName(QStringLiteral("avatar"));
    // The picture is inset by dx(2) within the dx(203) frame. The frame is created after it and
    // therefore lies on top.
    avatar->setGeometry(dx(2), dx(2), dx(199), dx(199));
    avatar->setScaledContents(true);
    avatar->setPixmap(QPixmap(m_avatarPath));
    auto *frame = new QLabel(m_tabPage);
    frame->setGeometry(0, 0, dx(203), dx(203));
    frame->setScaledContents(true);
    frame->setPixmap(QPixmap(themePicture(QStringLiteral("image/school_login_picture_frame.png"))));

    const int rowHeight = dx(28);
    int y = avatar->y();
    // Captions are created empty; writeProfileTexts() fills them by object name, now and after
    // each language change. Caption and value rows alternate, each rowHeight below the last.
    QLabel *nickCaption = textLabel(m_tabPage, QString(), caption, QRect(dx(215), y, dx(300), rowHeight), true);
    nickCaption->setObjectName(QStringLiteral("nicknamecaption"));
    QFont captionFont = nickCaption->font();
    captionFont.setPixelSize(qMax(1, f));
    nickCaption->setFont(captionFont);
    y += rowHeight;
    QLabel *nick = textLabel(m_tabPage, nicknameText(m_nickname, userId), value,
                             QRect(dx(235), y, dx(280), rowHeight), true);
    nick->setObjectName(QStringLiteral("nickname"));
    y += rowHeight;
    textLabel(m_tabPage, QString(), caption, QRect(dx(215), y, dx(300), rowHeight), false)
        ->setObjectName(QStringLiteral("accountcaption"));
    y += rowHeight;
    textLabel(m_tabPage, m_account, value, QRect(dx(235), y, dx(280), rowHeight), true)
        ->setObjectName(QStringLiteral("account"));
    y += rowHeight;
    textLabel(m_tabPage, QString(), caption, QRect(dx(215), y, dx(300), rowHeight), false)
        ->setObjectName(QStringLiteral("registercaption"));
    y += rowHeight;
    textLabel(m_tabPage, m_registerDate, value, QRect(dx(235), y, dx(280), rowHeight), true)
        ->setObjectName(QStringLiteral("registerdate"));

    auto *coinsPicture = new QLabel(m_tabPage);
    coinsPicture->setObjectName(QStringLiteral("coinspicture"));
    coinsPicture->setGeometry(dx(72), dx(250), dx(131), dx(121));
    coinsPicture->setScaledContents(true);
    coinsPicture->setPixmap(QPixmap(themePicture(QStringLiteral("image/school_login_coins.png"))));
    // Centres the line on the coins picture: with y = 250, height 121 and a line of 40 this is 250
    // + 81 / 2 = 290.
    const int coinsY = coinsPicture->y() + (coinsPicture->height() - dx(40)) / 2;
    // The caption and the coins start with width 0, because their widths depend on the translated
    // text; writeProfileTexts() sets them.
    textLabel(m_tabPage, QString(), caption, QRect(dx(215), coinsY, 0, dx(40)), false)
        ->setObjectName(QStringLiteral("coinscaption"));
    textLabel(m_tabPage, m_coins, QStringLiteral("QLabel{color:black;font: bold %1px}").arg(f),
              QRect(dx(215), coinsY, 0, dx(40)), false)
        ->setObjectName(QStringLiteral("coins"));
    writeProfileTexts();
    m_tabPage->show();
}

// The profile tab's captions in the current language; the coins stand after their caption,
// which is as wide as its text. The pupil's own values stay as they came.
void MUserInfoWidgetWin::writeProfileTexts()
{
    // Also reached through changeEvent() while the other tab is open or before any page exists;
    // then there is nothing to write.
    if (!m_tabPage || m_currentTab != QLatin1String("personal"))
        return;
    const auto label = [this](const char *name) { return m_tabPage->findChild<QLabel *>(QLatin1String(name)); };
    QLabel *nickCaption = label("nicknamecaption");
    QLabel *accountCaption = label("accountcaption");
    QLabel *registerCaption = label("registercaption");
    QLabel *coinsCaption = label("coinscaption");
    QLabel *coins = label("coins");
    QLabel *coinsPicture = label("coinspicture");
    // All six labels or none: a missing one leaves the page unchanged rather than half translated.
    if (!nickCaption || !accountCaption || !registerCaption || !coinsCaption || !coins || !coinsPicture)
        return;
    nickCaption->setText(tr("Nickname:"));
    accountCaption->setText(tr("Account:"));
    registerCaption->setText(tr("Register Date:"));
    const QString coinsText = tr("My coins:");
    // Measures with the size and weight that the caption's style sheet sets, bold at dx(24); a
    // different font here would cut the text or leave a hole before the coins. The pixel size is
    // kept at 1 or more, as QFont rejects 0.
    QFont font = this->font();
    font.setBold(true);
    font.setPixelSize(qMax(1, dx(24)));
    const int captionWidth = QFontMetrics(font).horizontalAdvance(coinsText) + dx(20);
    coinsCaption->setText(coinsText);
    coinsCaption->resize(captionWidth, coinsCaption->height());
    // The coins take what is left of the line. For a caption 120 wide, a picture 131 wide and
    // dx(400) = 400 that is 400 - 120 - 131 = 149.
    coins->setGeometry(dx(215) + captionWidth, coins->y(), dx(400) - captionWidth - coinsPicture->width(),
                       coins->height());
}

// Rewrites the profile captions and the open exit question. Notices need nothing here, since
// showNotice() gave them their source text.
void MUserInfoWidgetWin::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    writeProfileTexts();
    if (m_exitConfirm) {
        if (auto *question = m_exitConfirm->findChild<QLabel *>(QStringLiteral("exitquestion")))
            question->setText(tr("Are you sure you want to quit?"));
    }
}

// Opens the subscription tab, fetching the rows when none are held. An account without
// subscriptions is therefore asked for again on each visit.
void MUserInfoWidgetWin::initSubscription()
{
    QPointer<MUserInfoWidgetWin> self(this);
    const int request = ++m_tabRequest;
    setFocus(Qt::ActiveWindowFocusReason);
    // Set before the fetch, so a second click on this tab while it loads is ignored by
    // itemClicked().
    m_currentTab = QStringLiteral("subscription");
    MPlatformPlugin *platform = MPlatformPlugin::getInstance();
    if (m_subscriptions.isEmpty()) {
        platform->showProgressDialog(QString(), this);
        const QString url = MServiceConfig::url(
                MServiceConfig::Account,
                QStringLiteral("users/subscription/%1/%2.json?openid=%3")
                    .arg(MNetworkHelper::encodeValue(g_tarvelUid.value()), m_language,
                         MNetworkHelper::encodeValue(platform->getDeviceId())));
        downloadJson(url, QStringLiteral("feeInfo"));
        if (!self)
            return;
        // Another tab was chosen during the fetch. The rows are kept for later, but the page now
        // on screen must not be replaced.
        if (request != m_tabRequest) {
            platform->dismissProgressDialog();
            return;
        }
    }
    replaceTabPage();
    m_tabPage->show();

    auto *scroll = new MVScrollWidget(false, m_tabPage);
    scroll->setObjectName(QStringLiteral("scrollwidget"));
    scroll->setGeometry(0, 0, m_tabPage->width(), m_tabPage->height());
    scroll->show();
    auto *content = new QWidget;
    content->setGeometry(0, 0, scroll->width(), scroll->height());
    content->setStyleSheet(QStringLiteral("QWidget{background:transparent;}"));
    content->setAutoFillBackground(true);

    // Kept at 1 or more because it divides below.
    const int pitch = qMax(1, sy(102));
    const int perScreen = content->height() / pitch;
    // Spreads the unused height over the gaps of one screenful. With height 428, pitch 102 and
    // sx(15) = 15, four rows fit and 20 is left over: (20 + 4 * 15) / 5 = 16.
    const int spacing = ((content->height() % pitch) + perScreen * sx(15)) / (perScreen + 1);
    const QString pictureFolder = QFileInfo(m_dataRoot + QStringLiteral("userinfo/picture")).absoluteFilePath();
    int contentHeight = content->height();
    for (int i = 0; i < m_subscriptions.size(); ++i) {
        const ItemDataObj *row = m_subscriptions.at(i);
        auto *item = new MScrollItem(content);
        item->setObjectName(QStringLiteral("subscription%1").arg(i));
        // The offset is scaled first and cut to whole pixels last, so rounding does not add up:
        // with m_sy = 1.25, row 3 lies at 326, while three rows cut to 108 each would give 324.
        item->setGeometry(0, int(87 * i * m_sy) + i * spacing, content->width(), sy(87));
        item->setPixmap(themePicture(QStringLiteral("image/school_login_sub_bg.png")), item->rect());

        auto *icon = new QLabel(item);
        icon->setGeometry(sx(30), sy(9), sy(70), sy(70));
        icon->setScaledContents(true);
        QPixmap picture;
        // An empty path is no error and just leaves the icon blank; only a path that does not load
        // is logged.
        if (!row->picture.isEmpty() && !picture.load(row->picture)) {
            MLOG_WARN() << "MUserInfoWidgetWin::initSubscription" << i << "error";
            // Only a picture of this page's cache is removed, so it is fetched again next time.
            if (QFileInfo(row->picture).absoluteFilePath().startsWith(pictureFolder + QLatin1Char('/')))
                QFile::remove(row->picture);
        }
        if (!picture.isNull())
            icon->setPixmap(picture);

        const int textX = icon->x() + icon->width() + sx(10);
        auto *text = textLabel(item, row->title,
                               QStringLiteral("QWidget{background-color:transparent;color:#04525f;font-size:%1px;}")
                                   .arg(sx(30)),
                               QRect(textX, 0, item->width() - sx(60) - icon->width(), item->height()), true);
        text->setObjectName(QStringLiteral("title"));
        // Starts from the visible height and only grows, so a short list still fills the scroll
        // widget.
        contentHeight = qMax(contentHeight, item->y() + sx(87));
    }
    content->resize(content->width(), contentHeight);
    scroll->setWidget(content);
    platform->dismissProgressDialog();
}

// ---- leaving ---------------------------------------------------------------------------------

void MUserInfoWidgetWin::showExitConfirm()
{
    setFocus(Qt::ActiveWindowFocusReason);
    if (m_exitConfirm)
        delete m_exitConfirm.data();
    auto *overlay = new QWidget(this);
    overlay->setObjectName(QStringLiteral("exitconfirm"));
    overlay->setGeometry(0, 0, width(), height());
    overlay->setAttribute(Qt::WA_StyledBackground);
    overlay->setStyleSheet(QStringLiteral("background:rgba(0,0,0,100);"));
    m_exitConfirm = overlay;

    auto *popup = new QLabel(overlay);
    popup->setGeometry((width() - e(540)) / 2, (height() - sy(108) - e(360)) / 2 + sy(108), e(540), e(360));
    // The overlay's style sheet has no selector and so also reaches its children; the popup, the
    // question and the buttons each set a transparent background to avoid being dimmed again.
    popup->setStyleSheet(QStringLiteral("QLabel{background:transparent;color:white;font: bold %1px}").arg(e(30)));
    popup->setScaledContents(true);
    popup->setPixmap(QPixmap(themePicture(QStringLiteral("image/school_login_popup1.png"))));

    auto *question = new QLabel(popup);
    question->setGeometry(e(90), e(70), e(350), e(200));
    question->setAlignment(Qt::AlignCenter);
    question->setWordWrap(true);
    question->setTextFormat(Qt::PlainText);
    question->setStyleSheet(QStringLiteral("QLabel{background:transparent;color:white;font: bold %1px}").arg(sx(30)));
    question->setObjectName(QStringLiteral("exitquestion"));
    question->setText(tr("Are you sure you want to quit?"));

    const struct {
        const char *name;
        const char *picture;
        int x;
    } buttons[] = {
        {"cancelExit", "image/school_login_cancel.png", (popup->width() - e(80)) / 3},
        {"confirmExit", "image/school_login_ok.png", 2 * (popup->width() - e(120)) / 3 + e(50)},
    };
    for (const auto &b : buttons) {
        auto *button = new MScrollAnimItem(popup);
        // The name decides in itemClicked() whether the button closes the question or signs out.
        button->setObjectName(QLatin1String(b.name));
        button->setGeometry(b.x, popup->height() - e(85), e(40), e(38));
        button->setStyleSheet(QStringLiteral("background:transparent;"));
        button->setPixmap(themePicture(QLatin1String(b.picture)));
        button->setAnimationEnabled(true);
        connect(button, &MScrollAnimItem::clicked, this, &MUserInfoWidgetWin::itemClicked);
    }
    overlay->show();
    overlay->raise();
}

// Can run from a click on a button inside the overlay, so the overlay is deleted later. The
// pointer is cleared at once, so that onBack() already sees the question as closed.
void MUserInfoWidgetWin::closeExitConfirm()
{
    if (!m_exitConfirm)
        return;
    m_exitConfirm->hide();
    m_exitConfirm->deleteLater();
    m_exitConfirm = nullptr;
}

// The saved sign-in and both session values are cleared before exitSlot() emits closeSignal, so
// whoever receives it already finds the pupil signed out.
void MUserInfoWidgetWin::logout()
{
    MSavedSignIn::remove();
    // Signed out whether or not a saved sign-in was there: the session ends with the page.
    g_tarvelUid.clear();
    g_tarvelSessionId.clear();
    exitSlot();
}

// Stops the running fetches before it announces the close, so none is left waiting. A receiver may
// destroy the page, so nothing may touch a member after the emit.
void MUserInfoWidgetWin::exitSlot()
{
    for (const QPointer<MJsonDownAndAnalysis> &fetch : qAsConst(m_fetches)) {
        if (fetch)
            fetch->timeout();
    }
    emit closeSignal(0);
}

// Only announces the close; unlike exitSlot() it leaves running fetches alone.
void MUserInfoWidgetWin::closeSlot()
{
    emit closeSignal(0);
}

// Goes back one step at a time: an open exit question is closed first, and only the next call
// leaves the page. The back button and the keys share it.
void MUserInfoWidgetWin::onBack()
{
    if (m_exitConfirm)
        closeExitConfirm();
    else
        exitSlot();
}

void MUserInfoWidgetWin::keyReleaseEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
    case Qt::Key_Close:
        onBack();
        break;
    default:
        // Other keys go to the base class, which ignores them so that the parent can have them.
        QWidget::keyReleaseEvent(event);
        break;
    }
}

void MUserInfoWidgetWin::paintEvent(QPaintEvent *)
{
    // Loaded on the first paint and kept. If loading fails the pixmap stays null, and the next
    // paint tries again.
    if (m_background.isNull())
        m_background.load(themePicture(QStringLiteral("image/school_login_bg.jpg")));
    QPainter painter(this);
    // Stretches the picture over the whole page without keeping its proportions.
    painter.drawPixmap(rect(), m_background);
}
