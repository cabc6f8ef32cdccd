// The browser's top bar: back button, view buttons, the city button of module 738, the pages of
// module 616, and the pressed look of the item tiles.

#include "mmodulebrowser.h"

#include "mglobal.h"
#include "mlog.h"
#include "mpicturegetthread.h"
#include "mplatformplugin.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "mvscrollwidget.h"
#include "themepicture.h"

#include <QDir>
#include <QLabel>
#include <QTimer>

namespace {
// Builds the browser's top bar for the current module and swaps its views when a button is
// clicked. initTopBar lays out the buttons and posts the first view; the later clicks come back
// through slots that recognise the button by its object name. That name is the shared key: the
// table below, findChild and the slots must all spell it alike. screenInfo->pageKind remembers
// which view is showing, so a repeated click on rank, newest or subscribed does nothing. The top
// pages are built on first use and then reused, and the tile painting at the end works apart from
// all this.
struct ViewButton {
    const char *name;
    const char *normal;
    const char *chosen;
};
// Each name must equal the object name given in addButton, because the pictures are swapped
// through a lookup by it. A null third entry means the button has no chosen look. Buttons missing
// here, such as gotoSearch, keep their picture when the others are reset.
const ViewButton viewButtons[] = {
    {"wronglist", "%1image/wronglist.png", "%1image/wronglist_activ.png"},
    {"toprank", "%1image/toprank.png", "%1image/toprank_activ.png"},
    {"rankData", "%1image/top_%2.png", "%1image/top_activ_%2.png"},
    {"newData", "%1image/latest_%2.png", "%1image/latest_activ_%2.png"},
    {"gotofavorite", "%1image/favourite_button_%2.png", nullptr},
    {"subscribed", "%1image/subscriptions_button_%2.png", "%1image/subscriptions_button_activ_%2.png"},
    {"localfornavigate", "%1image/title_localnavigate_%2.png", nullptr},
};
} // namespace

