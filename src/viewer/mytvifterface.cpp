/*
 * Carries out what the content pages ask for: playing sounds and films, opening packages, web
 * pages, the market and content views, and checking sign-in and subscription first. playMedia() is
 * the main path; it sorts a link by getUrlType() and hands it to a player or opener. m_ready is
 * false while a link is being opened, so further taps are dropped. Several calls may wait in a
 * local event loop in which this object can be destroyed, hence the QPointer to itself that is
 * tested after such calls before members are touched.
 */
#include "mytvifterface.h"

#include "contviewabs.h"
#include "emediaplayer.h"
#include "madvertismentgetter.h"
#include "mappmanager.h"
#include "mgetsubscribeinfo.h"
#include "mglobal.h"
#include "mlog.h"
#include "mloginwindow.h"
#include "mmarketview.h"
#include "mnetworkhelper.h"
#include "mnotifier.h"
#include "mopenonlinetpa.h"
#include "mplatformplugin.h"
#include "mprogresswidget.h"
#include "mpurchasewidget.h"
#include "mscreensize.h"
#include "mserviceconfig.h"
#include "msigneduser.h"
#include "mtimeouts.h"
#include "mweburl.h"
#include "mwebpageopener.h"
#include "pcvideoplayer.h"
#include "tpadownloadmanager.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

// Refers to the first facade made and turns null by itself when that one is destroyed; later
// facades do not replace it while it lives.
QPointer<MyTvIfterface> g_facade;

namespace {

const int kAdvertTimeoutMs = 60000;
const int kPurchaseRequestCode = 0x20006;

// The language code cached by getLanguage(); emptied when a facade is made or goes.
QString &facadeLanguage()
{
    static QString language;
    return language;
}

std::function<void()> &signInPrompt()
{
    static std::function<void()> prompt;
    return prompt;
}

// Source of the platform's signals: activity results and the dismissal of the progress dialog.
MNotifier *notifier()
{
    return MPlatformPlugin::getInstance()->getNotifier();
}

bool containsAny(const QString &text, std::initializer_list<const char *> parts)
{
    for (const char *part : parts) {
        if (text.contains(QLatin1String(part)))
            return true;
    }
    return false;
}

// A local file the client put there itself: inside the installation's data folder (packages,
// downloads, the pupil's recordings), once links and ".." are resolved.
bool isClientFile(const QString &path)
{
    if (path.isEmpty() || QUrl(path).scheme().size() > 1)   // a scheme; "C:" is a drive
        return false;
    // canonicalFilePath() is empty for a file that does not exist, so a missing file is refused as
    // well. The added "/" keeps a sibling such as "data2" from passing as "data".
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString data = QFileInfo(getSdcard_path() + QStringLiteral("/data")).canonicalFilePath();
    return !file.isEmpty() && !data.isEmpty() && file.startsWith(data + QLatin1Char('/'));
}

QString videoPictureFolder()
{
    // Creates the folder when needed, so callers can use the returned path at once; it ends with a
    // slash.
    const QString folder = getDataRootPath() + QStringLiteral("/videoPic/");
    QDir().mkpath(folder);
    return folder;
}

} // namespace

MyTvIfterface::MyTvIfterface(QObject *parent)
    : MContentActions(parent)
    , m_owner(parent)
{
    facadeLanguage().clear();
    if (!g_facade)
        g_facade = this;
}

MyTvIfterface::~MyTvIfterface()
{
    // Only the shared facade clears the pointer; another instance going away must leave it as it
    // is.
    if (g_facade == this)
        g_facade.clear();
    facadeLanguage().clear();
    hideLoading();
    stopLocalPlayer();
    // The video player has no parent, so nothing else would delete it together with the facade.
    if (m_videoPlayer) {
        m_videoPlayer->stop();
        m_videoPlayer->deleteLater();
    }
}

