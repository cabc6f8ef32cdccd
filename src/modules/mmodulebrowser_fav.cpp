// Favourites of a module browser: the marking mode that shows on every tile of the grid in view
// whether its item is kept, the favourites page (installed items of the my-course browsers,
// online items of the module's category elsewhere) and its delete mode.

#include "mmodulebrowser.h"

#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mplatformplugin.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "mvscrollwidget.h"

#include <QLabel>

namespace {
// Titles and package paths are stored as UTF-8 bytes, one character each.
QString decoded(const QString &stored)
{
    // Each stored character stands for one byte, so toLatin1() gives the bytes back and fromUtf8()
    // reads them: "é" is kept as the two characters U+00C3 and U+00A9 and becomes one letter
    // again. A title that is already decoded must not pass through here a second time, or its
    // non-ASCII letters are lost.
    return QString::fromUtf8(stored.toLatin1());
}
} // namespace

// The widget does fill its background, but with a transparent brush, so what lies behind it shows
// through. initFavoriteUi copies the palette set here from the favourites scroll to the page
// content.
void MModuleBrowser::fillTransparent(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::Window, Qt::transparent);
    widget->setPalette(palette);
}

QWidget *MModuleBrowser::addFavouriteSwitch() const
{
    return addFavouriteButton;
}

// The local module joins the rows of four channels, its own id first; each channel is read into a
// fresh list, so the result keeps the channel order. Other modules read the rows kept under
// categoryKey for the same user. The two sources pack different fields, so a row has to be taken
// apart by the rule of the branch it came from.
QStringList MModuleBrowser::readFavouriteRows()
{
    QStringList rows;
    const QString uid = QString(g_tarvelUid);
    if (moduleId == profile.localModule) {
        for (int channel : {moduleId, 112, 616, 4057}) {
            QStringList part;
            database->selectFavouriteRecoderFromAppinfo(part, channel, QStringLiteral("true"), uid);
            rows += part;
        }
    } else {
        database->selectRecoderFromFavorite(rows, categoryKey, uid);
    }
    return rows;
}

// The caller owns the returned record: initFavoriteUi keeps it in favouriteRecords and frees it
// with qDeleteAll when the page is next built. The title of an online row is still in its stored
// form here and is decoded by the tile builder.
ItemDataObj *MModuleBrowser::favouriteRecordOf(const QString &row) const
{
    if (moduleId == profile.localModule) {
        // A row that ends in a package extension goes whole to localRecordOf. A row with another
        // ending yields just a title, which leaves the tile's icon blank.
        if (row.endsWith(QLatin1String(".tpa")) || row.endsWith(QLatin1String(".apk"))) {
            ItemDataObj *record = localRecordOf(row);
            record->detailLink.clear();
            return record;
        }
        auto *record = new ItemDataObj;
        record->title = MDatabaseManager::rowField(row, 0);
        return record;
    }
    // The fields stand in the order in which favouriteKey packs them, so both must change
    // together. value() returns an empty string for a field that is not there, so a short row
    // gives a partly empty record instead of an access out of range.
    const QStringList fields = MDatabaseManager::splitRow(row);
    auto *record = new ItemDataObj;
    record->id = fields.value(0);
    record->title = fields.value(1);
    record->picture = fields.value(2);
    record->link = fields.value(3);
    record->detailLink = record->link;
    record->star = fields.value(4);
    record->hasLowerLevel = fields.value(5);
    return record;
}

bool MModuleBrowser::isLocalFavourite(const ItemDataObj *item) const
{
    // A package's shown title may be its translated name: its row is known by its folder.
    const QString folder = localFolderOf(item);
    // With a folder, the third field of a row decides alone and a miss ends the search. Without
    // one, the item has to match a whole packed row of title, detail link and link.
    if (!folder.isEmpty()) {
        for (const QString &row : favouriteRows) {
            if (MDatabaseManager::rowField(row, 2) == folder)
                return true;
        }
        return false;
    }
    return favouriteRows.contains(MDatabaseManager::packRow({item->title, item->detailLink, item->link}));
}

