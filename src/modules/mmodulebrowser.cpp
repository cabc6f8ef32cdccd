/*
 * Runs a full-window browser page for one module, shaped by a BrowserProfile and a module id, and
 * moves it between its home, favourites, search and class layers. The constructor fixes size,
 * scale, language and category key before the top bar is built; later steps read those values.
 * Leaving is a chain: onClose undoes the innermost layer first, returnHome restores the home view,
 * and exitBrowser ends the page. A close asked for during loading sets stopRequested and
 * closePending and is resumed by finishPendingClose. Pictures arrive through one thread object
 * that stopPictures and reconnectPictures detach and attach around each rebuild.
 */
#include "mmodulebrowser.h"

#include "mcategoryids.h"
#include "mdatabasemanager.h"
#include "mdialogwidget.h"
#include "mglobal.h"
#include "mhomeregistry.h"
#include "mjsondownandanalysis.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mnotifier.h"
#include "mpicturecache.h"
#include "mpicturegetthread.h"
#include "mplatformplugin.h"
#include "mappmanager.h"
#include "mchooseschoolwidget.h"
#include "mregionpage.h"
#include "mscreensize.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "msigneduser.h"
#include "mvscrollwidget.h"
#include "themepicture.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmapCache>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTimer>

namespace {
// One value for the whole process: each browser's constructor rewrites it from its own height, and
// fontSizeText and browserTextSize read whatever was set last.
int g_browserTextSize = 22;
// An empty size and a scale of 0 mean that no override is set; the constructor then takes the
// desktop size and the scale derived from the DPI.
QSize g_screenOverride;
double g_scaleOverride = 0;

// The map lives inside the function so that it is built on first use: a registration made during
// static initialisation already finds it ready.
QMap<QString, MModuleBrowser::PageFactory> &topPages()
{
    static QMap<QString, MModuleBrowser::PageFactory> pages;
    return pages;
}
} // namespace

QString fontSizeText(int delta)
{
    return QString::number(g_browserTextSize + delta);
}

// The smaller axis decides, relative to 160 dpi, and extremes are damped. 240 dpi gives 1.5, of
// which the excess counts a fifth: 1 + 0.5 * 0.2 = 1.1. 80 dpi gives 0.5, raised by a fifth of
// what it lacks to 1: 0.5 + 0.5 * 0.2 = 0.6. Values from 0.6 to 1 pass unchanged.
double MModuleBrowser::scaleFromDpi(double dpiX, double dpiY)
{
    double s = qMin(dpiX / 160.0, dpiY / 160.0);
    if (s > 1)
        s = 1 + (s - 1) * 0.2;
    if (s < 0.6)
        s = s + (1 - s) * 0.2;
    return s;
}

// 22 pixels at a height of 720, in proportion otherwise, cut to a whole number and capped at 25: a
// height of 600 gives 18 (from 18.3), and 1080 would give 33 but stays at 25.
int MModuleBrowser::textSizeForHeight(int height)
{
    return qMin(25, int(height / 720.0 * 22));
}

int MModuleBrowser::browserTextSize()
{
    return g_browserTextSize;
}

void MModuleBrowser::setScreenOverride(const QSize &size, double scale)
{
    g_screenOverride = size;
    g_scaleOverride = scale;
}

// A second registration under the same object name replaces the first.
void MModuleBrowser::registerTopPage(const QString &objectName, PageFactory factory)
{
    topPages().insert(objectName, std::move(factory));
}

// An unknown name yields a default-constructed factory, so the caller has to test the result
// before calling it.
MModuleBrowser::PageFactory MModuleBrowser::topPageFactory(const QString &objectName)
{
    return topPages().value(objectName);
}

QString MModuleBrowser::themeImage(const QString &file)
{
    return themePicture(QStringLiteral("image/") + file);
}

// Scaling is done once per picture path, size and mode, and shared through the process-wide pixmap
// cache. All of them are in the key, so a different theme path or tile size never picks up the
// wrong picture. The cache may drop entries at any time; the tile is then scaled again.
QPixmap MModuleBrowser::tileBackground(const QString &file, const QSize &size, Qt::TransformationMode mode)
{
    const QString key = QStringLiteral("browsertile:%1:%2x%3:%4")
                            .arg(themeImage(file))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(int(mode));
    QPixmap scaled;
    if (!QPixmapCache::find(key, &scaled)) {
        scaled = QPixmap(themeImage(file)).scaled(size, Qt::IgnoreAspectRatio, mode);
        QPixmapCache::insert(key, scaled);
    }
    return scaled;
}