void MyTvIfterface::registerFactory()
{
    MContentActions::setFactory([](QObject *owner) -> MContentActions * { return new MyTvIfterface(owner); });
}

// The owner counts only when a facade has to be made: it becomes the parent, and the constructor
// enters the new object in g_facade. Once that owner has gone, the next call makes another.
MyTvIfterface *MyTvIfterface::instance(QObject *owner)
{
    if (!g_facade)
        new MyTvIfterface(owner);
    return g_facade.data();
}

void MyTvIfterface::setSignInPrompt(std::function<void()> prompt)
{
    signInPrompt() = std::move(prompt);
}

// --- queries -------------------------------------------------------------------------------

bool MyTvIfterface::isLogin() const
{
    // Both an empty id and "0" mean that nobody is signed in.
    const QString uid = g_tarvelUid.value();
    return !uid.isEmpty() && uid != QLatin1String("0");
}

// Looks at the id in memory first, then fetches it anew, and only then asks the user to sign in.
// It returns false even if that sign-in succeeds: the caller drops its action, and the outcome
// arrives through onTarvelLoginResult().
bool MyTvIfterface::checkLogin()
{
    if (!isLogin()) {
        g_tarvelUid = getTarvelUid();
        if (isLogin())
            emit updateTvUid_signals(g_tarvelUid.value());
    }
    if (isLogin())
        return true;
    // Connected before the prompt, because the result may come while exec() is still waiting.
    // UniqueConnection keeps repeated attempts from delivering it several times.
    connect(notifier(), &MNotifier::onActivityResult, this, &MyTvIfterface::onTarvelLoginResult,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    if (signInPrompt())
        signInPrompt()();
    else
        MLoginWindow::getInstance()->exec();
    return false;
}

QString MyTvIfterface::getLanguage() const
{
    // A reference to the cache, so the code filled in below is kept for the next call.
    QString &language = facadeLanguage();
    if (language.isEmpty())
        getLanguageCode(language, MPlatformPlugin::getInstance()->getLanguage());
    return language;
}

// Searches the whole link for an extension and not just its end, so the order of the tests
// decides: "a.mp4.html" is a VideoLink, because films are tested before web pages. Case does not
// matter.
int MyTvIfterface::getUrlType(const QString &url)
{
    const QString link = url.toLower();
    if (containsAny(link, {".swf"}))
        return FlashLink;
    if (containsAny(link, {".mp4", ".3gp", ".avi", ".rmvb", ".wmv", ".flv"}))
        return VideoLink;
    if (containsAny(link, {".htm", ".html"}))
        return WebPageLink;
    if (containsAny(link, {".mp3", ".wma", ".amr", ".aac"}))
        return AudioLink;
    if (containsAny(link, {".jpg", ".png", ".bmp", ".gif"}))
        return PictureLink;
    if (containsAny(link, {".tpa"}))
        return PackageLink;
    if (containsAny(link, {".json"}))
        return ContentJsonLink;
    return OtherLink;
}

bool MyTvIfterface::isWebAddress(const QString &url)
{
    const QUrl address(url.trimmed(), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !address.host().isEmpty();
}

// --- progress dialog -----------------------------------------------------------------------

void MyTvIfterface::showLoading(const QString &text)
{
    MPlatformPlugin *plugin = MPlatformPlugin::getInstance();
    plugin->dismissProgressDialog();
    // The slot is detached while one dialog replaces another, so a dismissal signalled during the
    // change is not taken for the user leaving the new dialog.
    disconnect(notifier(), &MNotifier::progressDialogDismissed, this, &MyTvIfterface::loadingReturn_slots);
    plugin->showProgressDialog(text, nullptr);
    connect(notifier(), &MNotifier::progressDialogDismissed, this, &MyTvIfterface::loadingReturn_slots,
            Qt::UniqueConnection);
}

void MyTvIfterface::hideLoading()
{
    MPlatformPlugin::getInstance()->dismissProgressDialog();
    disconnect(notifier(), &MNotifier::progressDialogDismissed, this, &MyTvIfterface::loadingReturn_slots);
}

// --- playing and opening -------------------------------------------------------------------

void MyTvIfterface::playMedia(const QString &url, int modelId, const QString &id)
{
    // The order matters: sign-in first, then the busy test, then the subscription, which may show
    // a purchase dialog in place of the content.
    if (!checkLogin())
        return;
    if (!m_ready)
        return;
    QPointer<MyTvIfterface> self(this);
    // True means the subscription check has dealt with the link, so nothing is played.
    if (subscribeCheck(url, modelId, id) || !self)
        return;
    showLoading(QString());
    const int kind = getUrlType(url);
    MLOG_DEBUG() << "kind" << kind << "model" << modelId;
    // Sounds and films named by content play from the web or from the client's own files,
    // never from anywhere else on the machine.
    if ((kind == AudioLink || kind == VideoLink) && !isWebUrl(url.trimmed()) && !isClientFile(url)) {
        MLOG_WARN() << "not played: neither a web address nor a file of the client";
        hideLoading();
        return;
    }
    // A sound leaves the players alone, because a second tap on the same sound has to find its
    // player and path to pause it.
    if (kind != AudioLink) {
        stopLocalPlayer();
        stopVideoPlayer();
    }
    switch (kind) {
    case AudioLink:
        // A sound with an id goes to the video player, which can take the id and lyrics; one
        // without an id uses the plain audio player.
        if (id.isEmpty())
            playLocalAudio(url);
        else
            playVideo(url, id);
        break;
    case VideoLink:
        playVideo(url, id);
        break;
    case PackageLink:
        openOnlineTpa(url, modelId, id);
        break;
    case FlashLink:
    case WebPageLink:
    case OtherLink:
        // Only a web address with a host goes to the browser; "javascript:", "file:" and
        // the like are not opened, and the pupil is told so.
        if (isWebAddress(url))
            openWebLink(url, modelId);
        else
            refuseLink(url, true);
        break;
    // Pictures and content JSON are not opened here; the busy sign just goes away again.
    default:
        break;
    }
    // The package opener waits in a local event loop: the owner may have gone meanwhile.
    if (!self)
        return;
    hideLoading();
    // The openers set this to false; it is set back only here, once they have returned.
    m_ready = true;
}

// Opens web addresses only, without the subscription check and the sorting by kind that
// playMedia() does.
void MyTvIfterface::openWebPage(const QString &url, int modelId)
{
    if (!checkLogin() || !m_ready)
        return;
    if (!isWebAddress(url)) {
        QPointer<MyTvIfterface> self(this);
        // No busy sign has been shown yet, so there is none to close before the notice.
        refuseLink(url, false);
        if (self)
            m_ready = true;
        return;
    }
    showLoading(QString());
    stopLocalPlayer();
    stopVideoPlayer();
    QPointer<MyTvIfterface> self(this);
    openWebLink(url, modelId);
    if (!self)
        return;
    hideLoading();
    m_ready = true;
}

void MyTvIfterface::playAvdio(const QString &path, bool local)
{
    if (!local) {
        // The platform loads a source with playAudio and plays it with startAudio.
        MPlatformPlugin *plugin = MPlatformPlugin::getInstance();
        plugin->playAudio(path);
        plugin->startAudio();
        return;
    }
    // The path is used only by the call that makes the player; while that player exists, further
    // calls switch between pause and play.
    if (!m_audioPlayer) {
        m_audioPlayer = EMediaPlayer::createMediaPlayer();
        connect(m_audioPlayer, &EMediaPlayer::mediaCompleted, this, &MyTvIfterface::mediaCompleted_slots);
        m_audioPlayer->play(path);
        m_audioPlaying = true;
        return;
    }
    m_audioPlayer->playOrPause();
    m_audioPlaying = !m_audioPlaying;
}

// The two flags choose between the local and the platform's sound; the video player is stopped in
// either case.
bool MyTvIfterface::stopMedia(bool stopLocal, bool stopPlatform)
{
    if (stopLocal)
        stopLocalPlayer();
    if (stopPlatform)
        MPlatformPlugin::getInstance()->stopAudio();
    stopVideoPlayer();
    return true;
}

void MyTvIfterface::stopLocalPlayer()
{
    if (m_audioPlayer) {
        // The player may be on the stack below us (its end signal, a tap served by the back
        // end): it goes once control is back in the event loop.
        EMediaPlayer *player = m_audioPlayer;
        m_audioPlayer = nullptr;
        // Detached before stop(), so that stopping cannot come back as a completed playback.
        disconnect(player, nullptr, this, nullptr);
        player->stop();
        player->deleteLater();
    }
    m_audioPlaying = false;
    m_audioPath.clear();
}

void MyTvIfterface::stopVideoPlayer()
{
    if (!m_videoPlayer)
        return;
    PcVideoPlayer *player = m_videoPlayer;
    // Cleared first, so a call arriving during stop() or hide() finds no player; the next film
    // gets a new one.
    m_videoPlayer.clear();
    disconnect(player, nullptr, this, nullptr);
    player->stop();
    player->hide();
    player->deleteLater();
}

void MyTvIfterface::openMarket(const QString &modelId, const QString &marketId)
{
    MLOG_DEBUG() << "model" << modelId << "package" << marketId;
    {
        MAppManager manager;
        // A package that can be opened directly needs no market page.
        if (manager.openTpa(marketId))
            return;
    }
    const QString url = MServiceConfig::url(MServiceConfig::WebSite,
                                            QStringLiteral("store/view/%1/%2.html?isass=1")
                                                .arg(MNetworkHelper::encodeValue(getLanguage()),
                                                     MNetworkHelper::encodeValue(marketId)));
    // With an owner that is not a widget the market becomes a window of its own at desktop size.
    auto *parent = qobject_cast<QWidget *>(m_owner.data());
    if (parent) {
        const QList<MMarketView *> old = parent->findChildren<MMarketView *>(QStringLiteral("app_store"),
                                                                              Qt::FindDirectChildrenOnly);
        for (MMarketView *view : old) {
            // Renamed at once so the new view is the only "app_store" from here on.
            view->setObjectName(QString());
            view->hide();
            view->deleteLater();
        }
    }
    TPADownloadManager *manager = TPADownloadManager::getInstance();
    auto *view = new MMarketView(parent);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->resize(parent ? parent->size() : mDesktopSize());
    view->setUrl(url);
    view->setObjectName(QStringLiteral("app_store"));
    view->show();
    manager->setMode(0);
    view->setDownloadManager(manager);
    view->initWidget();
}

void MyTvIfterface::openContView(const QString &viewType, const QString &url, int moduleId, const QString &picDir,
                                 int imageMode, QWidget *parent)
{
    m_contView = createContViewAbs(picDir, contLayoutTypeOf(viewType), parent);
    // No view could be made for this layout type, so there is nothing to load or show.
    if (!m_contView)
        return;
    m_contView->setImageMode(imageMode);
    m_contView->setModuleId(moduleId);
    m_contView->requestUrl(url, 0);
    const QSize area = parent ? parent->size() : mDesktopSize();
    // The view grows out of a single pixel in the middle: for a parent of 800 x 600, from (400,
    // 300).
    m_contView->openAnimation(QPoint(area.width() / 2, area.height() / 2), QSize(1, 1));
}

// Fetches the adverts of a model once and keeps them in m_adLists. An empty answer is not stored,
// so the next call asks again; model 616 is never asked for.
void MyTvIfterface::loadAdList(int modelId)
{
    if (modelId == 616)
        return;
    if (!m_adLists.value(modelId).isEmpty())
        return;
    const QString kind = modelId == 359 ? QStringLiteral("9") : QStringLiteral("5");
    // Model 359 with the language code "en" gives "ad/index/9/359/en.json"; any other model has 5
    // in place of the 9.
    const QString url = MServiceConfig::url(MServiceConfig::Market,
                                            QStringLiteral("ad/index/%1/%2/%3.json")
                                                .arg(kind, QString::number(modelId),
                                                     MNetworkHelper::encodeValue(getLanguage())));
    QPointer<MyTvIfterface> self(this);
    auto *getter = new MAdvertismentGetter(this);
    const QStringList adverts = getter->getAdvertisments(url, MTimeouts::effective(kAdvertTimeoutMs));
    // The facade may have gone during the fetch, and the getter, its child, with it; neither may
    // be touched then.
    if (!self)
        return;
    if (!adverts.isEmpty())
        m_adLists.insert(modelId, adverts);
    getter->deleteLater();
}

QStringList MyTvIfterface::getAdList(int modelId)
{
    QPointer<MyTvIfterface> self(this);
    loadAdList(modelId);
    return self ? m_adLists.value(modelId) : QStringList();
}

void MyTvIfterface::openWebLink(const QString &url, int modelId)
{
    // Blocks further taps until the caller sets it back after this returns.
    m_ready = false;
    QPointer<MyTvIfterface> self(this);
    getAdList(modelId);
    if (!self)
        return;
    // Without a web browser on the machine the pupil is told, once the busy sign has gone.
    MWebPageOpener::open(url, qobject_cast<QWidget *>(m_owner.data()), [this] { hideLoading(); });
}

void MyTvIfterface::refuseLink(const QString &url, bool closeBusySign)
{
    // A second tap while the notice shows is ignored like one while a page opens.
    m_ready = false;
    std::function<void()> beforeNotice;
    if (closeBusySign)
        beforeNotice = [this] { hideLoading(); };
    MWebPageOpener::refuse(url, qobject_cast<QWidget *>(m_owner.data()), beforeNotice);
}

void MyTvIfterface::openOnlineTpa(const QString &url, int modelId, const QString &id)
{
    m_ready = false;
    // The busy sign makes way for the download's own progress widget.
    hideLoading();
    QPointer<MyTvIfterface> self(this);
    const QStringList adverts = getAdList(modelId);
    if (!self)
        return;
    QPointer<MProgressWidget> overlay = new MProgressWidget(qobject_cast<QWidget *>(m_owner.data()));
    // Not a child of the owner: the owner may go while the download waits.
    QPointer<MOpenOnlineTPA> opener = new MOpenOnlineTPA(adverts, nullptr);
    opener->donwloadTPA(url, overlay);
    // The overlay is a child of the owner and may have been destroyed with it during the download;
    // the QPointer shows this.
    if (overlay) {
        overlay->hide();
        overlay->deleteLater();
    }
    // The package is opened only if the facade survived the wait; the opener is deleted either
    // way, and deleting null does nothing.
    if (self && opener)
        opener->openCachedTPA(5, id);
    delete opener;
}

void MyTvIfterface::playLocalAudio(const QString &path)
{
    if (!m_audioPlayer) {
        m_audioPlayer = EMediaPlayer::createMediaPlayer();
        connect(m_audioPlayer, &EMediaPlayer::mediaCompleted, this, &MyTvIfterface::mediaCompleted_slots);
    }
    // The same path again means pause or resume; another path stops the old sound and starts the
    // new one.
    if (path == m_audioPath) {
        m_audioPlayer->playOrPause();
        m_audioPlaying = !m_audioPlaying;
    } else {
        m_audioPlayer->stop();
        m_audioPlayer->play(path);
        m_audioPlaying = true;
    }
    m_audioPath = path;
}

void MyTvIfterface::playVideo(const QString &url, const QString &idAndLyrics)
{
    QString videoId = idAndLyrics;
    QString lyrics;
    if (idAndLyrics.contains(QLatin1Char('@'))) {
        videoId = idAndLyrics.section(QLatin1Char('@'), 0, 0);
        lyrics = idAndLyrics.section(QLatin1Char('@'), 1, 1);
    }
    if (!m_videoPlayer) {
        m_videoPlayer = new PcVideoPlayer(true, nullptr);
        m_videoPlayer->setWindowFlags(Qt::Window);
        connect(m_videoPlayer.data(), &PcVideoPlayer::close_signals, this, &MyTvIfterface::pcvideoClos_slots);
        m_videoPlayer->setDefDir(videoPictureFolder());
    }
    // Notes need a positive numeric id: for "abc" toLongLong() returns 0, and the film plays
    // without them.
    if (!videoId.isEmpty() && videoId.toLongLong() > 0)
        m_videoPlayer->setVideoNotesInfo(videoId, g_tarvelUid.value(), QString(), videoPictureFolder(),
                                         getLanguage());
    m_videoPlayer->show();
    m_videoPlayer->play(url, lyrics);
}

// --- subscription --------------------------------------------------------------------------

bool MyTvIfterface::subscribeCheck(const QString &url, int modelId, const QString &id)
{
    // The only way to get false, which lets playMedia() go on. For a subscription link the answer
    // is true even if the information could not be fetched, so the content stays closed.
    if (!isSubscribeLink(url, modelId))
        return false;
    showLoading(QString());
    // Only the part before the first "@" names the item; the rest belongs to the lyrics. An empty
    // item is sent as "0".
    const QString item = id.section(QLatin1Char('@'), 0, 0);
    QPointer<MyTvIfterface> self(this);
    auto *getter = new MGetSubscribeInfo(this);
    QString info;
    const int result = getter->getSubscribeInfo(info, getSubscribeUrl(modelId, item.isEmpty() ? QStringLiteral("0") : item));
    if (!self)
        return true;
    delete getter;
    hideLoading();
    if (result != MGetSubscribeInfo::Filled)
        return true;
    auto *dialog = new MPurchaseWidget(modelId, info, qobject_cast<QWidget *>(m_owner.data()));
    dialog->setObjectName(QStringLiteral("purchasewidget"));
    dialog->setStyleSheet(QStringLiteral("#purchasewidget{background:rgba(49, 49, 49, 200);}"));
    dialog->show();
    connect(dialog, &MPurchaseWidget::updateData, this, &MContentActions::updateData_signals, Qt::UniqueConnection);
    return true;
}

// --- slots ---------------------------------------------------------------------------------

void MyTvIfterface::requestPay_sltos(int requestCode, int resultCode, void *)
{
    MLOG_DEBUG() << "request" << requestCode << "result" << resultCode;
    // The result code is only logged: the data is refreshed after any purchase request, whatever
    // its outcome.
    if (requestCode == kPurchaseRequestCode)
        emit updateData_signals();
}

void MyTvIfterface::pcvideoClos_slots()
{
    // The player is still emitting its close signal, so it is deleted later; clearing the pointer
    // makes playVideo() build a new one.
    if (m_videoPlayer)
        m_videoPlayer->deleteLater();
    m_videoPlayer.clear();
}

void MyTvIfterface::loadingReturn_slots()
{
    emit loadingExit_signals();
}

void MyTvIfterface::mediaCompleted_slots()
{
    // Reset before the signal goes out, so that a listener playing the same path again starts it
    // from the beginning instead of toggling pause.
    m_audioPath.clear();
    m_audioPlaying = false;
    emit mediaCompleted_signals();
}

void MyTvIfterface::onTarvelLoginResult(int, int, void *)
{
    // The result codes are ignored and the id is read again; after a cancelled sign-in it is still
    // empty or "0", and no signal is sent.
    g_tarvelUid = getTarvelUid();
    if (isLogin()) {
        emit updateTvUid_signals(g_tarvelUid.value());
        emit updateData_signals();
    }
}
