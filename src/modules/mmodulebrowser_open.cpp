// What a tap on a tile of a module browser does: by the view shown, the marking and delete modes,
// the module and the item's link it starts an installed package, streams an online package,
// opens a web page or a detail window, removes the item or marks it as a favourite. Also the
// step that takes a tile out of a grid.

#include "mmodulebrowser.h"

#include "appsdeswid.h"
#include "madvertismentgetter.h"
#include "mappmanager.h"
#include "mcontentactions.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mopenonlinetpa.h"
#include "mpackagefolders.h"
#include "mplatformplugin.h"
#include "mprogresswidget.h"
#include "mscrollitem.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "mvscrollwidget.h"
#include "mwebpageopener.h"
#include "mymessagebox.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSqlQuery>

#include <memory>

namespace {
const QString kSubscribeLink = QStringLiteral("redirect:subscribe");
// A link containing this text is not taken for a plain package folder in localFolderOf.
const QString kSeparator = QStringLiteral("?@?");
const int kAdvertTimeoutMs = 6000;

// One table shared by all browsers. It is created on first use, so an opener can be registered
// during static initialisation, whatever the order of the source files.
QMap<QString, MModuleBrowser::DetailOpener> &detailOpeners()
{
    static QMap<QString, MModuleBrowser::DetailOpener> openers;
    return openers;
}

QString nowMs()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch());
}
} // namespace

// A second registration for the same kind replaces the first, and an empty opener removes the
// entry.
void MModuleBrowser::registerDetailOpener(const QString &kind, DetailOpener opener)
{
    if (opener)
        detailOpeners().insert(kind, std::move(opener));
    else
        detailOpeners().remove(kind);
}

// An unknown kind gives an empty opener, which the caller must test before calling. The result is
// a copy, so it stays usable if the table changes during the call.
MModuleBrowser::DetailOpener MModuleBrowser::detailOpener(const QString &kind)
{
    return detailOpeners().value(kind);
}

// Sends the tap to the handler of the view shown. It works only as a slot, because the tile comes
// from sender(). The order of the tests matters: the home view of the local module has to be
// recognised before the general home view.
void MModuleBrowser::itemClicked()
{
    auto *tile = qobject_cast<MScrollItem *>(sender());
    if (!tile)
        return;
    currentItem = tile;
    if (navigateShown)
        tapNavigateItem(tile);
    else if (homeShown && moduleId == profile.localModule)
        tapLocalItem(tile);
    else if (homeShown)
        tapOnlineItem(tile);
    else if (favouritesShown)
        tapFavouriteItem(tile);
    else if (searchShown)
        tapSearchItem(tile);
}

void MModuleBrowser::tapNavigateItem(MScrollItem *tile)
{
    if (moduleId != 197)
        return;
    if (ItemDataObj *item = localRecordByTile.value(tile))
        openInBrowser(item->link);
}

// The modes are tested in the order delete, favourite, start. Outside both modes only a package
// reacts; a tap on an application or a recommendation does nothing.
void MModuleBrowser::tapLocalItem(MScrollItem *tile)
{
    ItemDataObj *item = localRecordByTile.value(tile);
    if (!item)
        return;
    if (appDeleteMode) {
        if (addFavouriteMode)
            return;
        if (item->link.endsWith(QLatin1String("tpa"))) {
            MPlatformPlugin *platform = MPlatformPlugin::getInstance();
            platform->showProgressDialog(QString(), nullptr);
            // The row is packed as title, link, link, so the folder fills both field 1 and field
            // 2.
            pendingTpaEntry = MDatabaseManager::packRow({item->title, item->link, item->link});
            const bool removed = appManager->uninstallTpa(pendingTpaEntry, moduleId, QString(g_tarvelUid));
            // The progress dialog closes before the result is looked at, so it does not stay up
            // behind the failure message.
            platform->dismissProgressDialog();
            // The tile leaves only with its row and files; otherwise it stays and says so.
            if (!removed) {
                tellNotRemoved();
                return;
            }
            removeLocalTile(tile);
            localRecords.removeAll(item);
            delete item;
            showLocalEmptyText();
        } else if (item->link.endsWith(QLatin1String("apk"))) {
            // The tile stays until the platform reports the package as removed (delApk).
            currentRecord = item;
            // The whole row is remembered, because delApk accepts a report only if this entry ends
            // in ".apk" and contains the reported package.
            pendingApkEntry = item->link;
            appManager->uninstallApk(pendingApkEntry, moduleId, QString(g_tarvelUid));
        }
        // Removing the last tile also removes its mark, which ends delete mode. After an
        // application tap the lists are still unchanged, and delApk repeats this test later.
        if (deleteMarks.isEmpty())
            appDeleteMode = false;
        return;
    }
    if (addFavouriteMode) {
        // The mark changes only after the database row has, so the tile does not show a favourite
        // that was not saved.
        if (!setLocalFavourite(item, true))
            return;
        if (QLabel *mark = markOf(tile, -1))
            mark->setPixmap(QPixmap(themeImage(QStringLiteral("selected_favourite.png"))));
        return;
    }
    if (item->link.endsWith(QLatin1String("tpa")))
        startLocalPackage(item->link);
}

