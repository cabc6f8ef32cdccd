// The online grids of the browser: where tiles stand, what an online tile holds (picture,
// caption, stars, folder badge, favourite mark), the pictures that arrive for them, the class
// grid of module 654 and the page window that can keep a long list to a few pages of tiles.

#include "mmodulebrowser.h"

#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mlog.h"
#include "mpicturecache.h"
#include "mpicturegetrunnable.h"
#include "mpicturegetthread.h"
#include "mscrollitem.h"
#include "mstareditor.h"
#include "mvscrollwidget.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QThreadPool>

#include <algorithm>

namespace {
// An item whose link is exactly this text gets no favourite mark in buildOnlineTile, so
// favouriteMarks can be shorter than the list of items.
const QString kSubscribeLink = QStringLiteral("redirect:subscribe");
} // namespace

// A column takes 238 units: a tile of 228 and 10 that go into the gaps. At scale 1 and width 1024
// there are 4 columns, the gap is (72 + 40) / 5 = 22 and the offset (22 % 5) / 2 = 1. A positive
// fixedColumns replaces the count worked out from the width; qMax keeps the divisors above zero.
GridRule::GridRule(int width, double scale, int fixedColumns)
    : s(scale)
{
    const int pitch = qMax(1, int(238 * s));
    columns = fixedColumns > 0 ? fixedColumns : qMax(1, width / pitch);
    gap = (width % pitch + columns * int(10 * s)) / (columns + 1);
    offset = (gap % (columns + 1)) / 2;
}

// A place depends on the index alone, so a tile can be built without those before it. With the 4
// columns of a width of 1024 at scale 1, index 5 is row 1, column 1: x = 2 * 22 + 1 + 228 = 273
// and y = 22 + 10 + 330 = 362.
QPoint GridRule::position(int index) const
{
    const int row = index / columns;
    const int column = index % columns;
    return QPoint(int((column + 1) * gap + offset + 228 * column * s), int(row * gap + 10 * s + 330 * row * s));
}

QWidget *MModuleBrowser::gridContent() const
{
    return itemScroll ? itemScroll->widget() : nullptr;
}

// The map leads from tile to item, so the way back is a walk through all tiles, and its cost grows
// with their number. Null means that the item has no tile at the moment; buildPreviousPage relies
// on this to avoid building one twice.
QWidget *MModuleBrowser::tileOf(const ItemDataObj *item) const
{
    for (auto it = recordByTile.cbegin(); it != recordByTile.cend(); ++it) {
        if (it.value() == item)
            return it.key();
    }
    return nullptr;
}

// The folder lies beside the module's json folder: "/data/m/json/list" gives "/data/m/picture/".
// Without "/json" in the path, indexOf returns -1, left() keeps the whole path and "/picture/" is
// added to its end.
QString MModuleBrowser::pictureFolder() const
{
    QString json = moduleJsonDir;
    if (json.isEmpty())
        getModuleJsonPath(QString::number(moduleId), json);
    return json.left(json.indexOf(QLatin1String("/json"))) + QStringLiteral("/picture/");
}

// The argument has the same "folder::url" form as the task that awaitPicture hands to the
// fetchers, so the two must be changed together. An empty URL gives an empty path without asking
// the cache.
QString MModuleBrowser::picturePath(const QString &url) const
{
    return url.isEmpty() ? QString() : MPictureCache::localPath(pictureFolder() + QStringLiteral("::") + url);
}

// Packs an item just as its favourite row is stored, so the two can be compared as text. The title
// is turned into one character per UTF-8 byte, the reverse of what the favourites page does to
// show it. The fields must keep the order in which favouriteRecordOf reads them.
QString MModuleBrowser::favouriteKey(const ItemDataObj *item, const QString &picturePath)
{
    return MDatabaseManager::packRow({item->id, QString::fromLatin1(item->title.toUtf8()), picturePath, item->link,
                                      item->star, item->hasLowerLevel});
}

