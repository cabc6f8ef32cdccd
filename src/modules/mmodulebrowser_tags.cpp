// Tags of the browser: the first-level tag bar with its second-level panels, the tag path of the
// grid, the city and school chooser, and the class layer of module 4057.

#include "mmodulebrowser.h"

#include "mchooseschoolwidget.h"
#include "mdistrictselecter.h"
#include "mglobal.h"
#include "mjsondownandanalysis.h"
#include "mlog.h"
#include "mloadinglabel.h"
#include "mnetworkhelper.h"
#include "msubmoduleflatstylewidget.h"
#include "mpicturegetthread.h"
#include "mserviceconfig.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "mtimeouts.h"
#include "mvscrollwidget.h"

#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimeLine>
#include <QTimer>

#include <memory>

namespace {
// Limit for one tag request. It goes to analysisTagList unchanged, while the city limit below
// passes through MTimeouts::effective.
const int kTagTimeoutMs = 30000;
const int kCityTimeoutMs = 6000;

// Frees the records and empties the list together, so no dangling pointers stay behind for a later
// loop.
void clearRecords(QList<ItemDataObj *> &list)
{
    qDeleteAll(list);
    list.clear();
}
} // namespace

// Brings an id into one plain decimal form, fit for a URL path, an object name and a map key. "
// 007 " gives "7", while "", "12a" and "-3" give an empty string, which loadTags and buildTagBar
// take as a sign to skip the entry.
QString MModuleBrowser::decimalId(const QString &text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok && value >= 0 ? QString::number(value) : QString();
}

// Asks for the first page of up to 100 tags under one parent. The id goes into the path unencoded,
// so callers must pass a number or the result of decimalId.
QString MModuleBrowser::tagRequest(const QString &id) const
{
    if (moduleId == 616)
        return MServiceConfig::url(MServiceConfig::Exam,
                                   QStringLiteral("plan/tag/%1/%2/1/100.json").arg(id, MNetworkHelper::encodeValue(languageName)));
    return MServiceConfig::url(MServiceConfig::Market, QStringLiteral("cloud/video/tag/%1/lan:%2/page:1/limit:100.json")
                                                           .arg(id, MNetworkHelper::encodeValue(languageName)));
}