// With scaleToPicture the size in geometry is only a fallback for a picture that fails to load;
// otherwise the scaled picture sets the size and geometry gives just the position. A picture 100
// wide at scaleX 1.5 makes a button 150 wide, fractions being cut off.
MScrollAnimItem *MModuleBrowser::addButton(QWidget *parent, const QString &name, const QString &picture,
                                           const QRect &geometry, bool scaleToPicture)
{
    auto *button = new MScrollAnimItem(parent);
    button->setObjectName(name);
    button->setStyleSheet(QStringLiteral("background-color:transparent;"));
    QPixmap pixmap(picture);
    QRect place = geometry;
    if (scaleToPicture && !pixmap.isNull()) {
        pixmap = pixmap.scaled(int(pixmap.width() * scaleX), int(pixmap.height() * scaleY),
                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        place.setSize(pixmap.size());
    }
    button->setGeometry(place);
    button->setPixmap(pixmap);
    button->setAnimationOffset(-2);
    button->setAnimationEnabled(true);
    button->show();
    return button;
}

// A module builds only some of the buttons in the table, so a name without a button is passed over
// silently.
void MModuleBrowser::setButtonPicture(const QString &name, const QString &pattern)
{
    if (auto *button = findChild<MScrollAnimItem *>(name))
        button->setPixmap(langImage(pattern));
}

// Puts every table button back to its normal picture except the named one. A name that is not in
// the table resets them all.
void MModuleBrowser::resetViewButtons(const QString &except)
{
    for (const ViewButton &b : viewButtons) {
        if (except != QLatin1String(b.name))
            setButtonPicture(QLatin1String(b.name), QLatin1String(b.normal));
    }
}

void MModuleBrowser::initTopBar()
{
    const int W = screenInfo->screenWidth;
    const int bandH = S(146);

    auto *background = new QWidget(this);
    background->setGeometry(0, 0, W, bandH);
    // A plain child widget does not paint its palette brush by itself; without this the band
    // picture would not show.
    background->setAutoFillBackground(true);
    QPalette palette = this->palette();
    // The browser's own object name is part of the file name, so each browser can have its own
    // band. If the picture is missing, the palette stays as it was.
    const QPixmap band = QPixmap(themeImage(QStringLiteral("topbarbg_") + objectName() + QStringLiteral(".png")));
    if (!band.isNull()) {
        palette.setBrush(backgroundRole(), band.scaled(W, bandH).copy(0, 0, W, bandH));
        background->setPalette(palette);
    }
    background->show();

    // A transparent layer of the same size over the band. Buttons made later as children of the
    // browser are stacked above it.
    auto *topBar = new QWidget(this);
    topBar->setObjectName(QStringLiteral("topBar"));
    topBar->setGeometry(0, 0, W, bandH);
    topBar->setStyleSheet(QStringLiteral("background-color:rgba(0, 0, 0, 0);"));
    topBar->show();

    auto *toolbar = new QLabel(topBar);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setGeometry(0, S(70), W, S(78));
    toolbar->setScaledContents(true);
    toolbar->setStyleSheet(QStringLiteral("background-color:transparent;"));
    toolbar->setPixmap(QPixmap(themeImage(QStringLiteral("category_bar.png"))));
    toolbar->show();

    auto *home = addButton(this, QStringLiteral("homeBtn"), themeImage(QStringLiteral("back_button.png")),
                           QRect(0, S(5), S(58), S(58)), true);
    connect(home, &MScrollAnimItem::clicked, this, &MModuleBrowser::returnHome);

    const int y = S(10);
    const int b = S(58);
    if (moduleId != 654) {
        addFavouriteButton = addButton(topBar, QString(), themeImage(QStringLiteral("add_favourite_button.png")),
                                       QRect(W - b, y, b, b), false);
        connect(addFavouriteButton.data(), &MScrollAnimItem::clicked, this, &MModuleBrowser::showAddFavIcon);
    }

    // The view is started from the event loop, after initTopBar has returned and the bar is
    // complete. With this as the timer's context, nothing runs if the browser is destroyed first.
    // searchShown, however, is cleared at once.
    auto firstView = [this] {
        searchShown = false;
        QTimer::singleShot(0, this, moduleId == 4057 ? &MModuleBrowser::initOnlineUI : &MModuleBrowser::clickedWebItem);
    };
    // The local module ends here, with only the back and add-favourite buttons in its bar.
    if (moduleId == profile.localModule) {
        QTimer::singleShot(0, this, &MModuleBrowser::initLocalUI);
        return;
    }
    // Read from the button, since addButton may have resized it to its picture. QRect::right() is
    // left + width - 1, hence the + 1: a button 58 wide at 0 has right() 57, so the next one
    // starts at 58 + S(50).
    const int afterHome = home->geometry().right() + 1 + S(50);
    if (moduleId == 197) {
        auto *nav = addButton(this, QStringLiteral("localfornavigate"),
                              langImage(QStringLiteral("%1image/title_localnavigate_%2.png")), QRect(afterHome, y, b, b), true);
        connect(nav, &MScrollAnimItem::clicked, this, &MModuleBrowser::loadNavigate);
    }
    if (moduleId == 654) {
        auto *sub = addButton(this, QStringLiteral("subscribecourses"),
                              langImage(QStringLiteral("%1image/title_subscribecourses_%2.png")), QRect(afterHome, y, b, b), true);
        connect(sub, &MScrollAnimItem::clicked, this, &MModuleBrowser::loadSubscribeCourses);
        firstView();
        return;
    }
    const QString subscribedPicture = langImage(QStringLiteral("%1image/subscriptions_button_%2.png"));
    // The buttons from here on are placed from the right edge and meet without gaps. In unscaled
    // units this one runs from W-603 to W-465, rank to W-356, newest to W-247, favourites to
    // W-126, where search begins.
    if (profile.subscribedModules.contains(moduleId)) {
        auto *sub = addButton(this, QStringLiteral("subscribed"), subscribedPicture, QRect(W - S(603), y, S(138), b), false);
        connect(sub, &MScrollAnimItem::clicked, this, &MModuleBrowser::onRankAndNewClicked);
    }
    if (profile.cityButton && moduleId == 738) {
        // It takes the place of rank and newest: 385 - 138 = 247, so it ends where the favourites
        // button starts. It shares its name and slot with the button above, so a click is handled
        // the same way.
        auto *sub = addButton(this, QStringLiteral("subscribed"), subscribedPicture, QRect(W - S(385), y, S(138), b), false);
        connect(sub, &MScrollAnimItem::clicked, this, &MModuleBrowser::onRankAndNewClicked);
        auto *city = new MScrollItem(topBar);
        city->setObjectName(QStringLiteral("citybtn"));
        city->setGeometry(S(70), 0, S(600), S(86));
        city->setStyleSheet(QStringLiteral("background-color:transparent;"));
        connect(city, &MScrollItem::clicked, this, &MModuleBrowser::onMySchoolTagClicked);
        auto *label = new QLabel(city);
        label->setObjectName(QStringLiteral("citylabel"));
        label->setGeometry(0, 0, city->width(), city->height());
        // Shows the text literally, even if it contains characters that look like markup.
        label->setTextFormat(Qt::PlainText);
        QFont font = this->font();
        font.setPixelSize(S(30));
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("background-color:transparent; color:white;"));
        writeCityLabel();
        label->show();
        city->show();
    } else {
        auto *rank = addButton(this, QStringLiteral("rankData"), langImage(QStringLiteral("%1image/top_%2.png")),
                               QRect(W - S(465), y, S(109), b), false);
        auto *latest = addButton(this, QStringLiteral("newData"), langImage(QStringLiteral("%1image/latest_%2.png")),
                                 QRect(W - S(356), y, S(109), b), false);
        connect(rank, &MScrollAnimItem::clicked, this, &MModuleBrowser::onRankAndNewClicked);
        connect(latest, &MScrollAnimItem::clicked, this, &MModuleBrowser::onRankAndNewClicked);
        // For 4057 the buttons are hidden rather than left out, so lookups by name still find
        // them.
        rank->setVisible(moduleId != 4057);
        latest->setVisible(moduleId != 4057);
    }
    auto *favourite = addButton(this, QStringLiteral("gotofavorite"), langImage(QStringLiteral("%1image/favourite_button_%2.png")),
                                QRect(W - S(247), y, S(121), b), false);
    connect(favourite, &MScrollAnimItem::clicked, this, &MModuleBrowser::initFavoriteUi);
    favourite->setVisible(moduleId != 4057);
    auto *search = addButton(this, QStringLiteral("gotoSearch"), themeImage(QStringLiteral("search_button.png")),
                             QRect(W - S(126), y, b, b), false);
    connect(search, &MScrollAnimItem::clicked, this, &MModuleBrowser::showSearchUi);
    if (moduleId == 616) {
        const QSize size(S(profile.topPageButton.width()), S(profile.topPageButton.height()));
        auto *top = addButton(this, QStringLiteral("toprank"),
                              languagePicture(themeImage(QStringLiteral("toprank.png"))),
                              QRect(QPoint(W - S(profile.topRankRight), y), size), false);
        auto *wrong = addButton(this, QStringLiteral("wronglist"),
                                languagePicture(themeImage(QStringLiteral("wronglist.png"))),
                                QRect(QPoint(W - S(profile.wrongListRight), y), size), false);
        connect(top, &MScrollAnimItem::clicked, this, &MModuleBrowser::onTopBtnClicked);
        connect(wrong, &MScrollAnimItem::clicked, this, &MModuleBrowser::onTopBtnClicked);
    }
    firstView();
}

