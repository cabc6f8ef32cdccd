/*
 * Shows a page of theme tiles and applies the one that is tapped. The constructor sets the scale,
 * then builds the top bar and the tile grid, which both use it. A tile carries its link as its
 * object name; onItemClicked() reads it back and either opens the store or calls applyTheme(),
 * which emits resetBackground(), stores the choice and reloads the pictures. m_entries holds the
 * tiles in grid order, and m_selectedRoot is the root chosen last. Packages installed later come
 * in through addThemeItem(), which shares themeEntry() and addTile() with the first filling.
 */
#include "monlinewallpaper.h"

#include "mappmanager.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mlog.h"
#include "mmarketview.h"
#include "mpackagefolders.h"
#include "mplatformplugin.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "mserviceconfig.h"
#include "msettingsaccess.h"
#include "mvscrollwidget.h"
#include "themepicture.h"
#include "tpadownloadmanager.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace {
// The link of the store tile. It cannot be mistaken for a theme root, because those end in a
// slash.
const QString kStore = QStringLiteral("store");
const QString kBuiltInRoot = QStringLiteral(":/");
} // namespace

// ---- grid and entries ----------------------------------------------------------------------

MOnlineWallpaper::Grid MOnlineWallpaper::gridFor(int width, double yScale)
{
    // With a tile width of 265, a page 1366 wide holds 5 columns (1325) and leaves 41 pixels.
    // There are six gaps, counting the outer two, so each gets 41 / 6 = 6, and half of the
    // remaining 5 gives an indent of 2. The tile width follows the vertical factor as well, which
    // keeps the shape of the tiles.
    Grid g;
    g.margin = ScreenScaleData::scaled(10, yScale);
    g.tileWidth = std::max(1, ScreenScaleData::scaled(265, yScale));
    g.tileHeight = ScreenScaleData::scaled(200, yScale);
    // A page narrower than one tile still gets one column (no division by zero).
    g.columns = std::max(1, width / g.tileWidth);
    // The forced single column can be wider than the page; the clamp then makes gap and indent 0
    // instead of negative.
    const int rest = std::max(0, width - g.columns * g.tileWidth);
    g.gap = rest / (g.columns + 1);
    g.indent = (rest % (g.columns + 1)) / 2;
    return g;
}

QRect MOnlineWallpaper::Grid::tile(int index) const
{
    // Rows fill from left to right. With 5 columns, tile width 265, gap 6 and indent 2, index 6 is
    // column 1 of row 1, so x = 271 + 6 + 2 = 279. With height 200 and margin 10, y = 210 + 10 =
    // 220.
    const int x = (index % columns) * (tileWidth + gap) + gap + indent;
    const int y = (index / columns) * (tileHeight + margin) + margin;
    return QRect(x, y, tileWidth, tileHeight);
}

QRect MOnlineWallpaper::Grid::pictureRect() const
{
    // In the tile's own coordinates, half a margin stays free on each side: with margin 10, a 265
    // by 200 tile shows a 255 by 190 picture at (5, 5).
    return QRect(margin / 2, margin / 2, tileWidth - margin, tileHeight - margin);
}

int MOnlineWallpaper::Grid::contentHeight(int index, double yScale) const
{
    // 210 is the design tile height of 200 plus the margin of 10, so a strip stays free below the
    // last row.
    return tile(index).y() + ScreenScaleData::scaled(210, yScale);
}

// Writes to out only after both checks have passed; a refused entry leaves it untouched.
bool MOnlineWallpaper::themeEntry(const QString &entry, ThemeEntry *out)
{
    if (!entry.endsWith(QLatin1String(".tpa")))
        return false;
    const QString stored = MDatabaseManager::rowField(entry, 2);
    if (stored.isEmpty() || !stored.endsWith(QLatin1String(".tpa")))
        return false;
    // The record keeps the path's UTF-8 bytes; the theme root and its pictures use the text.
    const QString folder = MPackageFolders::fromStoredForm(stored);
    out->picture = folder + QStringLiteral("/image/themeicon.png");
    // The closing slash matters: links are compared as plain strings with g_themePath and
    // m_selectedRoot, so a theme root without it would match no tile.
    out->link = folder + QLatin1Char('/');
    return true;
}

// ---- construction --------------------------------------------------------------------------