// Fills tagList with the first level and subTagLists with the children of each tag, one request
// after another. Returns true when the caller may go on, and false when the browser is gone, a
// stop was requested or a close is waiting. After false, the caller can't assume that the object
// still exists.
bool MModuleBrowser::loadTags()
{
    isLoading = true;
    // The last entry of a tag list is not a tag, so a list counts as loaded from two entries on. A
    // root equal to noRequestRoot needs no request at all.
    if (tagList.size() > 1 || tagId == profile.noRequestRoot) {
        isLoading = false;
        return true;
    }
    QFont font = this->font();
    // buildTagBar uses the same pixel size; the widths measured here are used there and would not
    // fit its text if the two sizes differed.
    font.setPixelSize(S(30));
    const QFontMetrics metrics(font);
    QPointer<MModuleBrowser> self(this);
    // This call has a loader of its own, freed on every return path. The connection lets
    // timeOutSignal reach it during a wait.
    std::unique_ptr<MJsonDownAndAnalysis> loader(new MJsonDownAndAnalysis);
    connect(this, &MModuleBrowser::timeOutSignal, loader.get(), &MJsonDownAndAnalysis::timeout);

    if (profile.cityButton) {
        const QString region = loader->analysisRegion(
            MServiceConfig::url(MServiceConfig::Account, QStringLiteral("users/userscity/%1.json?openid=%2")
                                                             .arg(MNetworkHelper::encodeValue(g_tarvelUid), MNetworkHelper::encodeValue(g_tarvelOpenid))),
            MTimeouts::effective(kCityTimeoutMs));
        // Requests can outlast the browser, so the guard is tested after each one before a member
        // is read again.
        if (!self)
            return false;
        if (!region.isEmpty()) {
            // The reply has the form id::name. "12::Name" gives id 12 and text "Name"; the second
            // section runs to the end, so a name that itself holds "::" stays whole.
            cityId = region.section(QStringLiteral("::"), 0, 0);
            cityText = region.section(QStringLiteral("::"), 1);
            if (!cityText.isEmpty() && findChild<QLabel *>(QStringLiteral("citylabel"))) {
                cityNamed = true;
                // The root is stored with the city because the label's school stage must match the
                // tag the city was named for, even if tagId changes later.
                cityStageTag = tagId;
                writeCityLabel();
            }
        }
        auto *city = findChild<MScrollItem *>(QStringLiteral("citybtn"));
        // City id 0 opens the chooser by itself, by emitting the click of the city button after
        // 100 ms. The timer ends with the browser, and the QPointer covers a button deleted in the
        // meantime.
        if (city && cityId == QLatin1String("0")) {
            QPointer<MScrollItem> button(city);
            QTimer::singleShot(100, this, [button] {
                if (button)
                    emit button->clicked();
            });
        }
    }

    // In module 4057 the tags hang below the chosen class, not below the module's own root.
    const int root = moduleId == 4057 ? classId : tagId;
    if (!stopRequested)
        loader->analysisTagList(metrics, tagRequest(QString::number(root)), QString(), tagList, kTagTimeoutMs);
    if (!self)
        return false;
    for (int i = 0; i < tagList.size() && !tagList.isEmpty(); ++i) {
        ItemDataObj *entry = tagList.at(i);
        // After a stop the loop runs out without further requests, so the common end below still
        // clears isLoading.
        if (stopRequested) {
            timeOut();
            continue;
        }
        const QString id = decimalId(entry->id);
        if (id.isEmpty())
            continue;
        QList<ItemDataObj *> children;
        loader->analysisTagList(metrics, tagRequest(id), QString(), children, kTagTimeoutMs);
        if (!self) {
            qDeleteAll(children);
            return false;
        }
        // An empty level is skipped; the load stays marked and abortable until its end.
        if (children.isEmpty())
            continue;
        // The last child carries the widest title width in its picture field, as text. The
        // parent's title is taken into account here: a stored "140" and a title 180 pixels wide
        // give "180". buildTagBar reads this number for the tile width.
        ItemDataObj *widths = children.last();
        widths->picture = QString::number(qMax(widths->picture.toInt(), metrics.horizontalAdvance(entry->title)));
        // insert would overwrite the old list of the same id without freeing its records.
        if (subTagLists.contains(id))
            qDeleteAll(subTagLists.value(id));
        subTagLists.insert(id, children);
    }
    isLoading = false;
    return !stopRequested && !closePending;
}

// Makes the container that slides down to uncover the tag panel. At rest it lies at S(-30) and is
// about S(30) taller than the screen, so its lower edge meets the bottom of the screen. Any
// earlier container must have been released, as the pointer is simply replaced.
void MModuleBrowser::newScrollBackground()
{
    scrollBackground = new QWidget(this);
    scrollBackground->setObjectName(QStringLiteral("webscrollbg"));
    scrollBackground->setAutoFillBackground(true);
    QPalette palette = scrollBackground->palette();
    palette.setColor(QPalette::Window, Qt::transparent);
    scrollBackground->setPalette(palette);
    scrollBackground->setGeometry(0, S(-30), screenInfo->screenWidth, S(192) + screenInfo->screenHeight - S(162));
    auto *border = new QLabel(scrollBackground);
    border->setObjectName(QStringLiteral("topbarbottomborder"));
    border->setGeometry(0, S(157), screenInfo->screenWidth, S(35));
    border->setScaledContents(true);
    border->setPixmap(QPixmap(themeImage(QStringLiteral("dropdown_border.png"))));
    border->lower();
    scrollBackground->show();
    // Kept lowest among its siblings, so the tag bar and buttons stay in front while it slides.
    scrollBackground->lower();
}