// Works as a switch: a call with the mode off draws a mark on each tile in view, the next call
// blanks them again. The rows are read anew each time, so the marks follow the database and not an
// earlier state of the page.
void MModuleBrowser::showAddFavIcon()
{
    buildLocalTiles(true);   // every installed item's mark stands before the marks change
    hideTopPages();
    if (appDeleteMode)
        showDelAppIcon();
    appDeleteMode = false;
    favouriteRows = readFavouriteRows();

    const QPixmap selected(themeImage(QStringLiteral("selected_favourite.png")));
    const QPixmap unselected(themeImage(QStringLiteral("unselect_favourite.png")));
    const bool local = moduleId == profile.localModule;
    const int kind = screenInfo->pageKind;
    // Marks and items must come from the same view, since the loop below pairs them. The installed
    // grid and page kinds 1, 5 and 6 use favouriteMarks; the remaining kinds use the marks of the
    // search results.
    const bool grid = local || kind == 1 || kind == 5 || kind == 6;
    const QList<QLabel *> &marks = grid ? favouriteMarks : searchFavouriteMarks;
    const QList<ItemDataObj *> &items = local ? localRecords : grid ? classItems : searchRecords;

    if (addFavouriteMode) {
        // The labels stay in place and lose only their pixmap, so the mode can be turned on again
        // without building tiles. Entries may be null.
        for (QLabel *mark : marks) {
            if (mark)
                mark->setPixmap(QPixmap());
        }
        addFavouriteMode = false;
        return;
    }
    for (int i = 0; i < marks.size(); ++i) {
        QLabel *mark = marks.at(i);
        if (!mark)
            continue;
        bool kept = false;
        if (local) {
            // Installed items are paired by position, so favouriteMarks and localRecords have to
            // keep the same order; a mark beyond the last record counts as not kept.
            kept = i < items.size() && isLocalFavourite(items.at(i));
        } else {
            // Marks are named after their item's place: items without a mark shift the list.
            bool ok = false;
            // With items 0, 1 and 2, where item 1 has no mark, the list holds favIcon0 and
            // favIcon2: its second entry yields index 2, not 1. A name without a number, or an
            // index past the items, leaves that mark untouched.
            const int index = mark->objectName().mid(int(qstrlen("favIcon"))).toInt(&ok);
            if (!ok || index < 0 || index >= items.size())
                continue;
            const ItemDataObj *item = items.at(index);
            // Favourite rows hold the path of the local picture file and not its URL, so the path
            // is worked out first. The packed row must then match in full.
            kept = favouriteRows.contains(favouriteKey(item, picturePath(item->picture)));
        }
        mark->setPixmap(kept ? selected : unselected);
        mark->show();
    }
    addFavouriteMode = true;
}

// A second press turns the mode off again. With no favourites on the page it stays off, so the
// flag cannot be on without a mark to show for it.
void MModuleBrowser::showDelFavIcon()
{
    addFavouriteMode = false;
    const bool on = !favouriteDeleteMode && !favouriteRecords.isEmpty();
    for (QLabel *mark : qAsConst(favouriteDeleteMarks))
        mark->setVisible(on);
    favouriteDeleteMode = on;
}