// Opens an online item or marks it as a favourite, then notes the visit. The network is checked
// first, so without it even marking is refused.
void MModuleBrowser::tapOnlineItem(MScrollItem *tile)
{
    if (!checkNetwork())
        return;
    ItemDataObj *item = recordByTile.value(tile);
    if (!item)
        return;
    if (addFavouriteMode) {
        markOnlineFavourite(tile, classItems.indexOf(item), item);
        return;
    }
    // Opening an item can run other code for a while, and the browser may be gone afterwards. No
    // member may be used after the call until this pointer has been checked.
    QPointer<MModuleBrowser> self(this);
    if (moduleId == 197 && item->link == kSubscribeLink) {
        // The platform browser cannot open this link: the content facade checks the
        // subscription and offers the purchase.
        if (checkSignedIn()) {
            if (MContentActions *actions = MContentActions::shared(this))
                actions->playMedia(item->link, moduleId, item->id);
            else
                showNotBuilt(tr("Subscriptions"));
        }
    } else if (moduleId == 197) {
        openInBrowser(item->link);
    } else {
        openItemDetail(item);
    }
    // The tile still being in the map shows that the grid was not rebuilt meanwhile and that its
    // record is still there to be read.
    if (self && recordByTile.contains(tile))
        recordOnlineHistory(item);
}

// Handles both the local and the online favourites. In delete mode the stored mark goes first, and
// the tile, map entry and record follow only if that succeeded.
void MModuleBrowser::tapFavouriteItem(QWidget *tile)
{
    ItemDataObj *item = favouriteRecordByTile.value(tile);
    if (!item)
        return;
    if (favouriteDeleteMode) {
        const bool removed = moduleId == profile.localModule ? setLocalFavourite(item, false)
                                                             : removeOnlineFavourite(item);
        if (!removed) {
            tellNotRemoved();
            return;
        }
        // The record is deleted last, after the map and the list have let go of it. Unlike the
        // local grid, the record leaves here although the item itself stays installed or online.
        removeItemTile(favouriteTiles, tile, favouriteScroll);
        favouriteRecordByTile.remove(tile);
        favouriteRecords.removeAll(item);
        delete item;
        if (favouriteRecords.isEmpty())
            favouriteDeleteMode = false;
        return;
    }
    if (moduleId == profile.localModule) {
        // Only packages can be started from the local favourites; a tap on another kind of item
        // has no effect.
        if (item->link.endsWith(QLatin1String("tpa")))
            startLocalPackage(item->link);
    } else if (moduleId == 197) {
        openInBrowser(item->link);
    } else if (item->link.endsWith(QLatin1String(".tpa"))) {
        openOnlinePackage(item->link);
    } else {
        openItemDetail(item);
    }
}