// Lays out the first-level tags from left to right, each as wide as its longest possible text. It
// needs the lists and widths from loadTags; with fewer than two entries there is no tag to show
// and no bar is made.
void MModuleBrowser::buildTagBar()
{
    if (tagList.size() < 2)
        return;
    tagToolBar = new QWidget(this);
    tagToolBar->setObjectName(QStringLiteral("webToolBar"));
    tagToolBar->setGeometry(0, S(70), screenInfo->screenWidth, S(78));
    tagToolBar->setStyleSheet(QStringLiteral("background-color:transparent;"));
    QFont font = this->font();
    font.setPixelSize(S(30));
    const QFontMetrics metrics(font);
    const int height = S(78);
    int x = S(20);
    // Stops one short, because the last entry isn't a tag.
    for (int i = 0; i + 1 < tagList.size(); ++i) {
        const ItemDataObj *tag = tagList.at(i);
        const QString id = decimalId(tag->id);
        if (id.isEmpty())
            continue;
        // Wide enough for the widest second-level title, which the tile shows once chosen.
        const QList<ItemDataObj *> children = subTagLists.value(id);
        const int widest = children.size() > 1 ? children.last()->picture.toInt() : 0;
        // The label gets the stored width if there is one, otherwise that of its own title, but at
        // least S(114). The tile is 6 pixels wider, 3 on each side of the text.
        const int labelWidth = qMax(S(114), widest > 0 ? widest : metrics.horizontalAdvance(tag->title));
        auto *tile = new MScrollItem(tagToolBar);
        // The object name links the parts: onTagLabelClicked uses it as the key into subTagLists,
        // and onTagLaelChildClicked finds the label as "text" plus this name.
        tile->setObjectName(id);
        tile->setGeometry(x, 0, labelWidth + 6, height);
        tile->setPixmap(themeImage(QStringLiteral("category_button.png")), QRect(0, 0, labelWidth + 6, height));
        auto *text = new QLabel(tile);
        text->setObjectName(QStringLiteral("text") + id);
        text->setTextFormat(Qt::PlainText);
        text->setFont(font);
        text->setAlignment(Qt::AlignCenter);
        text->setStyleSheet(QStringLiteral("background-color:transparent; color:white;"));
        text->setGeometry(3, 0, labelWidth, height);
        text->setText(tag->title);
        // The label covers most of the tile; without this it would receive the mouse events that
        // the tile needs for its click.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The label's text changes with the chosen second-level tag, so the original title is kept
        // here for the way back.
        tagTitleByTile.insert(tile, tag->title);
        connect(tile, &MScrollItem::clicked, this, &MModuleBrowser::onTagLabelClicked);
        if (!categoryButton)
            categoryButton = tile;
        x += tile->width();
    }
    screenInfo->tagBarEnd = x + S(10);
    tagToolBar->show();
    tagToolBar->raise();
}