void MModuleBrowser::initFavoriteUi()
{
    if (favouritesShown || screenInfo->pageKind == 3)
        return;
    screenInfo->pageKind = 3;
    const int W = screenInfo->screenWidth;
    const int H = screenInfo->screenHeight;
    const bool local = moduleId == profile.localModule;

    hideTopPages();
    if (addFavouriteMode)
        showAddFavIcon();
    if (appDeleteMode)
        showDelAppIcon();
    resetViewButtons(QStringLiteral("gotofavorite"));
    setButtonPicture(QStringLiteral("gotofavorite"), QStringLiteral("%1image/favourite_button_activ_%2.png"));

    if (searchScroll)
        searchScroll->hide();
    MPlatformPlugin::getInstance()->hideKeyboard();
    if (auto *search = findChild<MScrollAnimItem *>(QStringLiteral("gotoSearch")))
        search->show();
    if (auto *bar = findChild<QLabel *>(QStringLiteral("searchlab")))
        bar->hide();

    favouriteDeleteMode = false;
    addFavouriteMode = false;
    // favouriteRecordByTile holds pointers into favouriteRecords, so it is emptied before the
    // records are freed. The old tiles themselves are retired further down, with the content that
    // carries them.
    favouriteTiles.clear();
    favouriteDeleteMarks.clear();
    favouriteRecordByTile.clear();
    qDeleteAll(favouriteRecords);
    favouriteRecords.clear();
    favouriteRows = readFavouriteRows();
    for (const QString &row : qAsConst(favouriteRows))
        favouriteRecords.append(favouriteRecordOf(row));

    // The button is made on the first visit and reused afterwards. The connection is unique
    // because this code runs at each visit: with two connections, one click would switch the
    // delete mode on and straight off again.
    if (!deleteFavouritesButton)
        deleteFavouritesButton = addButton(this, QStringLiteral("deleteFavourites"),
                                           themeImage(QStringLiteral("delete_button.png")),
                                           QRect(W - S(58), int(10 * scaleY), S(58), int(58 * scaleY)), false);
    connect(deleteFavouritesButton.data(), &MScrollAnimItem::clicked, this, &MModuleBrowser::showDelFavIcon,
            Qt::UniqueConnection);
    deleteFavouritesButton->show();
    deleteFavouritesButton->raise();

    if (addFavouriteButton)
        addFavouriteButton->hide();
    if (local) {
        if (deleteAppsButton)
            deleteAppsButton->hide();
        if (auto *grid = findChild<MVScrollWidget *>(QStringLiteral("mycourse")))
            grid->hide();
    } else {
        // The casts give the list one element type. The pointers are checked because a view may
        // not have been built yet.
        for (QWidget *view : {tagToolBar.data(), static_cast<QWidget *>(itemScroll.data()),
                              static_cast<QWidget *>(searchScroll.data()), static_cast<QWidget *>(classScroll.data())}) {
            if (view)
                view->hide();
        }
        if (auto *navigate = findChild<MVScrollWidget *>(QStringLiteral("localscroll"))) {
            navigateShown = false;
            navigate->hide();
        }
    }

    if (favouriteScroll) {
        favouriteScroll->show();
        if (QWidget *old = favouriteScroll->widget()) {
            old->hide();
            old->deleteLater();
        }
    } else {
        favouriteScroll = new MVScrollWidget(false, this);
        favouriteScroll->setObjectName(QStringLiteral("favouritescroll"));
        fillTransparent(favouriteScroll);
        favouriteScroll->setGeometry(0, int(162 * scaleY), W, H - int(140 * scaleY));
    }
    favouritesShown = true;
    searchShown = homeShown = false;
    // The installed page ends exactly at the bottom of the screen: with a height of 768 and scaleY
    // 1 it is 606 high from y 162.
    if (local)
        favouriteScroll->setGeometry(0, int(162 * scaleY), W, H - int(162 * scaleY));

    auto *content = new QWidget;
    content->setAutoFillBackground(true);
    content->setPalette(favouriteScroll->palette());
    content->resize(favouriteScroll->width(), local ? int(240 * scaleY) : favouriteScroll->height());
    favouriteScroll->setWidget(content);
    favouriteScroll->show();
    favouriteScroll->raise();
    content->show();

    if (local) {
        // Columns of 200 with the spare width shared out as gaps, also between rows.
        const int pitch = qMax(1, S(200));
        const int columns = qMax(1, content->width() / pitch);
        const int gap = (content->width() % pitch + columns * S(10)) / (columns + 1);
        const int offset = (gap % (columns + 1)) / 2;
        for (int n = 0; n < favouriteRecords.size(); ++n) {
            const int row = n / columns;
            const int column = n % columns;
            const QPoint at(int((column + 1) * gap + offset + column * 190 * scaleX),
                            int(row * gap + 10 * scaleY + row * 190 * scaleY));
            buildFavouriteLocalTile(content, favouriteRecords.at(n), at);
            // Tiles are added row by row, so the last one is also the lowest and its resize leaves
            // the final height. An empty page keeps the height given to the content above.
            content->resize(content->width(), at.y() + int(240 * scaleY));
        }
    } else {
        const GridRule rule(content->width(), scaleX);
        for (int n = 0; n < favouriteRecords.size(); ++n) {
            const QPoint at = rule.position(n);
            buildFavouriteWebTile(content, favouriteRecords.at(n), at);
            content->resize(W, at.y() + int(345 * scaleY));
        }
    }
    content->show();
}

// Both tile builders end here, after they have given the mark its geometry and pixmap. The mark
// lets the mouse through, so a press on it reaches the tile. The map only refers to the record;
// favouriteRecords goes on owning it.
void MModuleBrowser::addFavouriteTile(MScrollItem *tile, ItemDataObj *record, QLabel *deleteMark)
{
    deleteMark->setObjectName(QStringLiteral("favouriteDeleteMark"));
    deleteMark->setScaledContents(true);
    deleteMark->setAttribute(Qt::WA_TransparentForMouseEvents);
    deleteMark->hide();
    favouriteDeleteMarks.append(deleteMark);
    connect(tile, &MScrollItem::pressed, this, &MModuleBrowser::itemPressed);
    connect(tile, &MScrollItem::releaseed, this, &MModuleBrowser::itemReleaseed);
    connect(tile, &MScrollItem::clicked, this, &MModuleBrowser::itemClicked);
    tile->show();
    favouriteTiles.append(tile);
    favouriteRecordByTile.insert(tile, record);
}

