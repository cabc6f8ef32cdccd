// The grid of installed packages of the my-course browser: the pupil's packages, applications
// and recommendations of the module and of 112, 616 and 4057, the delete mode with its marks,
// the removal the platform reports for an application, and tiles for packages installed while
// the grid shows.

#include "mmodulebrowser.h"

#include "mappmanager.h"
#include "mglobal.h"
#include "mlog.h"
#include "mpackagefolders.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "mvscrollwidget.h"

#include <QCoreApplication>
#include <QLabel>

namespace {
const QString kSeparator = QStringLiteral("?@?");

void setTransparent(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::Window, Qt::transparent);
    widget->setPalette(palette);
}
} // namespace

ItemDataObj *MModuleBrowser::localRecordOf(const QString &row)
{
    auto *record = new ItemDataObj;
    const QString field1 = row.section(kSeparator, 1, 1);
    const QString field2 = row.section(kSeparator, 2, 2);
    record->title = row.section(kSeparator, 0, 0);
    if (row.endsWith(QLatin1String(".tpa"))) {
        record->picture = MPackageFolders::fromStoredForm(field2) + QStringLiteral("/icon.png");
        record->link = field2;
        record->detailLink = field1;
        record->id = QStringLiteral("tpa");
    } else if (row.endsWith(QLatin1String(".apk"))) {
        QString icon = QString::fromLocal8Bit(qgetenv("HOME")) + QStringLiteral("/apkicon/") + field1
                       + QLatin1Char('@') + field2;
        record->picture = icon.replace(QLatin1String(".apk"), QLatin1String(".png"));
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

MScrollItem *MModuleBrowser::buildLocalTile(QWidget *content, ItemDataObj *record, const QPoint &at, bool added)
{
    const QSize tileSize = added ? QSize(190, 190) : profile.localTile;
    auto *tile = new MScrollItem(content);
    tile->setGeometry(at.x(), at.y(), S(tileSize.width()), int(tileSize.height() * scaleY));
    const QString background = added ? QStringLiteral("my_courseback.png") : QLatin1String(profile.localBackground);
    QPalette palette = tile->palette();
    palette.setBrush(QPalette::Window, tileBackground(background, tile->size()));
    tile->setPalette(palette);
    tile->setAutoFillBackground(true);

    const QRect iconPlace = added ? QRect(50, 25, 95, 95) : profile.localIcon;
    const int iconPicture = S(added ? 95 : profile.localIconPicture);
    QPixmap picture(record->picture);
    if (!picture.isNull())
        picture = picture.scaled(iconPicture, iconPicture, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRect iconRect(S(iconPlace.x()), int(iconPlace.y() * scaleY), S(iconPlace.width()),
                         added ? int(iconPlace.height() * scaleY) : S(iconPlace.height()));
    if (added) {
        auto *icon = new QLabel(tile);
        icon->setGeometry(iconRect);
        icon->setScaledContents(true);
        icon->setPixmap(picture);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    } else {
        auto *icon = new MScrollAnimItem(tile);
        icon->setGeometry(iconRect);
        icon->setPixmap(picture);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (record->id == QLatin1String("rec")) {
            icon->setObjectName(QStringLiteral("rec") + record->link);
            icon->setScale(0.5);
        }
    }

    const QRect titlePlace = added ? QRect(15, 135, 160, 54) : profile.localTitle;
    auto *title = new MScrollItem(tile);
    title->setGeometry(S(titlePlace.x()), int(titlePlace.y() * scaleY), S(titlePlace.width()),
                       int(titlePlace.height() * scaleY));
    title->setStyleSheet(QStringLiteral("QWidget{font:%1px}").arg(S(added ? 24 : profile.localTitleFont)));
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
    mark->setGeometry(S(145), 0, S(45), int(45 * scaleY));
    mark->setScaledContents(true);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (record->id != QLatin1String("rec"))
        mark->setPixmap(QPixmap(themeImage(QStringLiteral("flat/delete_mark.png"))));
    mark->setVisible(added && appDeleteMode && record->id != QLatin1String("rec"));
    deleteMarks.append(mark);

    connect(tile, &MScrollItem::pressed, this, &MModuleBrowser::itemPressed);
    connect(tile, &MScrollItem::releaseed, this, &MModuleBrowser::itemReleaseed);
    connect(tile, &MScrollItem::clicked, this, &MModuleBrowser::itemClicked);
    tile->show();
    localRecordByTile.insert(tile, record);
    localTiles.append(tile);
    return tile;
}

void MModuleBrowser::initLocalUI()
{
    const int W = screenInfo->screenWidth;
    const int H = screenInfo->screenHeight;
    screenInfo->pageKind = 0;

    if (!deleteAppsButton) {
        deleteAppsButton = addButton(this, QStringLiteral("deleteApps"), themeImage(QStringLiteral("delete_button.png")),
                                     QRect(W - S(120), int(10 * scaleY), S(58), S(58)), false);
    }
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

    QStringList rows = appManager->getCategoryList(moduleId);
    for (int category : {112, 616, 4057})
        rows += appManager->getCategoryList(category);
    for (const QString &row : qAsConst(rows))
        localRecords.append(localRecordOf(row));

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

    // Columns of the class's pitch; the spare width shared out as gaps, also between rows.
    const int pitch = qMax(1, S(profile.localPitch));
    const int columns = qMax(1, content->width() / pitch);
    const int gap = (content->width() % pitch + columns * S(10)) / (columns + 1);
    const int offset = (gap % (columns + 1)) / 2;
    for (int n = 0; n < localRecords.size(); ++n) {
        const int row = n / columns;
        const int column = n % columns;
        const QPoint at(int((column + 1) * gap + offset + column * profile.localTile.width() * scaleX),
                        int(row * gap + 10 * scaleY + row * profile.localRowStep * scaleY));
        buildLocalTile(content, localRecords.at(n), at, false);
        content->resize(content->width(), at.y() + int(profile.localContentBelow * scaleY));
    }
    content->show();
    showLocalEmptyText();
}

void MModuleBrowser::showLocalEmptyText()
{
    auto *scroll = findChild<MVScrollWidget *>(QStringLiteral("mycourse"));
    QWidget *content = scroll ? scroll->widget() : nullptr;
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

void MModuleBrowser::showDelAppIcon()
{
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

void MModuleBrowser::delApk(const QString &package)
{
    if (package.isEmpty() || !pendingApkEntry.endsWith(QLatin1String(".apk")) || !pendingApkEntry.contains(package))
        return;
    // The tile of the application whose removal was asked for, wherever the pupil tapped since.
    ItemDataObj *record = currentRecord;
    MScrollItem *tile = localRecordByTile.key(record, nullptr);
    const QString entry = pendingApkEntry;
    pendingApkEntry.clear();
    currentRecord = nullptr;
    if (!record || !tile)
        return;
    removeLocalTile(tile);
    appManager->removeShelfItem(entry, moduleId, QString(g_tarvelUid));
    localRecords.removeAll(record);
    delete record;
    if (deleteMarks.isEmpty())
        appDeleteMode = false;
    showLocalEmptyText();
    QCoreApplication::processEvents();
}

void MModuleBrowser::removeLocalTile(MScrollItem *tile)
{
    removeItemTile(localTiles, tile, findChild<MVScrollWidget *>(QStringLiteral("mycourse")));
    localRecordByTile.remove(tile);
    if (currentItem == tile)
        currentItem = nullptr;
}

void MModuleBrowser::addAppItem(const QString &entry, int)
{
    auto *scroll = findChild<MVScrollWidget *>(QStringLiteral("mycourse"));
    const QString row = entry.section(QStringLiteral("::"), 0, 0);
    const QString appId = entry.section(QStringLiteral("::"), -1);
    // An installed recommendation: its tile makes room for the installed item.
    for (ItemDataObj *old : qAsConst(localRecords)) {
        if (old->link != appId || appId.isEmpty())
            continue;
        if (MScrollItem *tile = localRecordByTile.key(old, nullptr))
            removeLocalTile(tile);
        if (currentRecord == old)
            currentRecord = nullptr;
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
        record->title = row.section(kSeparator, 0, 0);
    }
    localRecords.append(record);
    if (!scroll || !scroll->widget())
        return;
    QWidget *content = scroll->widget();
    const int n = localRecords.size() - 1;
    const int row5 = n / 5;
    const int column = n % 5;
    const QPoint at(int(column * 220 * scaleX) + S(10), int(10 * scaleY) + int(row5 * scaleY * 240));
    if (column == 0)
        content->resize(content->width(), at.y() + int(240 * scaleY));
    buildLocalTile(content, record, at, true);
    showLocalEmptyText();
}