// Like tapOnlineItem, but a visit adds a history row here instead of only flagging the cached
// picture.
void MModuleBrowser::tapSearchItem(QWidget *tile)
{
    ItemDataObj *item = searchTileItems.value(tile);
    if (!item)
        return;
    const QString picture = picturePath(item->picture);
    if (addFavouriteMode) {
        if (!markOnlineFavourite(tile, searchRecords.indexOf(item), item))
            return;
        const QString key = favouriteKey(item, picture);
        // The key is appended once only, so marking the same item again does not lengthen the
        // list.
        if (!favouriteRows.contains(key))
            favouriteRows.append(key);
        return;
    }
    QPointer<MModuleBrowser> self(this);
    if (moduleId == 197)
        openInBrowser(item->link);
    else
        openItemDetail(item);
    if (!self || !searchTileItems.contains(tile))
        return;
    // The title is stored with one character per UTF-8 byte, so "é" becomes the two characters C3
    // and A9. The local tiles decode their titles in the opposite direction.
    database->insertRecoderToHistory(item->id, localizedCategoryId, QString::fromLatin1(item->title.toUtf8()),
                                     picture, item->detailLink, QString(g_tarvelUid));
}

// Index 3 looks for "favIcon3"; a negative index asks for the mark of a local tile. Local marks
// all share one name, but the search stays inside the given tile and so finds the right one.
QLabel *MModuleBrowser::markOf(QWidget *tile, int index) const
{
    if (!tile)
        return nullptr;
    if (index >= 0)
        return tile->findChild<QLabel *>(QStringLiteral("favIcon%1").arg(index));
    return tile->findChild<QLabel *>(QStringLiteral("localfavIcon"));
}

void MModuleBrowser::openInBrowser(const QString &link)
{
    MLOG_WARN() << profile.logName << "opens a web site";
    MWebPageOpener::open(link, this);
}

// Records hold the folder in its stored form, which must be converted to a real path before the
// package is started.
void MModuleBrowser::startLocalPackage(const QString &storedFolder)
{
    const QString folder = MPackageFolders::fromStoredForm(storedFolder);
    MLOG_WARN() << profile.logName << "starts" << folder;
    MAppManager::startPackage(folder);
}

// Fetches the adverts, downloads the package under a progress overlay and opens it from the cache.
// The browser may disappear during either wait, so it is checked after each one.
void MModuleBrowser::openOnlinePackage(const QString &link)
{
    QPointer<MModuleBrowser> self(this);
    QStringList adverts;
    {
        // Not a child of the browser: the browser may close while the getter waits.
        MAdvertismentGetter getter;
        adverts = getter.getAdvertisments(
            MServiceConfig::url(MServiceConfig::Market, QStringLiteral("ad/index/5/59/%1.json").arg(languageCode)),
            MTimeouts::effective(kAdvertTimeoutMs));
    }
    if (!self)
        return;
    // The overlay is a child of the browser and can be deleted with it during the download, hence
    // the guarded pointer.
    QPointer<MProgressWidget> overlay = new MProgressWidget(this);
    overlay->resize(size());
    overlay->show();
    overlay->raise();
    // The opener lives on the stack and serves both the download and the opening, so it has to
    // stay in scope until the end.
    MOpenOnlineTPA opener(adverts);
    opener.donwloadTPA(link, overlay);
    if (!self)
        return;
    if (overlay) {
        overlay->hide();
        overlay->deleteLater();
    }
    opener.openCachedTPA(5, QString());
}