// The sender's name picks the view: 5 for rank, 6 for newest, and 7 for everything else, including
// the subscribed button and a direct call without a sender.
void MModuleBrowser::onRankAndNewClicked()
{
    const QString name = sender() ? sender()->objectName() : QString();
    int kind = 7;
    QString order;
    if (name == QLatin1String("newData")) {
        kind = 6;
        order = QStringLiteral("newest");
    } else if (name == QLatin1String("rankData")) {
        kind = 5;
        order = QStringLiteral("rank");
    }
    // Must come before the first change of state, so that a click during loading or on the view
    // already showing leaves everything as it is.
    if (isLoading || screenInfo->pageKind == kind)
        return;
    screenInfo->pageKind = kind;
    leaveSideViews();
    if (auto *w = findChild<MVScrollWidget *>(QStringLiteral("localscroll")))
        w->hide();
    navigateShown = false;
    if (tagToolBar)
        tagToolBar->show();
    hideTopPages();
    for (const ViewButton &b : viewButtons) {
        // Buttons without a chosen picture are skipped here; the null pointer must not be used as
        // a pattern.
        if (name == QLatin1String(b.name) && b.chosen)
            setButtonPicture(name, QLatin1String(b.chosen));
    }
    // The clicked name is left out, otherwise the chosen picture just set would be overwritten.
    resetViewButtons(name);
    stopPictures();
    reconnectPictures();
    screenInfo->order = order;
    favouriteDeleteMode = addFavouriteMode = favouritesShown = searchShown = navigateShown = false;
    homeShown = true;
    initWebItemWidget();
}

