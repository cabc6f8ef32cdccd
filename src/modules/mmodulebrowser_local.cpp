// The grid of installed packages of the my-course browser: the pupil's packages, applications
// and recommendations of the module and of 112, 616 and 4057, the delete mode with its marks,
// the removal the platform reports for an application, and tiles for packages installed while
// the grid shows.

#include "mmodulebrowser.h"

#include "mappmanager.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mlog.h"
#include "mpackagefolders.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "mvscrollwidget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QThreadPool>
#include <QTimer>

namespace {
// One slice of the installed-package grid: at most this many tiles, or this long.
const int kLocalSliceTiles = 12;
// The clock is read only after a tile has been built, so a slice builds at least one tile even
// when that tile alone takes longer than this.
const int kLocalSliceMs = 8;

// Gives the widget a palette whose window brush is transparent. Only a copy of the palette can be
// changed, so it has to be set back on the widget.
void setTransparent(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::Window, Qt::transparent);
    widget->setPalette(palette);
}
} // namespace

// Turns one stored row into a new record that the caller owns. The ending of the whole row chooses
// between package, application and recommendation, and the id set here ("tpa", "apk" or "rec") is
// what later code tests. Missing fields come back as empty strings, so a short row gives empty
// members and does not fail.
ItemDataObj *MModuleBrowser::localRecordOf(const QString &row)
{
    auto *record = new ItemDataObj;
    const QStringList fields = MDatabaseManager::splitRow(row);
    const QString field1 = fields.value(1);
    const QString field2 = fields.value(2);
    record->title = fields.value(0);
    if (row.endsWith(QLatin1String(".tpa"))) {
        record->picture = MPackageFolders::fromStoredForm(field2) + QStringLiteral("/icon.png");
        record->link = field2;
        record->detailLink = field1;
        record->id = QStringLiteral("tpa");
    } else if (row.endsWith(QLatin1String(".apk"))) {
        QString icon = QString::fromLocal8Bit(qgetenv("HOME")) + QStringLiteral("/apkicon/") + field1
                       + QLatin1Char('@') + field2;
        record->picture = icon.replace(QLatin1String(".apk"), QLatin1String(".png"));
        // An application keeps its whole row as the link. The uninstall call, delApk and
        // localFolderOf work from that row, and localFolderOf reads field 2 back out of it.
        record->link = row;
        record->detailLink = field1;
        record->id = QStringLiteral("apk");
    } else {
        record->picture = field1;
        record->link = field2;
        record->id = QStringLiteral("rec");
    }
    return record;
}