// Returns true only if the item is now stored under this category and its mark has been changed.
// tapSearchItem relies on this before it adds the key to favouriteRows.
bool MModuleBrowser::markOnlineFavourite(QWidget *tile, int index, const ItemDataObj *item)
{
    // Marks are found by name: items without one ("redirect:subscribe") shift positions.
    QLabel *mark = index >= 0 ? markOf(tile, index) : nullptr;
    // Without a mark nothing is written. This also covers an index of -1, which indexOf gives for
    // an item not in its list.
    if (!mark)
        return false;

    const QString picture = picturePath(item->picture);
    database->insertRecoderToFavorite(item->id, categoryKey, QString::fromLatin1(item->title.toUtf8()), picture,
                                      item->link, item->star, item->hasLowerLevel, QString(g_tarvelUid));
    // One row per item and pupil: an item kept under another module is not kept here too,
    // and its mark must not say so.
    QSqlQuery kept = database->execSql(QStringLiteral("SELECT 1 FROM favorite WHERE mid = ? AND uid = ? AND categoryid = ?"),
                                       nullptr, {item->id, QString(g_tarvelUid), categoryKey});
    // The insert call's own result is not enough here; only reading the row back shows under which
    // category the item is kept.
    if (!kept.next()) {
        MLOG_WARN() << profile.logName << "item" << item->id << "is kept under another module";
        return false;
    }
    mark->setPixmap(QPixmap(themeImage(QStringLiteral("selected_favourite.png"))));
    // The cache flags go on the file the tile shows, so the trim keeps a favourite's picture.
    database->execSql(QStringLiteral("UPDATE onlinepicturecache SET time = ?, isFavorite = ? WHERE pathname = ?"),
                      nullptr, {nowMs(), QStringLiteral("true"), picture});
    return true;
}

// The row is deleted first; if that fails, the key list and the cache flag stay as they were.
bool MModuleBrowser::removeOnlineFavourite(const ItemDataObj *item)
{
    if (!database->deleteRecoderFromFavorite(item->id, categoryKey, QString(g_tarvelUid)))
        return false;
    favouriteRows.removeAll(favouriteKey(item, item->picture));
    database->execSql(QStringLiteral("UPDATE onlinepicturecache SET isFavorite = ? WHERE pathname = ?"), nullptr,
                      {QStringLiteral("false"), item->picture});
    return true;
}

// Returns the value that finds an item's row by folder or application file. For an application
// this is field 2 of the row held in the link; a recommendation gives an empty string.
QString MModuleBrowser::localFolderOf(const ItemDataObj *item)
{
    if (item->link.endsWith(QLatin1String(".tpa")) && !item->link.contains(kSeparator))
        return item->link;
    if (item->link.endsWith(QLatin1String(".apk")))
        return MDatabaseManager::rowField(item->link, 2);
    return QString();
}

bool MModuleBrowser::setLocalFavourite(const ItemDataObj *item, bool favourite)
{
    // The row is found by its folder (or application file): the title shown may be the
    // package's translated name. Only the signed-in pupil's rows: another pupil's shelf keeps
    // its own marks.
    const QString folder = localFolderOf(item);
    // An item without a folder is looked up by title instead. The column name is one of two fixed
    // words and can go into the statement text; the values are bound.
    const QString column = folder.isEmpty() ? QStringLiteral("labtext") : QStringLiteral("activityname");
    bool ok = false;
    const QSqlQuery update = database->execSql(
        QStringLiteral("UPDATE appinfo SET favourite = ? WHERE %1 = ? AND uid = ?").arg(column), ok,
        {favourite ? QStringLiteral("true") : QStringLiteral("false"), folder.isEmpty() ? item->title : folder,
         QString(g_tarvelUid)});
    // A statement can succeed and still match no row. That counts as failure too, as does the -1
    // Qt returns when the number is unknown.
    if (!ok || update.numRowsAffected() < 1) {
        MLOG_WARN() << profile.logName << "favourite mark not saved";
        return false;
    }
    return true;
}

void MModuleBrowser::tellNotRemoved()
{
    MyMessageBox::showMessage(tr("This could not be removed. Please try again later."), 2000, this);
}

// Only updates a picture already in the cache table; when no row has this path, nothing is added.
void MModuleBrowser::recordOnlineHistory(const ItemDataObj *item)
{
    const QString picture = picturePath(item->picture);
    if (picture.isEmpty())
        return;
    database->execSql(QStringLiteral("UPDATE onlinepicturecache SET time = ?, isHistory = ? WHERE pathname = ?"),
                      nullptr, {nowMs(), QStringLiteral("true"), picture});
}

void MModuleBrowser::showNotBuilt(const QString &what)
{
    MLOG_WARN() << profile.logName << what << "is not available in this version";
    MyMessageBox::showMessage(tr("%1 cannot be opened in this version yet.").arg(what), 2000, this);
}