// Builds the class layer: takes down the old one, shows a spinner, requests the classes below
// tagId and sets one tile for each. Records belong to classTags; the tile map only borrows them.
void MModuleBrowser::initOnlineUI()
{
    if (!checkNetwork())
        return;
    if (scrollBackground)
        scrollBackground->deleteLater();
    if (classScroll)
        classScroll->deleteLater();
    // deleteLater leaves the old widgets alive for a while, so the pointers and tile maps are
    // cleared now and nothing reaches the old layer through them.
    scrollBackground = nullptr;
    classScroll = nullptr;
    classTiles.clear();
    classTileItems.clear();
    classLayerShown = true;
    for (const char *name : {"gotoSearch"}) {
        if (auto *w = findChild<QWidget *>(QLatin1String(name)))
            w->hide();
    }
    if (addFavouriteButton)
        addFavouriteButton->hide();

    const int areaH = screenInfo->screenHeight - S(162);
    newScrollBackground();
    auto *classArea = new QWidget(scrollBackground);
    classArea->setObjectName(QStringLiteral("webClassWidget"));
    // Starts just below the border strip, which ends at S(192) less the overlap; with the
    // container resting at S(-30), the tiles begin about S(160) down the screen.
    classArea->setGeometry(0, 1 + S(190), screenInfo->screenWidth, areaH);
    classScroll = new MVScrollWidget(false, classArea);
    classScroll->setGeometry(0, 0, screenInfo->screenWidth, areaH);
    auto *content = new QWidget;
    content->resize(screenInfo->screenWidth, areaH);
    classScroll->setWidget(content);
    classArea->show();
    classScroll->show();
    scrollBackground->show();
    scrollBackground->lower();

    // The spinner is a child of the browser and not of the class content, so it stays in place
    // whatever happens to the scroll area.
    QLabel *spinner = createSpinner(this);
    spinner->setObjectName(QStringLiteral("loadinglabel"));
    spinner->setStyleSheet(QStringLiteral("background-color:transparent;"));
    spinner->setGeometry((screenInfo->screenWidth - S(100)) / 2, S(146) + (areaH - S(100)) / 2, S(100), S(100));
    spinner->show();
    spinner->raise();
    startSpinner(spinner);

    getModuleJsonPath(QString::number(moduleId), moduleJsonDir);

    QPointer<MModuleBrowser> self(this);
    QPointer<QLabel> spinnerGuard(spinner);
    std::unique_ptr<MJsonDownAndAnalysis> loader(new MJsonDownAndAnalysis);
    connect(this, &MModuleBrowser::timeOutSignal, loader.get(), &MJsonDownAndAnalysis::timeout);
    isLoading = true;
    // The old records can go because classTileItems, which pointed to them, was emptied above.
    clearRecords(classTags);
    QFont font = this->font();
    font.setPixelSize(S(30));
    // Received in a local list, so that it can be freed without a member if the browser is
    // destroyed during the request.
    QList<ItemDataObj *> classes;
    loader->analysisTagList(QFontMetrics(font), tagRequest(QString::number(tagId)), QString(), classes, kTagTimeoutMs);
    if (!self) {
        qDeleteAll(classes);
        return;
    }
    classTags = classes;
    MLOG_DEBUG() << profile.logName << "classes" << qMax(0, classTags.size() - 1);
    // Common end for both an empty and a full reply. isLoading is cleared before
    // finishPendingClose, so a close that had to wait for this load now finds it ended.
    auto finishClassLoad = [this, spinnerGuard] {
        isBuildingPage = false;
        if (spinnerGuard) {
            stopSpinner(spinnerGuard);
            spinnerGuard->hide();
            spinnerGuard->deleteLater();
        }
        isLoading = false;
        if (closePending)
            finishPendingClose();
    };
    if (classTags.isEmpty() || !content) {
        finishClassLoad();
        return;
    }
    const int pitch = S(profile.classPitch);
    const int columns = qMax(1, content->width() / pitch);
    // Shares the leftover width among the gaps; subtracting the negative S(-10) adds 10 per
    // column. With no scaling, width 1280 and pitch 200 there are 6 columns and 80 pixels left:
    // (80 + 60) / 7 gives a gap of 20, and the offset is (20 % 7) / 2 = 3. A 190-pixel tile then
    // starts at x 23 in column 0 and at 233 in column 1.
    const int gap = ((content->width() % pitch) - S(-10) * columns) / (columns + 1);
    const int offset = (gap % (columns + 1)) / 2;
    const Qt::TransformationMode mode = profile.smoothScale ? Qt::SmoothTransformation : Qt::FastTransformation;
    // The last entry is left out here too, so a reply with a single entry gives no tiles.
    for (int n = 0; n + 1 < classTags.size(); ++n) {
        ItemDataObj *record = classTags.at(n);
        isBuildingPage = true;
        const int row = n / columns;
        const int column = n % columns;
        const int tileSize = S(profile.classTile);
        const int x = int((column + 1) * gap + offset + column * profile.classTile * scaleX);
        const int y = int(row * gap + 10 * scaleY + row * profile.classTile * scaleY);
        auto *tile = new MScrollItem(content);
        tile->setGeometry(x, y, tileSize, tileSize);
        QPalette tilePalette = tile->palette();
        const QString background = profile.smoothScale ? QStringLiteral("web_icon_backgr.png")
                                                       : QStringLiteral("local_icon_backgr.png");
        tilePalette.setBrush(QPalette::Window, tileBackground(background, tile->size(), mode));
        tile->setPalette(tilePalette);
        tile->setAutoFillBackground(true);

        auto *icon = new QLabel(tile);
        const int iconSize = S(profile.classIcon);
        icon->setGeometry((tileSize - iconSize) / 2, S(25), iconSize, iconSize);
        icon->setScaledContents(true);
        // Icon and title let the mouse through, so that a press anywhere on them still reaches the
        // tile.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        showItemPicture(icon, record->picture, false);
        auto *title = new QLabel(tile);
        title->setTextFormat(Qt::PlainText);
        title->setStyleSheet(QStringLiteral("QWidget{font:%1px}").arg(S(profile.classTitleFont)));
        title->setGeometry(S(15), S(profile.classTitleY), S(profile.classTitleWidth), S(54));
        title->setAlignment(Qt::AlignCenter);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        title->setText(record->title);

        connect(tile, &MScrollItem::pressed, this, &MModuleBrowser::itemPressed);
        connect(tile, &MScrollItem::releaseed, this, &MModuleBrowser::itemReleaseed);
        connect(tile, &MScrollItem::clicked, this, &MModuleBrowser::classClicked);
        classTileItems.insert(tile, record);
        classTiles.append(tile);
        tile->show();
        // The height follows the row of the latest tile, so after the loop the content ends below
        // the last row.
        content->resize(content->width(), y + S(profile.classRowGap));
    }
    finishClassLoad();
}