// Builds one tile and enters it in localTiles, favouriteMarks, deleteMarks and localRecordByTile.
// The three lists share one index, which is also the record's index in localRecords, so they must
// grow together. The record itself is put into localRecords by the caller. With added set, fixed
// sizes replace those of the profile.
MScrollItem *MModuleBrowser::buildLocalTile(QWidget *content, ItemDataObj *record, const QPoint &at, bool added)
{
    const QSize tileSize = added ? QSize(190, 190) : profile.localTile;
    auto *tile = new MScrollItem(content);
    // The position arrives in finished pixels, while the size is still in design units and is
    // scaled here.
    tile->setGeometry(at.x(), at.y(), S(tileSize.width()), int(tileSize.height() * scaleY));
    const QString background = added ? QStringLiteral("my_courseback.png") : QLatin1String(profile.localBackground);
    QPalette palette = tile->palette();
    palette.setBrush(QPalette::Window, tileBackground(background, tile->size()));
    tile->setPalette(palette);
    tile->setAutoFillBackground(true);

    const QRect iconPlace = added ? QRect(50, 25, 95, 95) : profile.localIcon;
    const int iconPicture = S(added ? 95 : profile.localIconPicture);
    const QRect iconRect(S(iconPlace.x()), int(iconPlace.y() * scaleY), S(iconPlace.width()),
                         added ? int(iconPlace.height() * scaleY) : S(iconPlace.height()));
    if (added) {
        auto *icon = new QLabel(tile);
        icon->setGeometry(iconRect);
        icon->setScaledContents(true);
        // Child widgets let the mouse through, so a tap on the icon, title or marks reaches the
        // tile, and itemClicked finds the tile as its sender.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        loadLocalIcon(icon, record->picture, iconPicture);
    } else {
        auto *icon = new MScrollAnimItem(tile);
        icon->setGeometry(iconRect);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (record->id == QLatin1String("rec")) {
            icon->setObjectName(QStringLiteral("rec") + record->link);
            icon->setScale(0.5);
        }
        loadLocalIcon(icon, record->picture, iconPicture);
    }

    const QRect titlePlace = added ? QRect(15, 135, 160, 54) : profile.localTitle;
    auto *title = new MScrollItem(tile);
    title->setGeometry(S(titlePlace.x()), int(titlePlace.y() * scaleY), S(titlePlace.width()),
                       int(titlePlace.height() * scaleY));
    title->setStyleSheet(QStringLiteral("QWidget{font:%1px}").arg(S(added ? 24 : profile.localTitleFont)));
    // The title holds UTF-8 bytes, one per character, and is decoded only here. For example, the
    // two characters with codes C3 and A9 become one "é". A title already decoded to characters
    // beyond Latin-1 would lose them.
    title->setText(QString::fromUtf8(record->title.toLatin1()), QRect(0, 0, title->width(), title->height()));
    title->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *favourite = new QLabel(tile);
    favourite->setObjectName(QStringLiteral("localfavIcon"));
    favourite->setGeometry(0, 0, S(45), int(45 * scaleY));
    favourite->setScaledContents(true);
    favourite->setAttribute(Qt::WA_TransparentForMouseEvents);
    favourite->hide();
    favouriteMarks.append(favourite);

    auto *mark = new QLabel(tile);
    mark->setObjectName(QStringLiteral("deleteMark"));
    // On an added tile the mark sits flush with the right edge: 145 + 45 = 190, the tile's design
    // width.
    mark->setGeometry(S(145), 0, S(45), int(45 * scaleY));
    mark->setScaledContents(true);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (record->id != QLatin1String("rec"))
        mark->setPixmap(QPixmap(themeImage(QStringLiteral("flat/delete_mark.png"))));
    // A tile can be added while delete mode is on, so its mark must start out visible. A
    // recommendation shows none in either mode.
    mark->setVisible(appDeleteMode && record->id != QLatin1String("rec"));
    deleteMarks.append(mark);

    connect(tile, &MScrollItem::pressed, this, &MModuleBrowser::itemPressed);
    connect(tile, &MScrollItem::releaseed, this, &MModuleBrowser::itemReleaseed);
    connect(tile, &MScrollItem::clicked, this, &MModuleBrowser::itemClicked);
    tile->show();
    localRecordByTile.insert(tile, record);
    localTiles.append(tile);
    return tile;
}

// Fills the icon later from a worker thread. The file is scaled to a square of the given side
// without keeping its proportions, and the result is posted back to the GUI thread. Both icon
// classes used by buildLocalTile are handled.
void MModuleBrowser::loadLocalIcon(QWidget *icon, const QString &file, int side)
{
    // Reading and smooth scaling a thousand icons would hold the GUI thread for most of a
    // second: a worker does it, and the tile shows its background and title until then. A
    // missing or unreadable file leaves the icon empty.
    if (file.isEmpty() || side <= 0)
        return;
    const QPointer<QWidget> target(icon);
    QThreadPool::globalInstance()->start([target, file, side] {
        // The worker uses QImage because a QPixmap belongs to the GUI thread; the conversion waits
        // until the result is delivered there.
        QImage image(file);
        if (image.isNull())
            return;
        image = image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Delivered through the application object, which outlives every browser; the icon
        // is looked at only on the GUI thread.
        QMetaObject::invokeMethod(
            qApp,
            [target, image] {
                // The tile may have been removed while the picture was loading; the guarded
                // pointer is then null and the picture is dropped.
                if (!target)
                    return;
                const QPixmap picture = QPixmap::fromImage(image);
                if (auto *anim = qobject_cast<MScrollAnimItem *>(target.data()))
                    anim->setPixmap(picture);
                else if (auto *label = qobject_cast<QLabel *>(target.data()))
                    label->setPixmap(picture);
            },
            Qt::QueuedConnection);
    });
}