// The pattern needs two place markers: the first is emptied, the second takes languageCode. Call
// it after the constructor has set languageCode, or the second is emptied as well.
QString MModuleBrowser::langImage(const QString &pattern) const
{
    // The buttons' pictures carry their captions: the form of the language on screen.
    return languagePicture(themePicture(pattern.arg(QString(), languageCode)));
}

MModuleBrowser::MModuleBrowser(const BrowserProfile &profile, int moduleId, const QString &objectName,
                               QWidget *parent)
    : QWidget(parent)
    , profile(profile)
    , moduleId(moduleId)
{
    activateWindow();
    setObjectName(objectName);

    screenInfo = new ScreenInfo;
    const QSize desktop = g_screenOverride.isEmpty() ? mDesktopSize() : g_screenOverride;
    screenInfo->screenWidth = desktop.width();
    screenInfo->screenHeight = desktop.height();
    screenWidth = desktop.width();
    screenHeight = desktop.height();
    resize(desktop);
    setAutoFillBackground(true);

    // Both axes share one scale, so tiles and pictures keep their proportions.
    const double s = g_scaleOverride > 0 ? g_scaleOverride : scaleFromDpi(logicalDpiX(), logicalDpiY());
    scaleX = scaleY = s;
    MLOG_DEBUG() << profile.logName << logicalDpiX() << logicalDpiY();
    MLOG_DEBUG() << profile.logName << scaleX << scaleY;

    jsonLoader = new MJsonDownAndAnalysis(this);
    setFocus(Qt::ActiveWindowFocusReason);

    static const QMap<int, QString> names = {
        {47, "mycourse"}, {112, "onlinecourse"}, {197, "navigate"}, {616, "onlinetest"},
        {653, "mycourse"}, {654, "myclass"}, {738, "mycourse"}, {4057, "onlineeducation"}};
    // An id that is not in the table leaves moduleName empty.
    moduleName = names.value(moduleId);
    tagId = profile.rootTag(moduleId);

    // The star pictures are shown at half their height times the scale: one 60 pixels high at
    // scale 1.1 becomes int(30 * 1.1) = 33. A picture that failed to load stays null and is not
    // scaled.
    for (QPixmap *star : {&starPixmap, &starSelectedPixmap}) {
        star->load(themePicture(star == &starPixmap ? QStringLiteral("other/public/stars.png")
                                                    : QStringLiteral("other/public/starsSel.png")));
        if (!star->isNull())
            *star = star->scaledToHeight(int((star->height() / 2) * s), Qt::SmoothTransformation);
    }

    database = new MDatabaseManager(this);
    appManager = new MAppManager(this);
    deleteAnimationGroup = new QParallelAnimationGroup(this);
    if (MNotifier *notifier = MPlatformPlugin::getInstance()->getNotifier())
        connect(notifier, &MNotifier::packageRemoved, this, &MModuleBrowser::delApk, Qt::UniqueConnection);

    getLanguageCode(languageCode, MPlatformPlugin::getInstance()->getLanguage());
    languageCode2 = languageCode;
    getLanguageName(languageName);
    QString locale;
    getLocaleName(locale);
    QMap<QString, QString> ids;
    getLocalizedCategoryIds(moduleId, ids);
    localizedCategoryId = ids.value(locale);
    // Without a localized category for this locale the profile supplies the key. With MCityClass,
    // module 738 gives 738 & 0xff = 226, the single character with that code. jsonCacheDir is
    // filled from a localized id alone, so it is left as it was in the fallback case.
    categoryKey = localizedCategoryId.isEmpty() ? profile.categoryFallback(moduleId) : localizedCategoryId;
    if (!localizedCategoryId.isEmpty())
        getModuleJsonPath(localizedCategoryId, jsonCacheDir);

    tagIdText = QString::number(tagId);
    pictureThread = new MPictureGetThread(this);
    // Has to follow the creation of pictureThread, which is the sender being connected.
    reconnectPictures();

    initTopBar();
    g_browserTextSize = textSizeForHeight(height());
}