// Opens the second-level panel of the clicked tag. The panel lies at the top of scrollBackground,
// which then slides down to uncover it. The tile comes from sender(), so this works only as a slot
// of a tag tile.
void MModuleBrowser::onTagLabelClicked()
{
    auto *tile = qobject_cast<MScrollItem *>(sender());
    if (!tile)
        return;
    screenInfo->order.clear();
    tile->setPixmap(themeImage(QStringLiteral("category_button_activ.png")), QRect(QPoint(), tile->size()));
    // Remembered because the choice in the panel later changes the title and picture of this very
    // tile.
    categoryButton = tile;
    if (categoryPanel) {
        categoryPanel->hide();
        categoryPanel->deleteLater();
        categoryPanel = nullptr;
    }
    if (!scrollBackground)
        newItemArea();
    const int W = width();
    auto *panel = new QWidget(scrollBackground);
    // The height S(176) equals the slide from S(-30) to S(146), so the animation uncovers just the
    // panel.
    panel->setGeometry(0, 0, W, S(176));
    panel->setStyleSheet(QStringLiteral("QWidget{background-color:rgba(19,46,79,255);}"));
    auto *topShade = new QWidget(panel);
    topShade->setGeometry(0, 0, screenInfo->screenWidth, S(15));
    topShade->setStyleSheet(QStringLiteral(
        "background-image:url(); background-color:qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1,stop:0 "
        "rgba(0, 0, 0, 255), stop:1.0 rgba(0, 0, 0, 0));"));
    const QString clear = QStringLiteral("QWidget{background-image:url();background-color:transparent;}");
    auto *scroll = new MVScrollWidget(false, panel);
    scroll->setGeometry(0, 0, W, S(176));
    scroll->setStyleSheet(clear);
    auto *content = new QWidget;
    content->setStyleSheet(clear);
    content->resize(W, S(176));
    scroll->setWidget(content);
    content->move(0, S(4));

    QFont font = this->font();
    font.setPixelSize(S(30));
    const QFontMetrics metrics(font);
    int x = 0, y = 0, h = 0;
    const QString plain = QStringLiteral("background-image: url(); background-color:transparent; color:white;");
    for (const ItemDataObj *entry : subTagLists.value(tile->objectName())) {
        auto *label = new MScrollItem(content);
        label->setPassEvents(false);
        label->setStyleSheet(plain);
        // Named "first:second", for example "12:34"; onTagLaelChildClicked takes both ids from
        // this name.
        label->setObjectName(tile->objectName() + QLatin1Char(':') + decimalId(entry->id));
        // The negative argument adds S(80) of space to the title width, so neighbouring titles
        // stay apart.
        const int w = metrics.horizontalAdvance(entry->title) - S(-80);
        h = S(56);
        label->resize(w, h);
        // A label that would cross the right edge starts a new row: with W 1000, x 900 and w 200
        // the end would be 1100, so x returns to 0 and y grows by one row.
        if (W < x + w) {
            y += h;
            x = 0;
        }
        label->move(x, y);
        label->setFont(font);
        label->setText(entry->title, QRect(0, 0, w, h));
        connect(label, &MScrollItem::pressed, this, &MModuleBrowser::onTagLabelPressed);
        connect(label, &MScrollItem::releaseed, this, &MModuleBrowser::onTagLabelReleaseed);
        connect(label, &MScrollItem::clicked, this, &MModuleBrowser::onTagLaelChildClicked);
        x += w;
    }
    // h stays 0 for a tag without children; the content then keeps the height of the panel.
    if (h > 0)
        content->resize(W, y + h);
    auto *bottomShade = new QWidget(panel);
    bottomShade->setGeometry(0, panel->height() - S(4), screenInfo->screenWidth, S(4));
    bottomShade->setStyleSheet(QStringLiteral(
        "background-image:url(); background-color:qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1,stop:0 "
        "rgba(0, 0, 0, 0), stop:1.0 rgba(0, 0, 0, 180));"));
    panel->show();
    panel->lower();
    categoryPanel = panel;
    if (itemScroll)
        itemScroll->raise();
    categoryPanelOpen = true;

    auto *animation = new QPropertyAnimation(scrollBackground, "pos", this);
    animation->setDuration(250);
    animation->setStartValue(QPoint(0, S(-30)));
    animation->setEndValue(QPoint(0, S(146)));
    // The cover appears only once the slide is over, so it doesn't lie over the moving area.
    connect(animation, &QPropertyAnimation::finished, this, [this] {
        if (auto *cover = findChild<QWidget *>(QStringLiteral("shadowcover")))
            cover->show();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MModuleBrowser::onTagLabelPressed()
{
    if (auto *w = qobject_cast<QWidget *>(sender()))
        w->setStyleSheet(QStringLiteral("background-image: url(); background-color:white; color:#464646;"));
}

// Puts back the colours that onTagLabelPressed swapped; both must match the style given when the
// label was made.
void MModuleBrowser::onTagLabelReleaseed()
{
    if (auto *w = qobject_cast<MScrollItem *>(sender()))
        w->setStyleSheet(QStringLiteral("background-image: url(); background-color:transparent; color:white;"));
}

// Takes over the chosen second-level tag: slides the panel shut, updates the first-level tile,
// rebuilds the tag path, stops what is loading and then starts the new list, at once or later
// depending on the state.
void MModuleBrowser::onTagLaelChildClicked()
{
    // The slide still needs the panel after the member is cleared, so the finished handler holds
    // its own guarded pointer and deletes the panel at the end.
    QPointer<QWidget> closing = categoryPanel;
    QPropertyAnimation *animation = nullptr;
    if (scrollBackground) {
        animation = new QPropertyAnimation(scrollBackground, "pos", this);
        animation->setDuration(250);
        animation->setStartValue(QPoint(0, S(146)));
        animation->setEndValue(QPoint(0, S(-30)));
        connect(animation, &QPropertyAnimation::finished, this, [this, closing] {
            if (auto *cover = findChild<QWidget *>(QStringLiteral("shadowcover")))
                cover->hide();
            if (auto *arrow = findChild<QLabel *>(QStringLiteral("arrowlabel")))
                arrow->hide();
            if (closing)
                closing->deleteLater();
        });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    categoryPanel = nullptr;
    // Without a network the panel still closes, but neither the title nor the tag path changes.
    if (!checkNetwork())
        return;
    auto *label = qobject_cast<MScrollItem *>(sender());
    if (!label)
        return;
    categoryPanelOpen = false;
    if (auto *content = label->parentWidget())
        content->hide();
    if (categoryButton) {
        if (auto *text = categoryButton->findChild<QLabel *>(QStringLiteral("text") + categoryButton->objectName())) {
            // "All" (id 0) shows the first-level title again.
            const bool all = label->objectName().section(QLatin1Char(':'), 1, 1) == QLatin1String("0");
            text->setText(all ? tagTitleByTile.value(categoryButton) : label->text());
        }
        categoryButton->setPixmap(themeImage(QStringLiteral("category_button.png")), QRect(QPoint(), categoryButton->size()));
    }
    const QString name = label->objectName();
    // Each first-level tag keeps one choice, so a new one replaces the old and choices under other
    // tags stay in force.
    chosenSubTags.insert(name.section(QLatin1Char(':'), 0, 0), name.section(QLatin1Char(':'), 1, 1));
    tagIdText = QString::number(moduleId == 4057 ? classId : tagId);
    // Appends the choices to the root and leaves out 0, which stands for all. With root 50, 34
    // chosen under tag 12 and 0 under tag 15, the path becomes "50/34".
    for (const QString &value : qAsConst(chosenSubTags)) {
        if (value != QLatin1String("0") && !value.isEmpty())
            tagIdText += QLatin1Char('/') + value;
    }
    stopPictures();
    // The flag is raised before timeOut, so a load that wakes up from its wait already sees the
    // stop and builds no more.
    stopRequested = true;
    timeOut();
    if (isLoading) {
        // The page on its way is abandoned; the chosen tag loads once its load has ended.
        pendingRestart = Restart::ChosenTag;
        return;
    }
    // The new list is built after the slide, not during it. With no container there is no
    // animation to wait for, and it starts directly.
    if (animation)
        connect(animation, &QPropertyAnimation::finished, this, &MModuleBrowser::startChosenTag);
    else
        startChosenTag();
}

// Loads the list for tagIdText. The click slot raised stopRequested and stopped the pictures, so
// both are reversed before initWebItemWidget; with the flag still up, the new load would break
// off.
void MModuleBrowser::startChosenTag()
{
    screenInfo->pageKind = 1;
    resetViewButtons();
    stopRequested = false;
    reconnectPictures();
    initWebItemWidget();
}

// Removes the panel at once, without the slide. scrollBackground is not moved here, so a caller
// that wants it back at rest has to do that itself.
void MModuleBrowser::delSecondTag()
{
    if (!categoryPanel)
        return;
    categoryPanel->hide();
    categoryPanel->deleteLater();
    categoryPanel = nullptr;
}

// Works as a switch: an open chooser is dismissed, otherwise a new one is built over the whole
// browser. The arrow follows, but is hidden only if dismissChooser reports success.
void MModuleBrowser::onMySchoolTagClicked()
{
    auto *tile = qobject_cast<MScrollItem *>(sender());
    if (!tile)
        return;
    screenInfo->order.clear();
    auto *arrow = findChild<QLabel *>(QStringLiteral("arrowlabel"));
    categoryButton = tile;
    if (MRegionPage *school = chooser()) {
        if (dismissChooser(school, true) && arrow)
            arrow->hide();
        return;
    }
    MRegionPage *page = nullptr;
    // The profile picks the page class. Both are handled as MRegionPage afterwards, so the signals
    // and the set-up call below serve either one.
    if (profile.chooser == BrowserProfile::DistrictSelecter) {
        page = new MDistrictSelecter(2, this);
    } else {
        page = new MChooseSchoolWidget(subscribedShown ? 1 : 0, this);
        page->setAutoFillBackground(true);
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, Qt::transparent);
        page->setPalette(palette);
    }
    page->setGeometry(0, 0, width(), height());
    page->setObjectName(QStringLiteral("shoolwidget"));
    connect(page, &MRegionPage::registClassSuccess, this, &MModuleBrowser::refreshClassWeb, Qt::UniqueConnection);
    connect(page, &MRegionPage::closeSignal, this, &MModuleBrowser::onClose, Qt::UniqueConnection);
    // Called by name, so it reaches the method of the concrete page class. The compiler doesn't
    // check the string: if the method is renamed, this must change with it, or the page is shown
    // without that set-up.
    QMetaObject::invokeMethod(page, "initVScroolWidget");
    page->show();
    page->raise();
    if (arrow)
        arrow->show();
}

// The two spinner classes have only QLabel in common here, so callers must go through startSpinner
// and stopSpinner, which find out the real class. The parent owns the result.
QLabel *MModuleBrowser::createSpinner(QWidget *parent)
{
    if (profile.ownSpinner)
        return new MLoadingLabel(parent);
    return new TarvelTools::MLoadingLabel(parent);
}

// A null pointer or a plain label matches neither cast and is left alone.
void MModuleBrowser::startSpinner(QLabel *spinner)
{
    if (auto *own = qobject_cast<MLoadingLabel *>(spinner))
        own->timeLine->start();
    else if (auto *kit = qobject_cast<TarvelTools::MLoadingLabel *>(spinner))
        kit->startLoading();
}

// Mirror of startSpinner; a further spinner class needs a branch in both.
void MModuleBrowser::stopSpinner(QLabel *spinner)
{
    if (auto *own = qobject_cast<MLoadingLabel *>(spinner))
        own->timeLine->stop();
    else if (auto *kit = qobject_cast<TarvelTools::MLoadingLabel *>(spinner))
        kit->stopLoading();
}

// The city button's words: the city the service named, with the school stage of the root it
// was named for, or else the request to choose a city.
void MModuleBrowser::writeCityLabel()
{
    auto *label = findChild<QLabel *>(QStringLiteral("citylabel"));
    if (!label)
        return;
    // The prompt is written into cityText itself, so a filled cityText doesn't prove that a city
    // is known; cityNamed does.
    if (!cityNamed) {
        cityText = tr("Please select your city");
        label->setText(cityText);
        return;
    }
    // The stage is added to a copy, so repeated calls don't pile up suffixes on cityText. For root
    // 1457, "Name" is shown as "Name / Junior middle school"; roots other than the two tested show
    // the name alone.
    QString text = cityText;
    if (cityStageTag == 1457)
        text += QStringLiteral(" / ") + tr("Junior middle school");
    else if (cityStageTag == 1458)
        text += QStringLiteral(" / ") + tr("Senior middle school");
    label->setText(text);
}