// Gives the pixel position of tile n, counted from 0. Example at scale 1 with pitch 200, tile
// width 190 and content width 1030: 5 columns, gap (30 + 50) / 6 = 13, offset 0. Tile 7 is then in
// row 1, column 2, at x = 3 * 13 + 2 * 190 = 419.
QPoint MModuleBrowser::localPlace(int n, int contentWidth) const
{
    // Columns of the class's pitch; the spare width shared out as gaps, also between rows.
    const int pitch = qMax(1, S(profile.localPitch));
    // At least one column, even when the content is narrower than the pitch; otherwise the
    // divisions by columns below would divide by zero.
    const int columns = qMax(1, contentWidth / pitch);
    const int gap = (contentWidth % pitch + columns * S(10)) / (columns + 1);
    const int offset = (gap % (columns + 1)) / 2;
    const int row = n / columns;
    const int column = n % columns;
    return QPoint(int((column + 1) * gap + offset + column * profile.localTile.width() * scaleX),
                  int(row * gap + 10 * scaleY + row * profile.localRowStep * scaleY));
}

// Gives tiles to the records that have none yet. With all set it finishes in this call, which
// callers need before they rely on marks and records matching by index; otherwise it stops after a
// slice and queues the next.
void MModuleBrowser::buildLocalTiles(bool all)
{
    // Clearing the flag also cancels a slice still waiting in the event loop, since its timer
    // checks the flag before building.
    localSliceQueued = false;
    QWidget *content = localScroll ? localScroll->widget() : nullptr;
    if (!content)
        return;
    QElapsedTimer clock;
    clock.start();
    int built = 0;
    // The tiles stand in the order of their records; removals take a tile and its record
    // together, so the next record without a tile is always the one after the last tile.
    while (localTiles.size() < localRecords.size()) {
        const int n = localTiles.size();
        const QPoint at = localPlace(n, content->width());
        buildLocalTile(content, localRecords.at(n), at, false);
        // The content grows with each tile, so the scroll range covers just what has been built so
        // far.
        content->resize(content->width(), at.y() + int(profile.localContentBelow * scaleY));
        ++built;
        // It yields only while records remain. The last slice therefore falls out of the loop and
        // settles the empty text.
        if (!all && localTiles.size() < localRecords.size()
            && (built >= kLocalSliceTiles || clock.elapsed() >= kLocalSliceMs)) {
            queueLocalSlice();
            return;
        }
    }
    showLocalEmptyText();
}

// Keeps at most one slice waiting. The browser is the timer's context object, so a pending slice
// is dropped if the browser is destroyed.
void MModuleBrowser::queueLocalSlice()
{
    if (localSliceQueued)
        return;
    localSliceQueued = true;
    QTimer::singleShot(0, this, [this] {
        if (localSliceQueued)
            buildLocalTiles(false);
    });
}

