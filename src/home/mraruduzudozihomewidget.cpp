/*
 * Builds the home screen, paints it, and keeps its tiles matched to the desktop size, theme and
 * language. The constructor measures the desktop, wires up the background duties and the managers
 * supplied by the registry, and leaves building the tiles to the first turn of the event loop.
 * Size, scale ratios and language live in the shared screen info, which painting, tile placement
 * and the opened pages read, so it has to be updated before any layout. A resize or a theme change
 * goes through the same tile pass, which finds each tile by its object name. The managers may be
 * absent, and then their connections are left out.
 */
#include "mraruduzudozihomewidget.h"

#include "downfilecontorl.h"
#include "mdeletefilethread.h"
#include "mglobal.h"
#include "mhomeduties.h"
#include "mhomelayout.h"
#include "mhomeregistry.h"
#include "mhometiles.h"
#include "mlog.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "mrelay.h"
#include "mscrollanimitem.h"
#include "mstartup.h"
#include "themepicture.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {
QSize &desktopOverride()
{
    // Default-constructed, so -1 x -1 and not valid: desktopSize() passes it over until a test
    // sets a size.
    static QSize size;
    return size;
}

// When the desktop last reported a new size (ms since the epoch; 0: never).
qint64 lastResizeTime = 0;

QString descriptionPath()
{
    // The parts are joined without a separator, so the theme root must end in a slash.
    return g_themePath.value() + QStringLiteral("themeconfig.ini");
}
} // namespace

void MRaruduZudoziHomewidget::setDesktopSizeOverride(const QSize &size)
{
    // The constructor and desktopResized() read this value; setting it later moves nothing until
    // the next desktopResized().
    desktopOverride() = size;
}

QSize MRaruduZudoziHomewidget::desktopSize()
{
    if (desktopOverride().isValid())
        return desktopOverride();
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the layout's own base size is used, which makes both ratios 1.0.
    return screen ? screen->geometry().size() : QSize(1200, 720);
}

MRaruduZudoziHomewidget::MRaruduZudoziHomewidget(QWidget *parent)
    : QWidget(parent)
    , m_screenInfo(new HomeScreenInfo)
{
    setAutoFillBackground(true);
    const QSize desktop = desktopSize();
    m_screenInfo->desktopWidth = desktop.width();
    m_screenInfo->desktopHeight = desktop.height();
    // Positions and sizes are designed for 1200 x 720 and multiplied by these ratios: a 1920 x
    // 1080 desktop gives 1.6 across and 1.5 down, so the two directions can scale differently.
    m_screenInfo->widthRatio = desktop.width() / 1200.0;
    m_screenInfo->heightRatio = desktop.height() / 720.0;

    MPlatformPlugin *platform = MPlatformPlugin::getInstance();
    MNotifier *notifier = platform->getNotifier();
    g_tarvelOpenid = platform->getSerialKey();
    // The open-id is the client's serial key: the log says only whether there is one.
    MLOG_DEBUG() << "open-id" << (g_tarvelOpenid.value().isEmpty() ? "none" : "<serial key>");

    // Must exist before readSettings() below, which goes straight to it.
    m_duties = new MHomeDuties(this);
    connect(m_duties, &MHomeDuties::settingsRead, this, [this] {
        m_backgroundPath = m_duties->backgroundPath();
        update();
    });
    connect(m_duties, &MHomeDuties::signedOut, this, [] {
        const auto &ask = MHomeRegistry::services().askForUser;
        if (ask)
            ask();
    });
    // The learning page is remembered before the notice appears, because closing the notice is
    // what ends that page, in onSubModuleExit(). The QPointer turns null if the page goes away
    // first.
    connect(m_duties, &MHomeDuties::limitReached, this, [this](const QString &text) {
        releaseNotice();
        m_pageOverLimit = m_learningPage;
        showNotice(text);
    });
    connect(m_duties, &MHomeDuties::questionListFetched, this, [](const QString &reply) {
        const auto &save = MHomeRegistry::services().saveQuestionMessages;
        if (save)
            save(reply);
    });
    readSettings();
    resize(m_screenInfo->desktopWidth, m_screenInfo->desktopHeight);

    // Has to come before createStoreDownloadManager(), which connects the store to m_appManager
    // only if that is already set.
    createPackageManagers();
    m_deleteThread = new MDeleteFileThread(this);
    // Session timer, the parental-limits thread (first after 10 s, then every 30 minutes) and
    // the questions-and-answers history after 800 ms.
    m_duties->start();
    connect(notifier, &MNotifier::languageChanged, this, &MRaruduZudoziHomewidget::onLanguageChanged);
    createQuestionManager();
    connect(notifier, &MNotifier::onActivityResult, this,
            &MRaruduZudoziHomewidget::onTarvelLoginResult, Qt::UniqueConnection);
    createResumableDownloads();
    // Runs from the event loop, after the constructor has finished. Until then tile() returns null
    // and callers have to cope with that.
    QTimer::singleShot(0, this, &MRaruduZudoziHomewidget::initIcon);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // Queued, so the layout work starts from the event loop and not inside the screen's own
        // signal.
        connect(screen, &QScreen::geometryChanged, this, [this] { redrawDesktop(0); },
                Qt::QueuedConnection);
    }
    createStoreDownloadManager();
}