// Deletes the records the page owns. A record may stand in just one of these lists, or it would be
// deleted twice. pageCache and classItems are not walked, because they hold pointers to records
// and do not own them.
MModuleBrowser::~MModuleBrowser()
{
    delete screenInfo;
    for (QList<ItemDataObj *> *list : {&ownedList, &localRecords, &favouriteRecords, &searchRecords,
                                        &tagList, &classTags}) {
        qDeleteAll(*list);
        list->clear();
    }
    for (auto &list : subTagLists)
        qDeleteAll(list);
}

// May be called any number of times: the unique connection keeps a picture from being delivered
// twice.
void MModuleBrowser::reconnectPictures()
{
    connect(pictureThread, &MPictureGetThread::getAPicture, this, &MModuleBrowser::itemDrawPicture,
            Qt::UniqueConnection);
}

// Forgets who waits for pictures, then stops and detaches the thread. A caller that goes on
// showing tiles must call reconnectPictures afterwards, otherwise no later picture reaches
// itemDrawPicture.
void MModuleBrowser::stopPictures()
{
    pictureTargets.clear();
    if (!pictureThread)
        return;
    pictureThread->stop();
    disconnect(pictureThread, &MPictureGetThread::getAPicture, this, &MModuleBrowser::itemDrawPicture);
}

void MModuleBrowser::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), QPixmap(themeImage(QStringLiteral("background_pages.jpg"))));
}