// Sets up the buttons, the records and an empty scroll area, then leaves the tiles to the event
// loop. Records are appended to whatever localRecords already holds.
void MModuleBrowser::initLocalUI()
{
    const int W = screenInfo->screenWidth;
    const int H = screenInfo->screenHeight;
    screenInfo->pageKind = 0;

    if (!deleteAppsButton) {
        deleteAppsButton = addButton(this, QStringLiteral("deleteApps"), themeImage(QStringLiteral("delete_button.png")),
                                     QRect(W - S(120), int(10 * scaleY), S(58), S(58)), false);
    }
    // The unique connection matters when this runs again: with two connections one tap would
    // switch delete mode on and straight off again.
    connect(deleteAppsButton.data(), &MScrollAnimItem::clicked, this, &MModuleBrowser::showDelAppIcon,
            Qt::UniqueConnection);
    deleteAppsButton->show();
    auto *favourites = findChild<MScrollAnimItem *>(QStringLiteral("gotofavorite"));
    if (!favourites)
        favourites = addButton(this, QStringLiteral("gotofavorite"),
                               langImage(QStringLiteral("%1image/favourite_button_%2.png")),
                               QRect(W - S(247), int(10 * scaleY), S(121), int(58 * scaleY)), false);
    connect(favourites, &MScrollAnimItem::clicked, this, &MModuleBrowser::initFavoriteUi, Qt::UniqueConnection);
    favourites->show();

    // The row order becomes the tile order: the module's own rows first, then those of the three
    // categories.
    QStringList rows = appManager->getCategoryList(moduleId);
    for (int category : {112, 616, 4057})
        rows += appManager->getCategoryList(category);
    for (const QString &row : qAsConst(rows))
        localRecords.append(localRecordOf(row));

    // The old background is hidden at once because deleteLater only takes effect in the event
    // loop, and until then both would show.
    if (scrollBackground) {
        scrollBackground->hide();
        scrollBackground->deleteLater();
    }
    scrollBackground = new QWidget(this);
    scrollBackground->lower();
    setTransparent(scrollBackground);
    scrollBackground->setObjectName(QStringLiteral("webscrollbg"));
    scrollBackground->setGeometry(0, int(162 * scaleY), W, H - int(162 * scaleY));
    scrollBackground->show();

    for (QLabel *old : findChildren<QLabel *>(QStringLiteral("topbarbottomborder"))) {
        old->hide();
        // The old border lives on until the event loop deletes it. Without its name, a search by
        // name finds only the new one.
        old->setObjectName(QString());
        old->deleteLater();
    }
    auto *border = new QLabel(this);
    border->setObjectName(QStringLiteral("topbarbottomborder"));
    border->setGeometry(0, int(130 * scaleY), W, int(35 * scaleY));
    border->setScaledContents(true);
    border->setPixmap(QPixmap(themeImage(QStringLiteral("dropdown_border.png"))));
    border->lower();
    border->show();

    auto *scroll = new MVScrollWidget(false, scrollBackground);
    scroll->setObjectName(QStringLiteral("mycourse"));
    scroll->setGeometry(0, 0, W, H - int(162 * scaleY));
    setTransparent(scroll);
    auto *content = new QWidget;
    content->setGeometry(0, 0, scroll->width(), int(240 * scaleY));
    content->setAutoFillBackground(true);
    content->setPalette(scroll->palette());
    scroll->setWidget(content);
    scroll->show();

    navigateShown = favouritesShown = searchShown = false;
    homeShown = true;

    // This must be set before the calls below, because showLocalEmptyText and buildLocalTiles
    // return without doing anything when there is no scroll area.
    localScroll = scroll;
    content->show();
    // The tiles follow from the event loop, a slice at a time.
    if (localRecords.isEmpty())
        showLocalEmptyText();
    else
        queueLocalSlice();
}

// Makes the empty notice match localTiles: removed when there are tiles, added when there are
// none. The search by name keeps a repeated call from adding a second notice, and deleting a null
// pointer does nothing.
void MModuleBrowser::showLocalEmptyText()
{
    QWidget *content = localScroll ? localScroll->widget() : nullptr;
    if (!content)
        return;
    auto *empty = content->findChild<QLabel *>(QStringLiteral("localempty"), Qt::FindDirectChildrenOnly);
    if (!localTiles.isEmpty()) {
        delete empty;
        return;
    }
    if (!empty)
        addEmptyText(content, QStringLiteral("localempty"));
}

// Switches delete mode on or off and ends favourite marking first. With no records the mode cannot
// be entered: the call falls through to the part that hides the marks.
void MModuleBrowser::showDelAppIcon()
{
    buildLocalTiles(true);   // every mark stands before the marks change
    if (addFavouriteMode)
        showAddFavIcon();
    addFavouriteMode = false;
    if (!appDeleteMode && !localRecords.isEmpty()) {
        for (int i = 0; i < deleteMarks.size() && i < localRecords.size(); ++i) {
            QLabel *mark = deleteMarks.at(i);
            if (localRecords.at(i)->id != QLatin1String("rec")) {
                mark->setPixmap(QPixmap(themeImage(QStringLiteral("flat/delete_mark.png"))));
                mark->show();
            } else {
                mark->setPixmap(QPixmap());
                mark->hide();
            }
        }
        appDeleteMode = true;
        return;
    }
    for (QLabel *mark : qAsConst(deleteMarks))
        mark->hide();
    appDeleteMode = false;
}