// The members, the screen info among them, are destroyed before the QWidget base deletes the child
// objects, so a child must not use the screen info in its destructor.
MRaruduZudoziHomewidget::~MRaruduZudoziHomewidget() = default;

void MRaruduZudoziHomewidget::createPackageManagers()
{
    const auto &create = MHomeRegistry::services().createPackageManager;
    // Without a factory both manager pointers stay null; every later use checks them first.
    if (!create)
        return;
    MNotifier *notifier = MPlatformPlugin::getInstance()->getNotifier();
    m_appManager = create(this);
    if (m_appManager) {
        MRelay::connect(notifier, SIGNAL(packageRemoved(QString)), m_appManager,
                        SLOT(uninstallApk(QString)), Qt::UniqueConnection);
        MRelay::connect(notifier, SIGNAL(tpaDownloaded(QString,int,QString)), m_appManager,
                        SLOT(installTpa(QString,int,QString)), Qt::UniqueConnection);
        MRelay::connect(notifier, SIGNAL(marketApkInstalled(QString,QString,QString,QString)),
                        m_appManager, SLOT(configApk(QString,QString,QString,QString)),
                        Qt::UniqueConnection);
        MRelay::connect(notifier, SIGNAL(packageInstalled(QString,QString,QString)), m_appManager,
                        SLOT(apkInstalled(QString,QString,QString)));
    }
    // A second, separate manager that gets none of the notifier's package signals here. It is
    // connected to the gifts page when onItemClicked() creates one.
    m_giftAppManager = create(this);
}

// The process-wide manager of resumable downloads: its task file "downFile.ini" lives in the
// user folder, its downloads go to "music_kids" under the base path. Created here, before any
// later caller could decide otherwise, so unfinished downloads are taken up again at start.
void MRaruduZudoziHomewidget::createResumableDownloads()
{
    QString profiles;
    getKidsDataPath(profiles);
    // The doubled slash is harmless: cleanPath() below folds it. cleanPath() also drops the
    // trailing slash, which is why one is added again.
    const QString downloads = getSdcard_path() + QDir::separator() + QStringLiteral("/music_kids/");
    DownFileContorl::getInstance(profiles, QDir::cleanPath(downloads) + QLatin1Char('/'), this);
}

void MRaruduZudoziHomewidget::createQuestionManager()
{
    const auto &take = MHomeRegistry::services().questionManager;
    if (!take)
        return;
    // The manager reports changes in the number of unread messages, not totals;
    // onMessageNumChanged() adds them up.
    if (QObject *manager = take(this)) {
        MRelay::connect(manager, SIGNAL(newMessageNumChanged(int)), this,
                        SLOT(onMessageNumChanged(int)), Qt::UniqueConnection);
    }
}