// The flag and the button change at once, while the panel slides up for 250 ms; a second press
// during the slide therefore does not start another one. Without a scrollBackground there is
// nothing to slide and no panel is deleted.
void MModuleBrowser::closePanelAnimated(bool deletePanelAtEnd)
{
    categoryPanelOpen = false;
    if (categoryButton)
        categoryButton->setPixmap(themeImage(QStringLiteral("category_button.png")));
    if (!scrollBackground)
        return;
    auto *animation = new QPropertyAnimation(scrollBackground, "pos", this);
    animation->setDuration(250);
    animation->setStartValue(QPoint(0, S(146)));
    animation->setEndValue(QPoint(0, S(-30)));
    // The panel is remembered on its own because onClose clears categoryPanel right after starting
    // the slide. If the widget is deleted before the slide ends, the guarded pointer turns null
    // and delSecondTag is not called.
    QPointer<QWidget> panel = categoryPanel;
    connect(animation, &QPropertyAnimation::finished, this, [this, panel, deletePanelAtEnd] {
        if (auto *cover = findChild<QWidget *>(QStringLiteral("shadowcover")))
            cover->hide();
        if (auto *arrow = findChild<QLabel *>(QStringLiteral("arrowlabel")))
            arrow->hide();
        if (deletePanelAtEnd && panel)
            delSecondTag();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MModuleBrowser::mousePressEvent(QMouseEvent *)
{
    if (categoryPanelOpen)
        closePanelAnimated(true);
}

// Presses are swallowed so that they do not travel on to the parent widget; the page acts on the
// release.
void MModuleBrowser::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

void MModuleBrowser::keyReleaseEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Close:
        onClose();
        break;
    case Qt::Key_Enter:
        if (searchShown)
            gotoSearch();
        break;
    default:
        break;
    }
}

void MModuleBrowser::timeOut()
{
    if (jsonLoader)
        jsonLoader->timeout();
}

// Has a side effect: when it returns false the notice is already on screen, so callers simply give
// up.
bool MModuleBrowser::checkNetwork()
{
    if (MPlatformPlugin::getInstance()->isNetworkConnected())
        return true;
    showNetworkDialog();
    return false;
}

// The notice over the browser that the network is away (it follows a language change itself).
void MModuleBrowser::showNetworkDialog()
{
    // An earlier notice is hidden now and deleted from the event loop, so at most one is visible
    // however often the check fails.
    if (networkDialog) {
        networkDialog->hide();
        networkDialog->deleteLater();
    }
    networkDialog = new MDialogWidget(tr("Please check your network!"), this);
    networkDialog->setTextSource("MModuleBrowser", QStringLiteral(QT_TR_NOOP("Please check your network!")));
    networkDialog->setAutoFillBackground(true);
    QPalette palette = networkDialog->palette();
    palette.setBrush(QPalette::Window, QColor(100, 100, 100, 100));
    networkDialog->setPalette(palette);
    connect(networkDialog.data(), &MDialogWidget::closeSignal, this, &MModuleBrowser::subModuleExit);
    networkDialog->show();
    networkDialog->raise();
}

void MModuleBrowser::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// Labels are found by object name, so a label created elsewhere is translated again here if it
// carries one of these names. Text passed through addEmptyText needs "searchempty" or
// "localempty".
void MModuleBrowser::retranslate()
{
    writeCityLabel();
    writeClassBarLabel();
    for (QLabel *text : findChildren<QLabel *>(QStringLiteral("loadingtext")))
        text->setText(tr("Loading..."));
    for (QLabel *text : findChildren<QLabel *>(QStringLiteral("foldertext")))
        text->setText(tr("folder"));
    if (searchEdit)
        searchEdit->setPlaceholderText(tr("Type a word to search"));
    for (const char *name : {"searchempty", "localempty"}) {
        for (QLabel *text : findChildren<QLabel *>(QLatin1String(name)))
            text->setText(tr("Nothing here yet"));
    }
}

QLabel *MModuleBrowser::addEmptyText(QWidget *content, const QString &objectName)
{
    auto *empty = new QLabel(tr("Nothing here yet"), content);
    empty->setObjectName(objectName);
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(QStringLiteral("QLabel{font-size:%1px;}").arg(fontSizeText(6)));
    QFont font = empty->font();
    // The style sheet's size is not yet in the label's font, so the same size is set on a copy to
    // measure with. This number and the one in the style sheet must stay equal.
    font.setPixelSize(browserTextSize() + 6);
    const int w = width() / 4 * 3;
    const int h = QFontMetrics(font).lineSpacing() * 4;
    // Centred, four lines high, starting half its height down: a line spacing of 30 gives h = 120
    // and y = 60, so the content must be at least 180 high. QRect::bottom() is y + h - 1, hence
    // the + 1 below.
    empty->setGeometry((content->width() - w) / 2, h / 2, w, h);
    // A grid's content may be shorter than the text (one row of a small screen).
    if (content->height() < empty->geometry().bottom() + 1)
        content->resize(content->width(), empty->geometry().bottom() + 1);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    empty->show();
    return empty;
}

// Runs from the notice's own closeSignal, so the dialog is not deleted directly but through
// deleteLater. The focus then returns to the page so that it receives the keys again.
void MModuleBrowser::subModuleExit(int)
{
    if (networkDialog) {
        networkDialog->hide();
        networkDialog->close();
        networkDialog->deleteLater();
        networkDialog = nullptr;
    }
    setFocus(Qt::ActiveWindowFocusReason);
}

// An empty id and "0" both count as signed out. The saved id is tried first; failing that, the
// user is asked and false is returned, with the answer arriving later in onTarvelLoginResult. Both
// services are optional and tested before use.
bool MModuleBrowser::checkSignedIn()
{
    auto signedIn = [] { return !g_tarvelUid.isEmpty() && QString(g_tarvelUid) != QLatin1String("0"); };
    if (!signedIn()) {
        const auto &services = MHomeRegistry::services();
        if (services.savedUserId)
            g_tarvelUid = services.savedUserId();
    }
    if (signedIn())
        return true;
    if (MNotifier *notifier = MPlatformPlugin::getInstance()->getNotifier())
        connect(notifier, &MNotifier::onActivityResult, this, &MModuleBrowser::onTarvelLoginResult,
                Qt::UniqueConnection);
    const auto &services = MHomeRegistry::services();
    if (services.askForUser)
        services.askForUser();
    return false;
}

void MModuleBrowser::onTarvelLoginResult(int requestCode, int resultCode, void *)
{
    // Modules other than 197 do not rebuild themselves here after a sign-in.
    if (requestCode != 1 || resultCode != 2 || moduleId != 197)
        return;
    stopPictures();
    if (!checkNetwork())
        return;
    if (tagToolBar)
        tagToolBar->show();
    if (itemScroll)
        itemScroll->show();
    reconnectPictures();
    initWebItemWidget();
}

MRegionPage *MModuleBrowser::chooser() const
{
    return findChild<MRegionPage *>(QStringLiteral("shoolwidget"), Qt::FindDirectChildrenOnly);
}

// Returns true once the chooser is taken down and false while it stays. A MChooseSchoolWidget
// closed from outside the tags decides through onExit; in the other cases a chooser that is
// loading has its request stopped first, and a further close is needed to dismiss it.
bool MModuleBrowser::dismissChooser(MRegionPage *school, bool fromTag)
{
    if (auto *choose = qobject_cast<MChooseSchoolWidget *>(school); choose && !fromTag) {
        if (!choose->onExit())
            return false;
    } else if (school->isLoading()) {
        // The chooser stops its own request and stays.
        QMetaObject::invokeMethod(school, "timeout", Qt::DirectConnection);
        return false;
    }
    school->hide();
    school->deleteLater();
    // deleteLater leaves the widget a child for a while; without its name chooser() no longer
    // finds it, so a new one can be told apart.
    school->setObjectName(QString());
    return true;
}

// One call undoes one layer. An open chooser comes first; then module 4057 goes from favourites or
// search to home, from an open category panel to the items, from the items to the class layer, and
// from there out. Other modules go home first and then out.
void MModuleBrowser::onClose()
{
    if (isBuildingPage)
        return;
    if (MRegionPage *school = chooser()) {
        dismissChooser(school, false);
        return;
    }
    emit timeOutSignal();
    timeOut();
    if (moduleId == 4057) {
        if (!homeShown) {
            if (favouritesShown || searchShown)
                returnHome();
            else
                exitBrowser();
        } else if (classLayerShown) {
            exitBrowser();
        } else if (categoryPanelOpen) {
            closePanelAnimated(true);
            categoryPanel = nullptr;
            setFocus(Qt::OtherFocusReason);
        } else {
            stopRequested = true;
            closePending = true;
            timeOut();
            stopPictures();
            // While loading, the flags set above stay up: finishPendingClose later enters
            // exitBrowser, which for 4057 in the item layer leads to backToClassLayer rather than
            // closing the page.
            if (isLoading || !itemScroll)
                return;
            backToClassLayer();
        }
        return;
    }
    if (homeShown)
        exitBrowser();
    else
        returnHome();
}

void MModuleBrowser::backToClassLayer()
{
    categoryPanelOpen = false;
    qDeleteAll(tagList);
    tagList.clear();
    for (auto &list : subTagLists)
        qDeleteAll(list);
    subTagLists.clear();
    if (itemScroll)
        itemScroll->hide();
    for (QWidget *w : {static_cast<QWidget *>(tagToolBar.data()), static_cast<QWidget *>(categoryButton.data()),
                       categoryPanel.data()}) {
        if (w) {
            w->hide();
            w->deleteLater();
        }
    }
    // The widgets survive until the event loop deletes them, so the pointers are cleared now to
    // keep other methods from using them.
    tagToolBar = nullptr;
    categoryButton = nullptr;
    categoryPanel = nullptr;
    for (const char *name : {"gotofavorite", "newData", "rankData", "gotoSearch"}) {
        if (auto *w = findChild<QWidget *>(QLatin1String(name)))
            w->hide();
    }
    if (addFavouriteButton)
        addFavouriteButton->hide();
    if (scrollBackground) {
        if (auto *w = scrollBackground->findChild<QWidget *>(QStringLiteral("webItemWidget")))
            w->hide();
        if (auto *w = scrollBackground->findChild<QWidget *>(QStringLiteral("webClassWidget")))
            w->show();
    }
    if (classScroll)
        classScroll->show();
    classLayerShown = true;
    // The stop is complete; left set, closePending would make the next finishPendingClose leave
    // the class layer too.
    stopRequested = false;
    closePending = false;
}

// May run twice for one close: during loading it raises the flags, stops the requests and returns,
// and the call from finishPendingClose does the rest.
void MModuleBrowser::exitBrowser()
{
    stopRequested = true;
    closePending = true;
    timeOut();
    // The picture runnables on the global pool are told to stop through timeOutSignal and
    // deliver to nobody once the page is gone; the GUI thread does not wait for them.
    stopPictures();
    if (isLoading)
        return;
    if (moduleId == 4057 && !classLayerShown) {
        // With no item view there is no layer to go back from, so the close request is withdrawn
        // and the page stays open.
        if (!itemScroll) {
            stopRequested = false;
            closePending = false;
            return;
        }
        backToClassLayer();
        return;
    }
    for (const char *name : {"wrongQsWid", "toprankWid"}) {
        // Called by name, so this code needs no knowledge of the pages' classes; stopDownload must
        // be a slot or invokable there.
        if (QWidget *page = findChild<QWidget *>(QLatin1String(name)))
            QMetaObject::invokeMethod(page, "stopDownload");
    }
    const QStringList files = MPictureCache::clearPictureCache(getSdcard_path() + QStringLiteral("/data/tarvel/doruv3/"));
    if (!files.isEmpty())
        emit removeCachePath(files);
    close();
    emit closeSignal(0);
}

// Does nothing unless a close was postponed. isLoading must already be false when it is called, or
// exitBrowser merely postpones the close again.
void MModuleBrowser::finishPendingClose()
{
    if (!closePending)
        return;
    exitBrowser();
}

void MModuleBrowser::returnHome()
{
    hideTopPages();
    resetViewButtons();
    // Kinds 0 and 1 are the home views set just below, so going back from one of them means
    // leaving the page.
    if (screenInfo->pageKind == 0 || screenInfo->pageKind == 1) {
        onClose();
        return;
    }
    screenInfo->pageKind = moduleId == profile.localModule ? 0 : 1;
    if (moduleId == 654 && !subscribedShown)
        return;
    homeShown = true;
    navigateShown = favouritesShown = searchShown = false;
    if (appDeleteMode)
        showDelAppIcon();
    if (addFavouriteMode)
        showAddFavIcon();
    if (favouriteDeleteMode)
        showDelFavIcon();
    leaveSideViews();
    if (auto *w = findChild<QWidget *>(QStringLiteral("gotoSearch")))
        w->show();
    if (moduleId == profile.localModule) {
        if (deleteAppsButton)
            deleteAppsButton->show();
        if (auto *w = findChild<MVScrollWidget *>(QStringLiteral("mycourse")))
            w->show();
    } else if (moduleId == 4057) {
        if (classLayerShown) {
            // homeShown was set above, so onClose takes its class layer branch and exits the
            // browser.
            onClose();
        } else {
            if (tagToolBar)
                tagToolBar->show();
            screenInfo->order.clear();
            initWebItemWidget();
        }
    } else if (moduleId == 654) {
        subscribedShown = false;
        builtItemCount = 0;
        tileCount = 0;
        refreshClassWeb();
    } else {
        if (tagToolBar)
            tagToolBar->show();
        screenInfo->order.clear();
        initWebItemWidget();
        if (auto *w = findChild<MVScrollWidget *>(QStringLiteral("localscroll")))
            w->hide();
    }
}

// The pages are hidden and kept, since exitBrowser looks them up by the same names to stop their
// downloads.
void MModuleBrowser::hideTopPages()
{
    for (const char *name : {"wrongQsWid", "toprankWid"}) {
        if (QWidget *page = findChild<QWidget *>(QLatin1String(name))) {
            page->hide();
            page->lower();
        }
    }
}

void MModuleBrowser::leaveSideViews()
{
    for (QWidget *w : {static_cast<QWidget *>(favouriteScroll.data()), static_cast<QWidget *>(deleteFavouritesButton.data()),
                       static_cast<QWidget *>(searchScroll.data())}) {
        if (w)
            w->hide();
    }
    MPlatformPlugin::getInstance()->hideKeyboard();
    if (auto *w = findChild<QLabel *>(QStringLiteral("searchlab")))
        w->hide();
    if (addFavouriteButton)
        addFavouriteButton->show();
}

void MModuleBrowser::reLoadData()
{
    for (auto it = pageCache.begin(); it != pageCache.end();) {
        if (it.key().contains(QLatin1String("tagapp"))) {
            MLOG_DEBUG() << MNetworkHelper::logSafeUrl(it.key());
            for (ItemDataObj *record : it.value()) {
                // A cached record is also listed in ownedList, and possibly in classItems; it must
                // leave both before it is deleted, or the destructor would delete it a second
                // time.
                ownedList.removeAll(record);
                classItems.removeAll(record);
                delete record;
            }
            // erase returns the following entry, so the iterator is advanced in the other branch
            // alone.
            it = pageCache.erase(it);
        } else {
            ++it;
        }
    }
    stopPictures();
    classItems.clear();
    reconnectPictures();
    initWebItemWidget();
}

void MModuleBrowser::subscribeRefresh_slots()
{
    stopPictures();
    reconnectPictures();
    if (homeShown) {
        // Drops the cached pages so that the home view is built anew. The records themselves are
        // not deleted here; those in ownedList live until the browser is destroyed.
        pageCache.clear();
        initWebItemWidget();
    } else if (searchShown) {
        gotoSearch();
    }
}

void MModuleBrowser::recDrawPicture(const QString &, const QByteArray &)
{
}