// Finishes an application removal begun in tapLocalItem. The empty check is needed because any
// string contains the empty one.
void MModuleBrowser::delApk(const QString &package)
{
    if (package.isEmpty() || !pendingApkEntry.endsWith(QLatin1String(".apk")) || !pendingApkEntry.contains(package))
        return;
    // The tile of the application whose removal was asked for, wherever the pupil tapped since.
    ItemDataObj *record = currentRecord;
    MScrollItem *tile = localRecordByTile.key(record, nullptr);
    const QString entry = pendingApkEntry;
    // The pending state is cleared before the work starts, so a second report of the same removal
    // stops at the first test.
    pendingApkEntry.clear();
    currentRecord = nullptr;
    if (!record || !tile)
        return;
    // The tile goes first, while its record still exists, because the map ties the two together.
    // The record is freed only once no list holds it.
    removeLocalTile(tile);
    appManager->removeShelfItem(entry, moduleId, QString(g_tarvelUid));
    localRecords.removeAll(record);
    delete record;
    if (deleteMarks.isEmpty())
        appDeleteMode = false;
    showLocalEmptyText();
    QCoreApplication::processEvents();
}

// Takes the tile out of the grid and the map but leaves the record to the caller. The caller must
// drop it from localRecords too, or the next record without a tile would no longer be at index
// localTiles.size().
void MModuleBrowser::removeLocalTile(MScrollItem *tile)
{
    removeItemTile(localTiles, tile, localScroll);
    localRecordByTile.remove(tile);
    if (currentItem == tile)
        currentItem = nullptr;
}

void MModuleBrowser::addAppItem(const QString &entry, int)
{
    // The new tile goes after all the others.
    buildLocalTiles(true);
    MVScrollWidget *scroll = localScroll;
    // A shelf row or package folder may itself hold "::"; the app id after the last never does.
    const auto [row, appId] = MDatabaseManager::splitInstalledEntry(entry);
    // An installed recommendation: its tile makes room for the installed item.
    for (ItemDataObj *old : qAsConst(localRecords)) {
        // An empty app id is skipped explicitly, since it would otherwise match any record with an
        // empty link.
        if (old->link != appId || appId.isEmpty())
            continue;
        if (MScrollItem *tile = localRecordByTile.key(old, nullptr))
            removeLocalTile(tile);
        if (currentRecord == old)
            currentRecord = nullptr;
        // This changes the list being looped over, so the loop has to be left right after it.
        localRecords.removeAll(old);
        delete old;
        break;
    }
    ItemDataObj *record;
    if (row.endsWith(QLatin1String(".tpa")) || row.endsWith(QLatin1String(".apk"))) {
        record = localRecordOf(row);
        record->detailLink.clear();
    } else {
        record = new ItemDataObj;
        record->title = MDatabaseManager::rowField(row, 0);
    }
    localRecords.append(record);
    // Without a grid the record is still kept, just without a tile.
    if (!scroll || !scroll->widget())
        return;
    QWidget *content = scroll->widget();
    // Added tiles stand in five columns, 220 by 240 design units apart. Record 7 gets row 1,
    // column 2; at scale 1 that is 440 and 240, plus the margin of 10.
    const int n = localRecords.size() - 1;
    const int row5 = n / 5;
    const int column = n % 5;
    const QPoint at(int(column * 220 * scaleX) + S(10), int(10 * scaleY) + int(row5 * scaleY * 240));
    // Only the first tile of a row makes the content taller. Record 5 at scale 1 has y = 250, so
    // the height becomes 490.
    if (column == 0)
        content->resize(content->width(), at.y() + int(240 * scaleY));
    buildLocalTile(content, record, at, true);
    showLocalEmptyText();
}