void MRaruduZudoziHomewidget::createStoreDownloadManager()
{
    const auto &take = MHomeRegistry::services().storeDownloadManager;
    if (!take)
        return;
    QObject *manager = take(this);
    // Stored before the null check, so the screen info says plainly when there is no manager.
    m_screenInfo->downloadManager = manager;
    if (!manager)
        return;
    // The manager could be deleted within the 100 ms; the guard then skips the call. The timer
    // itself is dropped if the home screen goes first.
    QPointer<QObject> guard(manager);
    QTimer::singleShot(100, this, [guard] {
        if (guard)
            QMetaObject::invokeMethod(guard, "initDownloaHistoryList");
    });
    // The two sides are connected both ways: finished downloads and removal requests go to the
    // package manager, and its results come back so that the store can follow what is installed.
    if (m_appManager) {
        MRelay::connect(manager, SIGNAL(tpaDownloaded(QString,int,QString)), m_appManager,
                        SLOT(installTpa(QString,int,QString)), Qt::UniqueConnection);
        MRelay::connect(m_appManager, SIGNAL(tpaInstalled(QString,int)), manager,
                        SLOT(onTpaInstalled(QString,int)), Qt::UniqueConnection);
        MRelay::connect(m_appManager, SIGNAL(tpaUninstalled(QString)), manager,
                        SLOT(onTpaUninstalled(QString)), Qt::UniqueConnection);
        MRelay::connect(manager, SIGNAL(uninstallTPA(QString,int,QString)), m_appManager,
                        SLOT(uninstallTpa(QString,int,QString)), Qt::UniqueConnection);
    }
    MRelay::connect(manager, SIGNAL(openTPASignal(QString)), this, SLOT(openTPA(QString)),
                    Qt::UniqueConnection);
}

// ---- background duties -------------------------------------------------------------------

void MRaruduZudoziHomewidget::readSettings()
{
    m_duties->readSettings();
    // Copied here without an update(); the repaint comes from the settingsRead handler set up in
    // the constructor.
    m_backgroundPath = m_duties->backgroundPath();
}

void MRaruduZudoziHomewidget::checkSessinToken()
{
    m_duties->checkSessinToken();
}

void MRaruduZudoziHomewidget::addSecond()
{
    m_duties->addSecond();
}

void MRaruduZudoziHomewidget::initQuestionList()
{
    m_duties->initQuestionList();
}

void MRaruduZudoziHomewidget::onTarvelLoginResult(int, int, void *)
{
    // The arguments are ignored, so this runs for any activity result. The user id is taken over
    // first, so that the question list and the limits pass, due after 10 s, work with the new one;
    // without a registered source the old id stays.
    if (const auto &saved = MHomeRegistry::services().savedUserId)
        g_tarvelUid = saved();
    m_duties->initQuestionList();
    m_duties->scheduleParentMate(10000);
}

// ---- painting, language, badge -------------------------------------------------------------

void MRaruduZudoziHomewidget::paintEvent(QPaintEvent *)
{
    // The built-in background carries a motto: the screen language's form is painted.
    const QString wanted = languagePicture(m_backgroundPath);
    // The remembered path is the wanted one even when the fallback picture was loaded, so a theme
    // without a background is not tried again at every paint. Only when both pictures fail is
    // loading repeated on the next paint.
    if (m_loadedBackground != wanted || m_background.isNull()) {
        m_loadedBackground = wanted;
        if (!m_background.load(wanted))
            m_background.load(languagePicture(themePicture(QStringLiteral("image/homebackground.jpg"))));
    }
    if (m_background.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretched to the whole desktop size; the picture's proportions are not kept.
    painter.drawPixmap(QRect(0, 0, m_screenInfo->desktopWidth, m_screenInfo->desktopHeight),
                       m_background);
}

void MRaruduZudoziHomewidget::keyReleaseEvent(QKeyEvent *)
{
    // Key releases end here: nothing behind the home screen reacts to them.
}

void MRaruduZudoziHomewidget::onLanguageChanged(const QString &language)
{
    QFont font = QApplication::font();
    font.setFamily(QString());
    QApplication::setFont(font);
    MLOG_DEBUG() << language;

    // The client's translation and the toolkit's Chinese beside it, installed again.
    MStartup::installTranslator(QCoreApplication::instance());
    // The code is read back through the out parameter, not taken from the signal's argument.
    // loadTilePicture() uses it to choose the picture paths.
    QString code;
    getCurrentLanguage(code);
    m_screenInfo->language = code;
}

void MRaruduZudoziHomewidget::onMessageNumChanged(int count)
{
    // Two open conversations each report a read message: the count never goes below none.
    m_unreadMessages = qMax(0, m_unreadMessages + count);
    MScrollAnimItem *qaTile = tile(QStringLiteral("questionsanswers"));
    if (!qaTile)
        return;
    const HomeScreenInfo &info = *m_screenInfo;
    const int w = int(info.widthRatio * 35);
    const int h = int(info.heightRatio * 30);
    auto *label = qaTile->findChild<QLabel *>(QStringLiteral("num"));
    // The label is made on first need and found by its name afterwards. At ratios 1.6 and 1.5 it
    // is 56 x 45 pixels, in the tile's top right corner.
    if (!label) {
        label = new QLabel(qaTile);
        label->setObjectName(QStringLiteral("num"));
        label->resize(w, h);
        label->move(qaTile->width() - w, 0);
        // The label keeps the size it was created with, while the badge is drawn for the current
        // ratios; scaling fits one to the other after a resize.
        label->setScaledContents(true);
    }
    if (count < 1) {
        label->hide();
        return;
    }
    QPixmap badge(w, h);
    badge.fill(Qt::transparent);
    QPainter painter(&badge);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Qt::red));
    painter.drawEllipse(QRect(0, 0, w, h));
    QFont badgeFont = font();
    // Qt accepts only pixel sizes above 0, hence the lower bound for very small desktops.
    badgeFont.setPixelSize(qMax(1, int(info.widthRatio * 26)));
    painter.setFont(badgeFont);
    painter.setPen(Qt::white);
    painter.drawText(QRect(int(info.widthRatio * 2), int(info.heightRatio * 5),
                           int(info.widthRatio * 30), int(info.heightRatio * 20)),
                     Qt::AlignCenter, QString::number(m_unreadMessages));
    // The painter has to let go of the pixmap before the label takes it.
    painter.end();
    label->setPixmap(badge);
    label->show();
}