// Chooses the address by module, then the window. Course modules and 4057 carry it in the record,
// while 616 builds it from the item id and the language. Other modules leave it empty, and the
// call ends there.
void MModuleBrowser::openItemDetail(ItemDataObj *item)
{
    if (!item || moduleId == 197)
        return;
    const bool course = moduleId == 112 || moduleId == 654 || (moduleId == 738 && profile.courseWindow738);
    QString url;
    if (course || moduleId == 4057)
        url = item->detailLink;
    else if (moduleId == 616)
        url = MServiceConfig::url(MServiceConfig::Exam, QStringLiteral("plan/learnplan/%1/%2.json")
                                                            .arg(MNetworkHelper::encodeValue(item->id),
                                                                 MNetworkHelper::encodeValue(languageCode2)));
    if (url.isEmpty())
        return;
    if (course || moduleId == 616) {
        const QString kind = course ? QStringLiteral("course") : QStringLiteral("practice");
        const DetailOpener opener = detailOpener(kind);
        if (!opener) {
            showNotBuilt(course ? tr("Courses") : tr("Practice"));
            return;
        }
        opener(this, moduleId, *item, url);
        return;
    }
    // Only module 4057 gets this far: courses and 616 have returned above, and the rest had no
    // address.
    auto *series = new AppsDesWid(moduleId, 1, this);
    series->resize(size());
    series->show();
    series->raise();
    series->openApp(url, item->id);
}

// Takes a tile out of a grid, slides the later ones up and keeps the mark lists in step. The
// caller still has to clear its own map and free the record.
void MModuleBrowser::removeItemTile(QList<QWidget *> &tiles, QWidget *tile, MVScrollWidget *scroll)
{
    // The previous slide must be finished first. The new one reads the tiles' current positions,
    // and a tile caught halfway would pass a wrong place on to its neighbour.
    if (deleteAnimationGroup) {
        // A slide still running ends where it was going.
        if (deleteAnimationGroup->state() == QAbstractAnimation::Running)
            deleteAnimationGroup->setCurrentTime(deleteAnimationGroup->totalDuration());
        deleteAnimationGroup->stop();
        // Taking an animation out of the group hands it to the caller, so it has to be deleted
        // here.
        while (deleteAnimationGroup->animationCount() > 0)
            delete deleteAnimationGroup->takeAnimation(0);
    }
    const int index = tiles.indexOf(tile);
    if (index < 0)
        return;
    tile->hide();
    if (deleteAnimationGroup) {
        // Each later tile moves to the place of the one before it: with A, B, C, D and B leaving,
        // C goes to B's place and D to C's. The leaving tile must still be in the list at this
        // point.
        for (int i = index + 1; i < tiles.size(); ++i) {
            auto *slide = new QPropertyAnimation(tiles.at(i), "pos");
            slide->setDuration(100);
            slide->setStartValue(tiles.at(i)->pos());
            slide->setEndValue(tiles.at(i - 1)->pos());
            deleteAnimationGroup->addAnimation(slide);
        }
        deleteAnimationGroup->start();
    }
    tiles.removeAt(index);
    if (QWidget *content = scroll ? scroll->widget() : nullptr) {
        // With a content width of 1030 and a tile width of 190 there are 5 columns. Going from 6
        // tiles to 5 empties the second row, so the content loses one tile height; going from 5 to
        // 4 changes nothing.
        const int columns = qMax(1, content->width() / qMax(1, tile->width()));
        if (tiles.size() % columns == 0)
            content->resize(screenInfo->screenWidth, content->height() - tile->height());
    }
    // The list's address tells which grid this is. Marks are matched to tiles by index alone, so
    // the same index has to leave each mark list.
    if (&tiles == &localTiles) {
        if (index < deleteMarks.size())
            deleteMarks.removeAt(index);
        if (moduleId == profile.localModule && index < favouriteMarks.size())
            favouriteMarks.removeAt(index);
    } else if (&tiles == &favouriteTiles && index < favouriteDeleteMarks.size()) {
        favouriteDeleteMarks.removeAt(index);
    }
    // Deletion is deferred because the tile may be the sender of the click being handled. Its
    // marks are child widgets and go with it.
    tile->deleteLater();
}