void MModuleBrowser::onTopBtnClicked()
{
    const QString name = sender() ? sender()->objectName() : QString();
    QString page;
    if (name == QLatin1String("toprank"))
        page = QStringLiteral("toprankWid");
    else if (name == QLatin1String("wronglist"))
        page = QStringLiteral("wrongQsWid");
    else
        return;
    // Asked before anything is hidden, so a refused sign-in leaves the current view untouched.
    if (!checkSignedIn())
        return;
    if (favouriteScroll)
        favouriteScroll->hide();
    if (deleteFavouritesButton)
        deleteFavouritesButton->hide();
    if (addFavouriteButton)
        addFavouriteButton->hide();
    // 8 differs from the kinds 5 to 7 of onRankAndNewClicked, so a later click on any of those
    // buttons is not taken for a repeat and leads back to the list.
    screenInfo->pageKind = 8;
    for (const ViewButton &b : viewButtons) {
        // No null check is needed: only toprank and wronglist get this far, and both have a chosen
        // picture.
        if (name == QLatin1String(b.name))
            setButtonPicture(name, QLatin1String(b.chosen));
    }
    resetViewButtons(name);
    favouritesShown = searchShown = false;
    showTopPage(page);
}

void MModuleBrowser::showTopPage(const QString &objectName)
{
    QWidget *page = findChild<QWidget *>(objectName);
    // Built once per name and found again by that name afterwards, so the object name set below is
    // what prevents a second copy.
    if (!page) {
        const PageFactory factory = topPageFactory(objectName);
        if (!factory) {
            MLOG_DEBUG() << profile.logName << objectName << "is not built in yet";
            return;
        }
        page = factory(this);
        if (!page)
            return;
        page->setObjectName(objectName);
        // The height is reduced by the same 72 the page is moved down, so it ends at the bottom of
        // the screen: 800 high gives 728 from y 72.
        page->resize(screenInfo->screenWidth, screenInfo->screenHeight - 72);
        page->move(0, 72);
        if (objectName == QLatin1String("toprankWid")) {
            const QString dir = getDataRootPath() + QStringLiteral("/Exam");
            QDir().mkpath(dir);
            // Called by name because the page is known here only as a QWidget; the method must be
            // a slot or invokable with exactly this argument type. The folder is created first and
            // handed over before the first loadData.
            QMetaObject::invokeMethod(page, "setCacheDir", Q_ARG(QString, dir));
        }
    }
    page->show();
    page->raise();
    // Checked after the page is raised, so without a network the page still appears and only the
    // loading is skipped.
    if (!checkNetwork())
        return;
    // Runs at each showing, also for a reused page. The two pages differ in signature: one
    // loadData takes no argument, the other a QString.
    if (objectName == QLatin1String("toprankWid"))
        QMetaObject::invokeMethod(page, "loadData");
    else
        QMetaObject::invokeMethod(page, "loadData", Q_ARG(QString, QString()));
}

void MModuleBrowser::itemPressed()
{
    paintTileBackground(qobject_cast<QWidget *>(sender()), true);
}

void MModuleBrowser::itemReleaseed()
{
    paintTileBackground(qobject_cast<QWidget *>(sender()), false);
}

// Chooses a background by view, tile and press state: a pressed "folder" tile outside the local
// views gets web_folder_background_v.png. Does nothing when the slot's sender is not a widget.
void MModuleBrowser::paintTileBackground(QWidget *tile, bool pressed)
{
    if (!tile)
        return;
    // classLayerShown counts only in module 4057; there the class layer uses the same tiles as the
    // local module.
    const bool local = moduleId == profile.localModule || (moduleId == 4057 && classLayerShown);
    QString picture;
    if (local)
        picture = profile.smoothScale ? QStringLiteral("web_icon_backgr") : QStringLiteral("local_icon_backgr");
    else if (tile->objectName() == QLatin1String("folder"))
        picture = QStringLiteral("web_folder_background");
    else
        picture = QStringLiteral("web_icon_backgr");
    const QString file = picture + (pressed ? QStringLiteral("_v.png") : QStringLiteral(".png"));
    // Stretched to the exact tile size, because a brush repeats a smaller picture and cuts off a
    // larger one.
    const QPixmap pixmap = QPixmap(themeImage(file)).scaled(
        tile->size(), Qt::IgnoreAspectRatio, profile.smoothScale ? Qt::SmoothTransformation : Qt::FastTransformation);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, pixmap);
    tile->setPalette(palette);
    tile->setAutoFillBackground(true);
}