MOnlineWallpaper::MOnlineWallpaper(QWidget *parent)
    : QWidget(parent)
{
    setFocus(Qt::ActiveWindowFocusReason);
    // The factors, and the page size set below, must be in place before initTopBar() and
    // initWidget(), which compute their geometry from them.
    initScale(1200, 720);
    const QSize size = parent ? parent->size() : ScreenScaleData::desktopSize();
    setGeometry(0, 0, size.width(), size.height());
    setStyleSheet(QStringLiteral("QWidget{background-color:rgba(255, 255, 255, 150);}"));
    m_dataRoot = getDataRootPath();
    MLOG_DEBUG() << "data_dir:" << m_dataRoot;
    QDir(m_dataRoot).mkpath(QStringLiteral("onlineBackground/json"));
    QDir(m_dataRoot).mkpath(QStringLiteral("onlineBackground/picture"));
    initTopBar();
    initWidget();
}

MOnlineWallpaper::~MOnlineWallpaper()
{
    MLOG_DEBUG() << "~MOnlineWallpaper";
}

void MOnlineWallpaper::initScale(int designWidth, int designHeight)
{
    Q_UNUSED(designWidth)
    Q_UNUSED(designHeight)
    m_scale = ScreenScaleData::fromDpiPerAxis(ScreenScaleData::desktopDpiX(), ScreenScaleData::desktopDpiY(),
                                              ScreenScaleData::desktopSize());
}

void MOnlineWallpaper::initTopBar()
{
    auto *bar = new QLabel(this);
    // loadTopBarPictures() finds the bar and the button by object name, so both are named before
    // it is called.
    bar->setObjectName(QStringLiteral("topbar"));
    bar->setScaledContents(true);
    bar->setGeometry(0, 0, width(), sy(72));
    bar->setStyleSheet(QStringLiteral("background:transparent;"));

    auto *home = new MScrollAnimItem(bar);
    home->setObjectName(QStringLiteral("homeBtn"));
    home->setStyleSheet(QStringLiteral("background-color:transparent"));
    home->setAnimationEnabled(true);
    home->setAnimationOffset(-2);
    connect(home, &MScrollAnimItem::clicked, this, &MOnlineWallpaper::exitSlot);
    loadTopBarPictures();
    // The button takes its picture's size once; later themes draw into the same place.
    home->move(0, sx(5));
}