void MRaruduZudoziHomewidget::hideMessageBadge()
{
    if (MScrollAnimItem *qaTile = tile(QStringLiteral("questionsanswers"))) {
        if (auto *label = qaTile->findChild<QLabel *>(QStringLiteral("num")))
            label->hide();
    }
}

// ---- tiles -----------------------------------------------------------------------------------

MScrollAnimItem *MRaruduZudoziHomewidget::tile(const QString &key) const
{
    // Searches the tile layer's direct children only. A page may bear the same name as its tile,
    // as "questionsanswers" does, but pages are not children of the layer.
    return m_tileLayer ? m_tileLayer->findChild<MScrollAnimItem *>(key, Qt::FindDirectChildrenOnly)
                       : nullptr;
}

void MRaruduZudoziHomewidget::loadTilePicture(MScrollAnimItem *item, const QString &key)
{
    // A theme without a tile's picture (or without the language's) shows the built-in one.
    const QString language = m_screenInfo->language;
    // Tile pictures carry their captions: the screen language's form, else the theme's own.
    QPixmap picture(languagePicture(themePicture(MHomeLayout::tilePicturePath(QString(), key, language))));
    m_tilePictures.insert(key, picture);
    QPixmap pressed;
    if (!picture.isNull())
        pressed.load(languagePicture(themePicture(MHomeLayout::tilePressedPicturePath(QString(), key, language))));
    // A pressed picture counts only if it is exactly as large as the normal one, so a press never
    // changes the tile's size. Otherwise the entry is removed, or the previous theme's picture
    // would still appear on a press.
    if (pressed.size() == picture.size() && !pressed.isNull())
        m_pressedPictures.insert(key, pressed);
    else
        m_pressedPictures.remove(key);
    const int index = homeTileKeys().indexOf(key);
    // Rectangles are matched to tiles by position in homeTileKeys(), so the two lists must keep
    // the same order; a key beyond the list gets the default rectangle.
    const QRect rect = index >= 0 && index < MHomeLayout::tileRects().size()
            ? MHomeLayout::tileRects().at(index) : MHomeLayout::defaultTileRect();
    MHomeLayout::placeTile(item, picture, rect, *m_screenInfo);
}

void MRaruduZudoziHomewidget::onTilePressed()
{
    auto *item = qobject_cast<MScrollAnimItem *>(sender());
    // A tile without a pressed picture simply keeps its normal one. The object name set in
    // initIcon() is the lookup key.
    if (item && m_pressedPictures.contains(item->objectName()))
        item->setPixmap(m_pressedPictures.value(item->objectName()));
}

void MRaruduZudoziHomewidget::onTileReleased()
{
    auto *item = qobject_cast<MScrollAnimItem *>(sender());
    if (item && m_tilePictures.contains(item->objectName()))
        item->setPixmap(m_tilePictures.value(item->objectName()));
}