// Draws five stars as ten halves, the first "lit" of them from the selected picture. With 7 lit
// and a star 40 wide, three stars and the left half of the fourth are lit, and half 7 comes from
// the plain picture at x = 3 * 40 + 20 = 140. The source area is measured on the plain star, so
// both pictures need the same size.
void MModuleBrowser::drawStarPixmap(QPixmap *target, int score) const
{
    if (!target || target->isNull())
        return;
    target->fill(Qt::transparent);
    QPainter painter(target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int w = starPixmap.width();
    const int h = starPixmap.height();
    const int half = w / 2;
    const int top = (target->height() - h) / 2;
    const int lit = MStarEditor::litHalves(score);
    for (int i = 0; i < 10; ++i) {
        const QPixmap &source = i < lit ? starSelectedPixmap : starPixmap;
        const int sourceX = i % 2 ? half : 0;
        painter.drawPixmap(QPoint((i / 2) * w + (i % 2) * half, top), source, QRect(sourceX, 0, half, h));
    }
}

QPixmap MModuleBrowser::starRow(int score, const QSize &size)
{
    // Rows differ only by how many halves they light.
    const int lit = MStarEditor::litHalves(score);
    // Seven lit halves at 200 by 50 give the key "7:200x50". The star pictures are not part of the
    // key, so replacing them requires emptying starRows too.
    const QString key = QStringLiteral("%1:%2x%3").arg(lit).arg(size.width()).arg(size.height());
    auto found = starRows.constFind(key);
    if (found != starRows.constEnd())
        return found.value();
    QPixmap row(size);
    drawStarPixmap(&row, score);
    starRows.insert(key, row);
    return row;
}

// Puts the label on the waiting list of its URL and starts a fetch if no living label is waiting
// there already. Labels are held by QPointer, since a tile may be deleted before its picture
// arrives; a list with nothing but deleted labels counts as not requested.
void MModuleBrowser::awaitPicture(const QString &url, QLabel *label, bool byThread)
{
    QList<QPointer<QLabel>> &labels = pictureTargets[url];
    const bool requested = std::any_of(labels.cbegin(), labels.cend(), [](const QPointer<QLabel> &l) { return !l.isNull(); });
    labels.append(label);
    if (requested)
        return;   // one request serves every tile showing the picture
    const QString task = pictureFolder() + QStringLiteral("::") + url;
    if (byThread) {
        reconnectPictures();
        pictureThread->addTask(task);
        return;
    }
    auto *runnable = new MPictureGetRunnable(this);
    runnable->setTask(task);
    // Decoded and scaled on the pool thread: the page only shows it.
    runnable->setPictureSize(label->size());
    // Both connections are made before start(), because the pool may run the task at once. The
    // picture is scaled for the label that asked first; itemDrawImage adapts it for waiting labels
    // of another size.
    connect(runnable, &MPictureGetRunnable::pictureReady, this, &MModuleBrowser::itemDrawImage);
    // A new runnable: no need for a unique connection, whose check reads every connection.
    connect(this, &MModuleBrowser::timeOutSignal, runnable, &MPictureGetRunnable::timeout);
    QThreadPool::globalInstance()->start(runnable);
}

// Shows the best picture at hand and returns the path that goes into the tile's favourite key:
// empty without a URL, the theme picture's path if the URL has no usable file or the file does not
// load, otherwise the local file's path. That last path is returned even while the picture is
// still being fetched.
QString MModuleBrowser::showItemPicture(QLabel *label, const QString &url, bool byThread)
{
    const QString fallback = themeImage(QStringLiteral("vudodorerodozu.png"));
    if (url.isEmpty()) {
        label->setPixmap(QPixmap(fallback));
        return QString();
    }
    isBuildingPage = true;
    const QString path = picturePath(url);
    if (path.isEmpty()) {
        // A URL that names no usable file is never fetched.
        label->setPixmap(QPixmap(fallback));
        return fallback;
    }
    if (QFileInfo::exists(path)) {
        QPixmap cached;
        if (cached.load(path)) {
            label->setPixmap(cached);
            return path;
        }
        // Removing the unreadable file lets a later build of this tile find none and request the
        // picture again. This call itself starts no fetch.
        QFile::remove(path);
        label->setPixmap(QPixmap(fallback));
        return fallback;
    }
    label->setPixmap(QPixmap(fallback));
    awaitPicture(url, label, byThread);
    return path;
}

void MModuleBrowser::itemDrawPicture(const QString &url, const QByteArray &data)
{
    if (pictureTargets.contains(url))   // decoded only for labels that await it
        itemDrawImage(url, QImage::fromData(data));
}

void MModuleBrowser::itemDrawImage(const QString &url, const QImage &image)
{
    // The waiting list is taken out even when the image is null. The labels then keep the theme's
    // picture, and the next request for the URL starts a new fetch instead of waiting for one that
    // has ended.
    const QList<QPointer<QLabel>> labels = pictureTargets.take(url);
    if (labels.isEmpty() || image.isNull())
        return;
    const QPixmap pixmap = QPixmap::fromImage(image);
    QPixmap scaled;
    for (const QPointer<QLabel> &label : labels) {
        if (!label)
            continue;
        if (label->size() == pixmap.size()) {
            label->setPixmap(pixmap);
            continue;
        }
        // The scaled copy is reused while the following labels have the same size: labels of 180,
        // 180 and 90 cost two scalings. Each one starts from the full pixmap, so quality is not
        // lost from copy to copy.
        if (scaled.size() != label->size())
            scaled = pixmap.scaled(label->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        label->setPixmap(scaled);
    }
}

// Each picture a tile holds costs it about 130 KB (a 180 x 180 copy at its size): a list paged
// to 10,000 items would hold well over a gigabyte, and every new page would ask the system
// for fresh memory. So the bands near the view (its top at offset, as the scroll area reports
// it) hold their pictures: a band coming within two screens above or three below asks for them
// again, from the picture files (fetched again only if a file has gone meanwhile); a band more
// than four screens above or five below gives them back (its tiles show nothing out there).
void MModuleBrowser::holdPicturesNearView(int offset)
{
    QWidget *content = gridContent();
    if (!content || webBands.isEmpty())
        return;
    const int view = qMax(1, itemScroll->height());
    // The view itself counts as one screen, hence 1 + below. With a view of 600 at offset 3000,
    // pictures are asked for if a band starts above 5400 and ends below 1800, and kept while it
    // starts above 6600 and ends below 600. A band from 5500 to 6000 thus keeps its pictures if it
    // has them but does not ask for them.
    const auto within = [offset, view](const WebBand &entry, int above, int below) {
        return entry.top < offset + (1 + below) * view && entry.bottom > offset - above * view;
    };
    // Only the places of the bands are read here, never the band widgets themselves (spread
    // over the memory, they would cost a long list's scrolling its time).
    for (WebBand &entry : webBands) {
        // A band lets its pictures go only well past the reach, so a pupil scrolling to and
        // fro about its edge does not make it fetch them again and again.
        const bool near = entry.held ? within(entry, 4, 5) : within(entry, 2, 3);
        if (near == entry.held)
            continue;
        QWidget *band = entry.band;
        // A band that is gone, or that does not lie in the present content, is passed over with
        // its held flag unchanged.
        if (!band || !content->isAncestorOf(band))
            continue;
        entry.held = near;
        for (int i = entry.first; i < entry.end && i < classItems.size(); ++i) {
            const QString url = classItems.at(i)->picture;
            if (url.isEmpty() || picturePath(url).isEmpty())
                continue;   // those tiles show the theme's picture, never a fetched one
            // Labels are found by the name that buildOnlineTile gives them, which carries the
            // item's index in classItems.
            auto *label = band->findChild<QLabel *>(QStringLiteral("picture%1").arg(i));
            if (!label)
                continue;
            if (!near) {
                // A label that gives up its picture also leaves the waiting list, or a late
                // arrival would fill it again far from the view. An emptied list is erased, so
                // that itemDrawPicture does not decode data nobody waits for.
                auto waiting = pictureTargets.find(url);
                if (waiting != pictureTargets.end()) {
                    waiting->removeAll(label);
                    if (waiting->isEmpty())
                        pictureTargets.erase(waiting);
                }
                label->clear();
                continue;
            }
            // The theme's picture fills the label until the real one arrives. Even a picture with
            // a file on disk goes through the pool, which keeps decoding out of the scrolling.
            label->setPixmap(QPixmap(themeImage(QStringLiteral("vudodorerodozu.png"))));
            awaitPicture(url, label, false);
        }
    }
}

// The index has to be the item's place in classItems: the names of the picture and the favourite
// mark carry it, and discardPage, holdPicturesNearView and showAddFavIcon search by it. The tile
// belongs to content, while the item is only referred to through recordByTile and must outlive
// that entry.
MScrollItem *MModuleBrowser::buildOnlineTile(QWidget *content, ItemDataObj *item, int index, const QPoint &at,
                                             TileKind kind)
{
    const bool folder = item->hasLowerLevel == QLatin1String("true");
    auto *tile = new MScrollItem(content);
    tile->setGeometry(at.x(), at.y(), S(228), S(333));
    QString background = folder ? QStringLiteral("web_folder_background.png") : QStringLiteral("web_icon_backgr.png");
    // objectName() is the browser's own name here, which selects the background. Such a tile is
    // given no "folder" or "file" name, unlike the others.
    if (kind == TileKind::Page && !profile.schoolClassBar) {
        background = QStringLiteral("flat/iconbg/%1_web.png").arg(objectName());
    } else {
        tile->setObjectName(folder ? QStringLiteral("folder") : QStringLiteral("file"));
    }
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, tileBackground(background, tile->size()));
    tile->setPalette(palette);
    tile->setAutoFillBackground(true);

    // The paged lists keep their class's own places; the class grid and the page window share one.
    const bool list = kind == TileKind::WebList;
    const int pictureY = list ? profile.webPictureY : 14;
    const int captionY = list ? profile.webCaptionY : (kind == TileKind::Page ? 198 : 195);
    const int captionH = list ? profile.webCaptionHeight : 50;
    const int starY = list ? 286 : 246;

    auto *picture = new QLabel(tile);
    picture->setObjectName(QStringLiteral("picture%1").arg(index));
    picture->setGeometry(S(24), S(pictureY), S(180), S(180));
    picture->setScaledContents(true);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QString shownPath = showItemPicture(picture, item->picture, kind == TileKind::Page);

    auto *caption = new QLabel(tile);
    caption->setGeometry(S(14), S(captionY), S(200), S(captionH));
    caption->setTextFormat(Qt::PlainText);
    caption->setWordWrap(true);
    caption->setStyleSheet(QStringLiteral("QWidget{font:%1px}").arg(S(20)));
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->setText(item->title);

    auto *stars = new QLabel(tile);
    stars->setGeometry(S(14), S(starY), S(200), S(40));
    stars->setAttribute(Qt::WA_TransparentForMouseEvents);
    stars->setPixmap(starRow(item->star.trimmed().toInt(), QSize(S(200), list ? S(50) : S(40))));

    // Text and badge share one rectangle; the text label is created second and so lies on top.
    // Tiles of the paged lists show a folder by their background alone.
    if (folder && !list) {
        auto *badge = new QLabel(tile);
        badge->setGeometry(S(124), S(280), S(100), S(37));
        badge->setScaledContents(true);
        badge->setPixmap(QPixmap(themeImage(QStringLiteral("flat/folderbg.png"))));
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *badgeText = new QLabel(tr("folder"), tile);
        badgeText->setObjectName(QStringLiteral("foldertext"));
        badgeText->setGeometry(S(124), S(280), S(100), S(37));
        badgeText->setAlignment(Qt::AlignCenter);
        badgeText->setStyleSheet(QStringLiteral("background-color:transparent; font:%1px")
                                     .arg(S(kind == TileKind::Page ? 16 : 18)));
        badgeText->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // The key the favourites know this tile by (the marking mode compares it).
    const QString key = favouriteKey(item, shownPath);
    tile->setProperty("favouriteKey", key);
    if (item->link != kSubscribeLink) {
        auto *mark = new QLabel(tile);
        mark->setObjectName(QStringLiteral("favIcon%1").arg(index));
        mark->setGeometry(tile->width() - S(70), 0, int(65 * scaleX), int(64 * scaleX));
        mark->setScaledContents(true);
        mark->setStyleSheet(QStringLiteral("background-color:transparent;"));
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A tile built while the marking mode is on gets its mark at once, compared with the rows
        // that showAddFavIcon has read. Otherwise the label stays empty until that method fills
        // it.
        if (addFavouriteMode) {
            const bool kept = favouriteRows.contains(key);
            const QString file = list ? (kept ? QStringLiteral("selected_favourite.png") : QStringLiteral("unselect_favourite.png"))
                                      : (kept ? QStringLiteral("flat/favIcon.png") : QStringLiteral("flat/addfavIcon.png"));
            mark->setPixmap(QPixmap(themeImage(file)));
        }
        // The mark is added at the end whatever its index; buildPreviousPage depends on this when
        // it moves the newest mark to the front.
        favouriteMarks.append(mark);
    }

    if (kind == TileKind::ClassGrid && subscribedShown) {
        auto *school = new QLabel(tile);
        school->setGeometry(S(14), S(280), S(200), S(45));
        school->setObjectName(QStringLiteral("schoolclass"));
        school->setTextFormat(Qt::PlainText);
        school->setStyleSheet(QStringLiteral("QWidget{font:%1px}").arg(S(21)));
        school->setAttribute(Qt::WA_TransparentForMouseEvents);
        // One line under the stars: a longer school and class name ends in "…".
        school->ensurePolished();
        school->setText(school->fontMetrics().elidedText(item->link, Qt::ElideRight, school->contentsRect().width()));
    }

    connect(tile, &MScrollItem::pressed, this, &MModuleBrowser::itemPressed);
    connect(tile, &MScrollItem::releaseed, this, &MModuleBrowser::itemReleaseed);
    connect(tile, &MScrollItem::clicked, this, &MModuleBrowser::itemClicked);
    tile->show();
    recordByTile.insert(tile, item);
    return tile;
}

// Lets waiting events run between two tiles, so the window stays responsive during a long build.
// Those events may delete the browser or the content, which turns the QPointers null. After Gone
// the caller must return without touching a member; after Stop it leaves its loop but still runs
// its closing steps.
MModuleBrowser::BuildStep MModuleBrowser::yieldAfterTile(const QPointer<MModuleBrowser> &self,
                                                          const QPointer<QWidget> &content)
{
    QCoreApplication::processEvents();
    if (!self)
        return BuildStep::Gone;
    return content ? BuildStep::Go : BuildStep::Stop;
}

void MModuleBrowser::buildWebItemGrid()
{
    if (!itemScroll)
        return;
    if (itemScroll->widget())
        retireGridScroll();
    // These containers point at tiles and labels of the earlier content. Emptying pictureTargets
    // also makes pictures still on their way for those tiles be dropped on arrival.
    recordByTile.clear();
    favouriteMarks.clear();
    pictureTargets.clear();
    QPointer<QWidget> content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, Qt::transparent);
    content->setPalette(palette);
    content->resize(itemScroll->size());
    itemScroll->setWidget(content);
    content->show();
    itemScroll->show();

    const GridRule rule(content->width(), scaleX);
    QPointer<MModuleBrowser> self(this);
    // The size is read at each turn, because events handled between tiles may change the list.
    for (int n = builtItemCount; n < classItems.size(); ++n) {
        // The item index n and the place on the grid are counted apart: with builtItemCount 8 and
        // tileCount 0, item 8 stands in the first place but its labels are named with 8.
        const QPoint at = rule.position(tileCount);
        buildOnlineTile(content, classItems.at(n), n, at, TileKind::ClassGrid);
        content->resize(screenInfo->screenWidth, at.y() + S(340));
        const BuildStep step = yieldAfterTile(self, content);
        if (step == BuildStep::Gone)
            return;
        if (step == BuildStep::Stop)
            break;
        ++tileCount;
    }
    builtItemCount = classItems.size();
    isBuildingPage = false;
    isLoading = false;
}

// The page window. Page q (from 1) holds the items (q - 1) * pageSize up to q * pageSize - 1.
void MModuleBrowser::discardPage(int page)
{
    const int first = qMax(0, (page - 1) * pageSize);
    const int end = qMin(classItems.size(), page * pageSize);
    for (int i = first; i < end; ++i) {
        ItemDataObj *item = classItems.at(i);
        QWidget *tile = tileOf(item);
        if (!tile)
            continue;
        if (auto *mark = tile->findChild<QLabel *>(QStringLiteral("favIcon%1").arg(i))) {
            // favouriteMarks holds plain pointers that showAddFavIcon walks through, so the mark
            // leaves the list before it is deleted.
            favouriteMarks.removeAll(mark);
            mark->deleteLater();
        }
        if (auto *picture = tile->findChild<QLabel *>(QStringLiteral("picture%1").arg(i))) {
            picture->deleteLater();
            pictureTargets.remove(item->picture);
        }
        // Once the entry is gone, tileOf returns null for the item and buildPreviousPage will
        // build its tile anew.
        recordByTile.remove(tile);
        tile->hide();
        tile->deleteLater();
    }
}

// Moves the window of loaded pages by at most one step per call, in the direction of the scroll.
// Downwards, six loaded pages lose their first, and five gain a next one when the last loaded page
// comes into view and further pages have been fetched. Upwards, the window shrinks at its end or
// slides back by one page.
void MModuleBrowser::frontPage(int offset, int previousOffset)
{
    const int P = screenInfo->pageHeight;
    const int D = screenInfo->pageHeightDelta;
    if (offset > previousOffset) {
        if (loadedPages.size() == 6) {
            const int first = loadedPages.takeFirst();
            droppedPage = first - 1;
            discardPage(first);
        } else if (loadedPages.size() == 5) {
            const int bottom = offset + screenInfo->screenHeight - S(162);
            int visible = 1;
            for (int k = 1; k < fetchedPages; ++k) {
                // The bottom edge of the view decides on the way down. With P 1000 and D 20, a
                // bottom at 1500 lies between 1000 and 2020 for k = 1, so page 2 is the visible
                // one.
                if ((k - 1) * (P + D) + P < bottom && bottom < k * (P + D) + P) {
                    visible = k + 1;
                    break;
                }
            }
            if (visible == loadedPages.last() && visible < fetchedPages)
                buildNextPage();
        }
        return;
    }
    const int top = offset;
    int visible = 1;
    // The ranges overlap, so the search runs from the highest page down and the first match wins.
    // With P 1000 and D 20, a top at 2500 fits page 3 (2020 to 4040) and also page 2 (1000 to
    // 3020), and 3 is taken.
    for (int n = fetchedPages; n >= 2; --n) {
        if ((n - 1) * P + (n - 2) * D < top && top < (n + 1) * P + (n - 1) * D) {
            visible = n;
            break;
        }
    }
    if (loadedPages.size() == 6 && loadedPages.first() > 1) {
        if (visible == loadedPages.at(4))
            discardPage(loadedPages.takeLast());
    } else if (loadedPages.size() == 5 && loadedPages.first() > 1) {
        const int first = loadedPages.first();
        if (visible != first)
            return;
        const int last = loadedPages.at(4);
        // With pages 3 to 7 loaded and page 3 in view, the list becomes 2 to 6, page 7 is
        // discarded and, at 12 items a page, page 2 is built from item 23 back to 12. The list is
        // changed first because building lets events run, and code called from them must see the
        // new window.
        loadedPages.append(first - 1);
        loadedPages.removeAll(last);
        std::sort(loadedPages.begin(), loadedPages.end());
        discardPage(last);
        buildPreviousPage((first - 1) * pageSize - 1);
    }
}

void MModuleBrowser::buildNextPage()
{
    QPointer<QWidget> content = gridContent();
    if (!content || loadedPages.isEmpty() || pageSize <= 0)
        return;
    isLoading = true;
    const GridRule rule(content->width(), scaleX);
    const int last = loadedPages.last();
    // The page is entered before its tiles exist, since events run during the build. With page 5
    // last and 12 items a page, items 60 to 71 follow, each at the place its index gives it in the
    // whole list.
    loadedPages.append(last + 1);
    QPointer<MModuleBrowser> self(this);
    for (int i = last * pageSize; i < (last + 1) * pageSize && i < classItems.size(); ++i) {
        // A requested stop ends the loop between two tiles; the tiles built so far stay and
        // endLoad() still runs.
        if (stopRequested)
            break;
        isBuildingPage = true;
        buildOnlineTile(content, classItems.at(i), i, rule.position(i), TileKind::Page);
        const BuildStep step = yieldAfterTile(self, content);
        if (step == BuildStep::Gone)
            return;
        if (step == BuildStep::Stop)
            break;
    }
    endLoad();
}

// Builds a page from its last item up to its first, so the row nearest to the pages already shown
// appears first on the way up.
void MModuleBrowser::buildPreviousPage(int lastIndex)
{
    QPointer<QWidget> content = gridContent();
    if (!content || pageSize <= 0)
        return;
    isLoading = true;
    content->show();
    // A page is laid out in four rows: 12 items give 3 columns. The tiles line up with those of
    // buildNextPage if the width gives the same number of columns there.
    const GridRule rule(content->width(), scaleX, pageSize / 4);
    QPointer<MModuleBrowser> self(this);
    for (int i = lastIndex; i > lastIndex - pageSize && i >= 0; --i) {
        if (stopRequested)
            break;
        // Items that still have a tile are left alone, so a page that was built in part is
        // completed without doubles.
        if (i >= classItems.size() || tileOf(classItems.at(i)))
            continue;
        isBuildingPage = true;
        MScrollItem *tile = buildOnlineTile(content, classItems.at(i), i, rule.position(i), TileKind::Page);
        // buildOnlineTile has just added the mark at the end. As the items run backwards, moving
        // each mark to the front keeps favouriteMarks in item order. The check matters for tiles
        // without a mark, where the last entry belongs to another tile.
        if (tile->findChild<QLabel *>(QStringLiteral("favIcon%1").arg(i)))
            favouriteMarks.prepend(favouriteMarks.takeLast());
        const BuildStep step = yieldAfterTile(self, content);
        if (step == BuildStep::Gone)
            return;
        if (step == BuildStep::Stop)
            break;
    }
    endLoad();
}