void MOnlineWallpaper::loadTopBarPictures()
{
    auto *bar = findChild<QLabel *>(QStringLiteral("topbar"));
    auto *home = findChild<MScrollAnimItem *>(QStringLiteral("homeBtn"));
    if (!bar || !home)
        return;
    // The picture is stretched to about twice the height of the bar (146 to 72 design pixels), and
    // only its upper part is cut out and shown.
    const QPixmap barPicture = QPixmap(themePicture(QStringLiteral("image/topbarbg_theme.png")))
                                   .scaled(width(), sy(146), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    bar->setPixmap(barPicture.copy(0, 0, width(), sy(72)));

    QString language;
    getLanguageCode(language, QString());
    QPixmap title(languagePicture(themePicture(QStringLiteral("image/title_theme_%1.png").arg(language))));
    title = title.scaled(sx(title.width()), sy(title.height()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The property remembers that the button was resized, so a title of another size in a later
    // theme does not change the button again.
    if (home->size() != title.size() && home->property("sized").isNull()) {
        home->resize(title.size());
        home->setProperty("sized", true);
    }
    home->setPixmap(title);
}

void MOnlineWallpaper::initWidget()
{
    m_scroll = new MVScrollWidget(false, this);
    m_scroll->setFixedSize(width(), std::max(0, height() - sy(72)));
    m_scroll->move(0, sy(72));
    m_scroll->setStyleSheet(QStringLiteral("background:transparent"));
    m_scroll->setObjectName(QStringLiteral("classHscrollWidget"));
    m_content = new QWidget;
    m_content->setStyleSheet(QStringLiteral("background:transparent;"));
    m_content->resize(width(), std::max(0, height() - sy(72)));

    m_appManager = new MAppManager(this);
    const QStringList list = m_appManager->getCategoryList(kThemeCategory);
    MLOG_DEBUG() << "theme packages:" << list.size();

    // The store and the built-in theme take indexes 0 and 1; installed themes follow from index 2.
    m_entries.append({languagePicture(themePicture(QStringLiteral("image/themestore.png"))), kStore});
    m_entries.append({languagePicture(QStringLiteral(":/image/themeicon.png")), kBuiltInRoot});
    for (const QString &entry : list) {
        ThemeEntry theme;
        if (themeEntry(entry, &theme))
            m_entries.append(theme);
        else
            MLOG_DEBUG() << "not a theme package, no tile";
    }

    // Made before the tiles, because addTile() may call markTile() at once. As a child of
    // m_content it shares the tiles' coordinates.
    m_checkMark = new QLabel(m_content);
    const int mark = sy(50);
    m_checkMark->resize(mark, mark);
    m_checkMark->setPixmap(QPixmap(themePicture(QStringLiteral("image/settingsok.png")))
                               .scaled(mark, mark, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The mark lies over the middle of a tile; without this attribute, taps there would not reach
    // the tile.
    m_checkMark->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_checkMark->hide();

    for (int i = 0; i < m_entries.size(); ++i)
        addTile(i, m_entries.at(i), true);
    m_scroll->setWidget(m_content);
    m_scroll->show();
}

void MOnlineWallpaper::addTile(int index, const ThemeEntry &entry, bool markCurrent)
{
    const Grid grid = gridFor(width(), m_scale.yScale);
    auto *tile = new MScrollItem(m_content);
    tile->setGeometry(grid.tile(index));
    tile->setPixmap(entry.picture, grid.pictureRect());
    tile->setObjectName(entry.link);
    connect(tile, &MScrollItem::clicked, this, &MOnlineWallpaper::onItemClicked);
    tile->show();
    // The link must equal the current root exactly. If no tile matches during the first filling,
    // the mark stays hidden and m_selectedRoot stays empty.
    if (markCurrent && entry.link == g_themePath.value()) {
        markTile(tile);
        m_selectedRoot = g_themePath.value();
    }
    // The height can only grow here, so a tile in a row already counted, or one that fits on the
    // page, leaves it as it is.
    m_content->resize(width(), std::max(m_content->height(), grid.contentHeight(index, m_scale.yScale)));
}

void MOnlineWallpaper::markTile(QWidget *tile)
{
    // Centres the mark: for a 265 by 200 tile at (8, 10) and a mark of 50 it lands at (8 + 107, 10
    // + 75), which is (115, 85).
    m_checkMark->move(tile->x() + (tile->width() - m_checkMark->width()) / 2,
                      tile->y() + (tile->height() - m_checkMark->height()) / 2);
    // Tiles created after the mark are stacked above it and would cover it without this.
    m_checkMark->raise();
    m_checkMark->show();
}

QStringList MOnlineWallpaper::tileLinks() const
{
    QStringList links;
    for (const ThemeEntry &entry : m_entries)
        links << entry.link;
    return links;
}

// ---- taps ----------------------------------------------------------------------------------

void MOnlineWallpaper::onItemClicked()
{
    // Depends on sender(), so it does something only when a signal from a widget calls it; a
    // direct call from elsewhere returns here.
    auto *tile = qobject_cast<QWidget *>(sender());
    if (!tile)
        return;
    const QString name = tile->objectName();
    MLOG_DEBUG() << "obName=" << name;
    if (name == kStore) {
        openThemeStore();
        return;
    }
    // Tapping the selected theme again changes nothing, which spares the dialog, the signal and
    // the settings write.
    if (name.isEmpty() || name == m_selectedRoot)
        return;
    applyTheme(name);
    markTile(tile);
}

void MOnlineWallpaper::applyTheme(const QString &root)
{
    m_selectedRoot = root;
    MPlatformPlugin::getInstance()->showProgressDialog(QString(), nullptr);
    // The opener makes the root current before this returns; the setting follows.
    emit resetBackground(root);
    {
        MSettingsAccess settings;
        settings.setValue(QStringLiteral("babydata"), QStringLiteral("theme"), root);
    }
    MLOG_WARN() << "theme:" << root;
    // Has to follow the signal: the pictures are looked up again under the same names, and only
    // the new root gives different ones.
    changeTheme();
    MPlatformPlugin::getInstance()->dismissProgressDialog();
}

void MOnlineWallpaper::openThemeStore()
{
    if (auto *old = findChild<MMarketView *>(QStringLiteral("theme_store"), Qt::FindDirectChildrenOnly)) {
        // deleteLater() waits for the event loop, so the old page remains a child for now. Without
        // its name, a later search cannot find it instead of the new page.
        old->setObjectName(QString());
        old->deleteLater();
    }
    auto *store = new MMarketView(this);
    store->setAttribute(Qt::WA_DeleteOnClose);
    store->resize(size());
    store->setObjectName(QStringLiteral("theme_store"));
    store->setUrl(MServiceConfig::url(MServiceConfig::WebSite,
                                      QStringLiteral("theme.html?isass=1&level=primaryschool")));
    store->show();
    TPADownloadManager *manager = TPADownloadManager::getInstance();
    manager->setMode(1);
    store->setDownloadManager(manager);
    store->initWidget();
}

void MOnlineWallpaper::confirmItemClicked()
{
    // Serves two buttons, told apart by object name. A sender with another name, or none, has no
    // effect.
    const QString name = sender() ? sender()->objectName() : QString();
    if (name == QLatin1String("Cancel")) {
        emit closeSignal(0);
    } else if (name == QLatin1String("Save")) {
        // A tap has already applied its theme, so this runs only if the current root differs from
        // the selected one. For the same reason Cancel closes the page without returning to the
        // earlier theme.
        if (!m_selectedRoot.isEmpty() && m_selectedRoot != g_themePath.value()) {
            MPlatformPlugin::getInstance()->showProgressDialog(QString(), nullptr);
            emit resetBackground(m_selectedRoot);
            MSettingsAccess settings;
            settings.setValue(QStringLiteral("babydata"), QStringLiteral("theme"), m_selectedRoot);
            settings.sync();
            MPlatformPlugin::getInstance()->dismissProgressDialog();
        }
        emit closeSignal(0);
    }
}

void MOnlineWallpaper::changeTheme()
{
    loadTopBarPictures();
    // Only schedules a repaint; paintEvent() then notices the changed background path and loads
    // the new picture.
    update();
}

void MOnlineWallpaper::exitSlot() { emit closeSignal(0); }

void MOnlineWallpaper::closeSlot() { emit closeSignal(0); }

void MOnlineWallpaper::updateDataSlot()
{
    // If the current theme has no tile, the loop ends without a match and both the mark and
    // m_selectedRoot stay as they were.
    for (auto *tile : m_content->findChildren<MScrollItem *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (tile->objectName() == g_themePath.value()) {
            markTile(tile);
            m_selectedRoot = g_themePath.value();
            return;
        }
    }
}

void MOnlineWallpaper::subModuleExit(int code)
{
    Q_UNUSED(code)
    if (!m_subPage)
        return;
    disconnect(m_subPage, SIGNAL(closeSignal(int)), this, SLOT(subModuleExit(int)));
    m_subPage->close();
    m_subPage->deleteLater();
    m_subPage.clear();
}

void MOnlineWallpaper::addThemeItem(const QString &entry, int category)
{
    if (category != kThemeCategory)
        return;
    ThemeEntry theme;
    // The split takes off a trailing "::" and id first, because themeEntry() accepts only text
    // that ends in ".tpa".
    if (!themeEntry(MDatabaseManager::splitInstalledEntry(entry).first, &theme))
        return;
    // A package installed again keeps its one tile.
    for (const ThemeEntry &known : qAsConst(m_entries)) {
        if (known.link == theme.link)
            return;
    }
    // Appended before the tile is made, so that size() - 1 is the new tile's index in the list and
    // in the grid.
    m_entries.append(theme);
    // A new tile is never marked, even when it is the current theme.
    addTile(m_entries.size() - 1, theme, false);
}

// ---- events --------------------------------------------------------------------------------

void MOnlineWallpaper::keyReleaseEvent(QKeyEvent *event)
{
    // The base handler is not called, so the event stays accepted and other keys released here do
    // not travel on to the parent widget.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Close)
        emit closeSignal(0);
}

void MOnlineWallpaper::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A QWidget subclass that overrides paintEvent() must draw its style sheet background itself;
    // the theme picture then goes on top of it.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    const QString path = themePicture(QStringLiteral("image/theme_background.jpg"));
    // The picture is loaded only when its path changes, not on each repaint. A picture that fails
    // to load is not tried again until then, and the style sheet's fill is seen alone.
    if (path != m_backgroundPath) {
        m_backgroundPath = path;
        m_background = QPixmap(path);
    }
    if (!m_background.isNull())
        painter.drawPixmap(rect(), m_background);
}