void MRaruduZudoziHomewidget::initIcon()
{
    if (m_tileLayer)
        return;   // the tiles are built once; later layouts only move them
    // The same decision readSettings() made, so a later re-read never moves the tiles' root.
    g_themePath = MHomeDuties::usableThemeRoot(g_themePath.value());
    // Read before the tiles are made, since loadTilePicture() places each one using the screen
    // info filled here.
    MHomeLayout::readDescription(descriptionPath(), *m_screenInfo);

    m_tileLayer = new QWidget(this);
    m_tileLayer->setObjectName(QStringLiteral("iconbg"));
    m_tileLayer->setAutoFillBackground(true);
    m_tileLayer->setGeometry(0, 0, m_screenInfo->desktopWidth, m_screenInfo->desktopHeight);
    QPalette layerPalette = palette();
    // The layer fills its own background, so a transparent brush is needed for the picture painted
    // by paintEvent() to show through.
    layerPalette.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::transparent));
    m_tileLayer->setPalette(layerPalette);
    m_tileLayer->show();

    for (const QString &key : homeTileKeys()) {
        auto *item = new MScrollAnimItem(m_tileLayer);
        // The name must be set before the tile is used: tile(), the press handlers and
        // onItemClicked() all identify a tile by it.
        item->setObjectName(key);
        loadTilePicture(item, key);
        connect(item, &MScrollAnimItem::clicked, this, &MRaruduZudoziHomewidget::onItemClicked);
        connect(item, &MScrollAnimItem::pressed, this, &MRaruduZudoziHomewidget::onTilePressed);
        connect(item, &MScrollAnimItem::releaseed, this, &MRaruduZudoziHomewidget::onTileReleased);
    }
    // Put below its siblings, so a page or notice that is already open stays on top.
    m_tileLayer->lower();
}

void MRaruduZudoziHomewidget::relayTiles(bool processEventsBetween)
{
    MHomeLayout::readDescription(descriptionPath(), *m_screenInfo);
    for (const QString &key : homeTileKeys()) {
        MScrollAnimItem *item = tile(key);
        if (!item)
            continue;
        loadTilePicture(item, key);
        // Keeps the screen responsive while a new theme's pictures load one by one. Other handlers
        // can run here, so each tile is looked up afresh and not held across rounds.
        if (processEventsBetween)
            QCoreApplication::processEvents();
    }
    update();
}

void MRaruduZudoziHomewidget::redrawDesktop(int)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The delay depends on the time since the previous report, so it must be worked out before
    // lastResizeTime is overwritten. Every report starts its own timer; earlier ones are not
    // cancelled.
    const int delay = MHomeLayout::relayoutDelay(lastResizeTime, now);
    QTimer::singleShot(delay, this, &MRaruduZudoziHomewidget::desktopResized);
    lastResizeTime = now;
}

void MRaruduZudoziHomewidget::desktopResized()
{
    // Lets events that are already waiting be handled before the size is read.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QSize desktop = desktopSize();
    // A 720 x 1200 report changes nothing at all, not even the screen info; a square desktop still
    // passes.
    if (desktop.width() < desktop.height())
        return;   // portrait: keep the landscape layout
    HomeScreenInfo &info = *m_screenInfo;
    info.desktopWidth = desktop.width();
    info.desktopHeight = desktop.height();
    info.widthRatio = info.desktopWidth / 1200.0;
    info.heightRatio = info.desktopHeight / 720.0;

    if (info.openingTile) {
        // Hide and show the open page (or the locked tile) so it lays itself out anew.
        if (QWidget *open = findChild<QWidget *>(info.openingTile->objectName())) {
            open->hide();
            open->show();
        }
    }
    // The window, this widget and the layer are resized before the tiles, which are then placed
    // with the new ratios.
    if (QWidget *window = parentWidget())
        window->resize(info.desktopWidth, info.desktopHeight);
    resize(info.desktopWidth, info.desktopHeight);
    if (m_tileLayer)
        m_tileLayer->resize(size());
    relayTiles(false);
}

void MRaruduZudoziHomewidget::setBackground(const QString &themeRoot)
{
    g_themePath = themeRoot;
    // The root must end in a slash here too. Only the path is changed: relayTiles() ends in
    // update(), and the next paint sees the new path and loads the picture.
    m_backgroundPath = themeRoot + QStringLiteral("image/homebackground.jpg");
    relayTiles(true);
}