void MModuleBrowser::buildFavouriteLocalTile(QWidget *content, ItemDataObj *record, const QPoint &at)
{
    auto *tile = new MScrollItem(content);
    tile->setGeometry(at.x(), at.y(), S(190), int(190 * scaleY));
    QPalette palette = tile->palette();
    palette.setBrush(QPalette::Window, tileBackground(QStringLiteral("local_icon_backgr.png"), tile->size()));
    tile->setPalette(palette);
    tile->setAutoFillBackground(true);

    auto *icon = new MScrollAnimItem(tile);
    icon->setGeometry(S(50), int(25 * scaleY), S(95), S(95));
    QPixmap picture(record->picture);
    // A missing or unreadable picture gives a null pixmap, which is left unscaled and shows as an
    // empty icon.
    if (!picture.isNull())
        picture = picture.scaled(S(95), S(95), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    icon->setPixmap(picture);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *title = new MScrollItem(tile);
    title->setGeometry(S(15), int(135 * scaleY), S(160), int(54 * scaleY));
    title->setStyleSheet(QStringLiteral("QWidget{font:%1px}").arg(S(profile.localTitleFont)));
    // Only the shown text is decoded; the record keeps its title as it was.
    title->setText(decoded(record->title), QRect(0, 0, title->width(), title->height()));
    title->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *mark = new QLabel(tile);
    mark->setGeometry(S(145), 0, S(45), int(45 * scaleY));
    mark->setPixmap(QPixmap(themeImage(QStringLiteral("delete.png"))));
    addFavouriteTile(tile, record, mark);
}

void MModuleBrowser::buildFavouriteWebTile(QWidget *content, ItemDataObj *record, const QPoint &at)
{
    const bool folder = record->hasLowerLevel == QLatin1String("true");
    auto *tile = new MScrollItem(content);
    tile->setGeometry(at.x(), at.y(), S(228), int(333 * scaleY));
    tile->setObjectName(folder ? QStringLiteral("folder") : QStringLiteral("file"));
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window,
                     tileBackground(folder ? QStringLiteral("web_folder_background.png") : QStringLiteral("web_icon_backgr.png"),
                                    tile->size()));
    tile->setPalette(palette);
    tile->setAutoFillBackground(true);

    // The picture kept with the favourite; nothing is fetched for this page.
    auto *picture = new QLabel(tile);
    picture->setGeometry(S(24), int(profile.webPictureY * scaleY), S(180), int(180 * scaleY));
    picture->setScaledContents(true);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPixmap kept;
    // The theme's picture stands in both for a favourite without a path and for a file that no
    // longer loads.
    if (record->picture.isEmpty() || !kept.load(record->picture))
        kept.load(themeImage(QStringLiteral("vudodorerodozu.png")));
    picture->setPixmap(kept);

    const QString title = decoded(record->title);
    auto *caption = new QLabel(tile);
    caption->setGeometry(S(14), int(profile.webCaptionY * scaleY), S(200), int(profile.webCaptionHeight * scaleY));
    caption->setTextFormat(Qt::PlainText);
    caption->setWordWrap(true);
    caption->setStyleSheet(QStringLiteral("QWidget{font:%1px}").arg(S(20)));
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->setText(title);

    auto *stars = new QLabel(tile);
    stars->setGeometry(S(14), int(286 * scaleY), S(200), int(40 * scaleY));
    stars->setAttribute(Qt::WA_TransparentForMouseEvents);
    stars->setPixmap(starRow(record->star.trimmed().toInt(), QSize(S(200), int(50 * scaleY))));

    const QPixmap cross(themeImage(QStringLiteral("delete.png")));
    auto *mark = new QLabel(tile);
    // The mark keeps 5 units from the right edge: a cross 40 wide at scale 1 on a 228 tile starts
    // at x 183 and ends at 223.
    mark->setGeometry(tile->width() - int((cross.width() + 5) * scaleX), 0, int(cross.width() * scaleX),
                      int(cross.height() * scaleY));
    mark->setStyleSheet(QStringLiteral("background-color:transparent;"));
    mark->setPixmap(cross);
    // From here on the record holds the readable title. Decoding it again would spoil it, so a
    // record may go through this builder once; initFavoriteUi makes new records for each build.
    record->title = title;
    addFavouriteTile(tile, record, mark);
}
