#pragma once
// The full-screen browser a learning tile of the home screen opens: top bar with the back and
// view buttons, the first-level tag bar with its second-level panels, the class layer of the
// online-education module and the views below them. Two classes serve the tiles (MCityClass for
// "onlinecourse", MSubmoduleFlatStyleWidget for the others); they differ only in the values of
// their BrowserProfile. The home screen owns the page and deletes it after closeSignal(0).

#include "itemdataobj.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

class MAppManager;
class MDatabaseManager;
class MDialogWidget;
class MJsonDownAndAnalysis;
class MRegionPage;
class MPictureGetThread;
class MScrollAnimItem;
class MScrollItem;
class MVScrollWidget;
class QLabel;
class QLineEdit;
class QParallelAnimationGroup;
class QPropertyAnimation;

// The screen record of a browser.
struct ScreenInfo
{
    int screenWidth = 0;
    int screenHeight = 0;
    int pageHeight = 0;
    int pageHeightDelta = 0;
    int tagBarEnd = 0;
    QString order;    // "", "rank" or "newest"
    int pageKind = 0; // 0 local grid, 1 online home, 3 favourites, 4 search, 5 ranking,
                      // 6 newest, 7 subscriptions, 8 another page
};

// What tells the two browser classes apart.
struct BrowserProfile
{
    enum Chooser { DistrictSelecter, ChooseSchool };
    const char *logName;               // class name in log lines
    int localModule;                   // module of the installed-items grid (47 / 653)
    std::function<int(int module)> rootTag;
    int noRequestRoot;                 // a root that is never asked for (1459 / 1882)
    std::function<QString(int module)> categoryFallback;
    QList<int> subscribedModules;      // modules with "subscribed" at W - 603
    bool cityButton;                   // module 738: city button and "subscribed" at W - 385
    QSize topPageButton;               // "toprank" / "wronglist" size
    int topRankRight, wrongListRight;  // their x as W - value
    Chooser chooser;
    bool smoothScale;                  // press backgrounds and class tiles scaled smoothly
    bool ownSpinner;                   // the twin's MLoadingLabel instead of the tool kit's
    // Class layer of module 4057.
    int classPitch, classTile, classIcon, classTitleFont, classTitleWidth, classTitleY, classRowGap;
    // Tiles of the paged lists: picture top, caption top and height (design units).
    int webPictureY, webCaptionY, webCaptionHeight;
    // Saved web sites: picture top and title font size.
    int navigatePictureY, navigateTitleFont;
    // The twin: the class grid is its paged-list tile, a joined class rebuilds the class bar
    // under a spinner, and the page window names its tiles as the lists do.
    bool schoolClassBar;
    // Module 738 opens its items in the course window (MCityClass only).
    bool courseWindow738;
    // Installed-package grid: column pitch, tile size, row step, tile background, icon place and picture
    // width, title place and font, content height below a tile's top (design units).
    int localPitch;
    QSize localTile;
    int localRowStep;
    const char *localBackground;
    QRect localIcon;
    int localIconPicture;
    QRect localTitle;
    int localTitleFont;
    int localContentBelow;
    // The search bar shows the add-favourite button before any result (the twin) or only
    // once the last search found something.
    bool searchShowsFavouriteButton = false;
};

// Where the tiles of an online grid stand: columns of 238 s, the spare width shared out as
// gaps between columns and rows.
struct GridRule
{
    GridRule(int width, double scale, int fixedColumns = 0);
    QPoint position(int index) const;

    double s;
    int columns;
    int gap;
    int offset;
};

class MModuleBrowser : public QWidget
{
    Q_OBJECT
public:
    ~MModuleBrowser() override;

    int moduleIdValue() const { return moduleId; }
    int rootTag() const { return tagId; }
    QString categoryKeyValue() const { return categoryKey; }
    QString moduleNameValue() const { return moduleName; }
    QString tagPath() const { return tagIdText; }
    double scale() const { return scaleX; }
    const ScreenInfo &screen() const { return *screenInfo; }
    bool loading() const { return isLoading; }
    bool classLayerVisible() const { return classLayerShown; }
    bool homeVisible() const { return homeShown; }
    bool panelOpen() const { return categoryPanelOpen; }
    const QList<ItemDataObj *> &firstLevelTags() const { return tagList; }
    const QMap<QString, QList<ItemDataObj *>> &secondLevelTags() const { return subTagLists; }
    int classCount() const { return classTiles.size(); }
    QString cityIdValue() const { return cityId; }

    // The online grid, for the gallery and tests.
    const QList<ItemDataObj *> &gridItems() const { return classItems; }
    int placedTiles() const { return tileCount; }
    int pageCount() const { return totalPages; }
    int pageLimit() const { return pageSize; }
    QList<int> keptPages() const { return loadedPages; }
    int droppedPageIndex() const { return droppedPage; }
    int liveTiles() const { return recordByTile.size(); }
    QWidget *gridContent() const;
    QString lastPageUrl() const { return pageUrl; }
    QString classInfoValue() const { return classInfo; }
    bool subscribedView() const { return subscribedShown; }
    const QList<ItemDataObj *> &savedSites() const { return localRecords; }
    // The installed-package grid, for the gallery and tests.
    const QList<ItemDataObj *> &localItems() const { return localRecords; }
    const QList<QWidget *> &localTileList() const { return localTiles; }
    bool deleteMode() const { return appDeleteMode; }
    bool favouriteMarkMode() const { return addFavouriteMode; }
    QString pendingApplication() const { return pendingApkEntry; }
    // The favourites page and the search results, for the gallery and tests.
    const QList<ItemDataObj *> &favouriteItems() const { return favouriteRecords; }
    const QList<QWidget *> &favouriteTileList() const { return favouriteTiles; }
    bool favouriteDeleteOn() const { return favouriteDeleteMode; }
    const QStringList &favouriteKeys() const { return favouriteRows; }
    const QList<ItemDataObj *> &searchItems() const { return searchRecords; }
    QWidget *searchContent() const;
    int searchPageNumber() const { return searchPage; }
    int searchPageTotal() const { return searchPageCount; }
    QLineEdit *searchLine() const;
    QWidget *addFavouriteSwitch() const;

    // Openers of the windows an item opens that live above the browsers: "course" (modules
    // 112 and 654, and 738 in MCityClass) and "practice" (616). src/app registers them; while
    // none is registered a tap tells the pupil the window is not there yet.
    using DetailOpener = std::function<void(QWidget *browser, int moduleId, const ItemDataObj &item,
                                            const QString &detailUrl)>;
    static void registerDetailOpener(const QString &kind, DetailOpener opener);
    static DetailOpener detailOpener(const QString &kind);
    // A local-grid row ("title?@?field1?@?field2") as the record its tile shows: kind "tpa",
    // "apk" or "rec" in id, the icon file in picture.
    static ItemDataObj *localRecordOf(const QString &row);
    // The tile showing an item of the online grid; null when it has none.
    QWidget *tileOf(const ItemDataObj *item) const;

    // The picture folder of the module's grids ("<data root>/<module>/picture/").
    QString pictureFolder() const;
    // The picture file of a picture URL in that folder; empty when the URL names no file.
    QString picturePath(const QString &url) const;
    // The key an item is kept under among the favourites: id, the title's UTF-8 bytes one
    // character each, the picture path shown, link, star and folder flag, joined by "?@?".
    static QString favouriteKey(const ItemDataObj *item, const QString &picturePath);
    // Ten half stars for a score of 0..100, each 10 points lighting one more.
    void drawStarPixmap(QPixmap *target, int score) const;
    const QPixmap &starPicture(bool selected) const { return selected ? starSelectedPixmap : starPixmap; }

    // The screen scale from the logical dots per inch: the smaller of x / 160 and y / 160,
    // damped above 1 and raised below 0.6.
    static double scaleFromDpi(double dpiX, double dpiY);
    // The browser text size for a page height: min(25, int(h / 720 * 22)).
    static int textSizeForHeight(int height);
    // The text size last published by a browser, and it plus delta as text.
    static int browserTextSize();
    // Lays browsers out for this screen size and scale instead of the desktop's (the gallery
    // and tests use it); an empty size returns to the desktop.
    static void setScreenOverride(const QSize &size, double scale);

    // Factories of the pages module 616 opens from its top bar ("toprankWid": the ranking page,
    // "wrongQsWid": the wrong-question page), registered by the practice subsystem. The page is
    // reached by name: setCacheDir(QString) (ranking), loadData() / loadData(QString) and
    // stopDownload().
    using PageFactory = std::function<QWidget *(QWidget *browser)>;
    static void registerTopPage(const QString &objectName, PageFactory factory);
    static PageFactory topPageFactory(const QString &objectName);

    // The spinner of the loads; the twin's own or the tool kit's.
    QLabel *createSpinner(QWidget *parent);
    static void startSpinner(QLabel *spinner);
    static void stopSpinner(QLabel *spinner);

signals:
    void removeCachePath(QStringList files);
    void closeSignal(int code);
    void timeOutSignal();

public slots:
    void initWebItemWidget();
    void initLocalUI();
    void itemClicked();
    void itemPressed();
    void itemReleaseed();
    void onTagLabelClicked();
    void onTagLabelPressed();
    void onTagLabelReleaseed();
    void onTagLaelChildClicked();
    void itemDrawPicture(const QString &url, const QByteArray &data);
    // A picture decoded and scaled by its runnable, shown on the labels awaiting it.
    void itemDrawImage(const QString &url, const QImage &image);
    void recDrawPicture(const QString &url, const QByteArray &data);
    void loadWebItem();
    void showDelAppIcon();
    void addAppItem(const QString &entry, int category);
    void delApk(const QString &package);
    void showAddFavIcon();
    void reLoadData();
    void showDelFavIcon();
    void gotoSearch();
    void loadSearchItem();
    void subModuleExit(int code);
    void subscribeRefresh_slots();
    void timeOut();
    void initFavoriteUi();
    void returnHome();
    void showSearchUi();
    void clickedWebItem();
    void initOnlineUI();
    void classClicked();
    // Keeps five or six pages of a long list as tiles while the grid scrolls (positions as
    // the scroll area's pageChanged gives them). Nothing connects it yet.
    void frontPage(int offset, int previousOffset);
    void loadNavigate();
    void onTopBtnClicked();
    void onTarvelLoginResult(int requestCode, int resultCode, void *intent);
    void onRankAndNewClicked();
    void delSecondTag();
    void onMySchoolTagClicked();
    void refreshClassWeb();
    void loadSubscribeCourses();
    void onClose();

protected:
    MModuleBrowser(const BrowserProfile &profile, int moduleId, const QString &objectName,
                   QWidget *parent);

    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

    bool checkNetwork();
    void showNetworkDialog();
    // The texts that follow the pupil's language; what came from the service stays.
    void retranslate();
    void writeCityLabel();
    void writeClassBarLabel();
    bool checkSignedIn();
    void exitBrowser();
    void initTopBar();
    // Opens the detail window of an online item: the series window (4057), the course window
    // or the practice container through their openers; nothing for other modules.
    void openItemDetail(ItemDataObj *item);
    // Takes a tile out of a grid: the tiles behind it slide one place back in 100 ms, a row
    // left empty is dropped from the content height, and its marks leave the mark lists.
    void removeItemTile(QList<QWidget *> &tiles, QWidget *tile, MVScrollWidget *scroll);
    // Takes an installed item's tile out of the my-course grid and forgets it everywhere it is
    // named (the tapped tile too).
    void removeLocalTile(MScrollItem *tile);
    // Builds the installed-package tiles that have none yet, in grid order: all at once, or a
    // slice of a few tiles with the rest left to the event loop, so a long shelf never
    // holds the GUI thread for long.
    void buildLocalTiles(bool all);
    void queueLocalSlice();
    // Where tile n of the installed-package grid stands on a content of this width.
    QPoint localPlace(int n, int contentWidth) const;
    // Shows an installed item's icon once it is read and scaled to side x side on a worker.
    void loadLocalIcon(QWidget *icon, const QString &file, int side);
    // Fills the first- and second-level tags; false when the browser is closing or the load
    // was stopped, so the caller lays nothing out.
    bool loadTags();
    void newItemArea();
    void buildTagToolBar();
    void buildClassToolBar();
    void fetchClassItems();
    void buildWebItemGrid();
    void buildNextPage();
    void buildPreviousPage(int lastIndex);
    // A long list holds the pictures of the bands near the view (its top at offset) only.
    void holdPicturesNearView(int offset);
    void newScrollBackground();
    // Hides the ranking and wrong-question pages, and the favourites and search views.
    void hideTopPages();
    void leaveSideViews();

    // A design length times the scale, truncated.
    int S(double length) const { return int(length * scaleX); }
    static QString themeImage(const QString &file);      // "<theme root>image/<file>"
    // A theme picture scaled to a tile, shared by every tile of that size: a long list holds
    // one copy instead of one per tile.
    static QPixmap tileBackground(const QString &file, const QSize &size,
                                  Qt::TransformationMode mode = Qt::FastTransformation);
    // The star row of a score, drawn once per number of lit halves and size.
    QPixmap starRow(int score, const QSize &size);
    QString langImage(const QString &pattern) const;     // %1 theme root, %2 language code

    const BrowserProfile &profile;

    // Members in the order the browsers declare them.
    int moduleId = 0;
    int tagId = 0;
    ScreenInfo *screenInfo = nullptr;
    double scaleX = 1.0, scaleY = 1.0;
    MJsonDownAndAnalysis *jsonLoader = nullptr;
    QPointer<QWidget> tagToolBar;
    QPointer<QWidget> scrollBackground;
    QPointer<MVScrollWidget> itemScroll;
    QList<ItemDataObj *> tagList;
    QMap<MScrollItem *, QString> tagTitleByTile;
    QMap<QString, QList<ItemDataObj *>> subTagLists;
    QPointer<MScrollItem> categoryButton;
    QPointer<QWidget> categoryPanel;
    QMap<QString, QList<QPointer<QLabel>>> pictureTargets;   // picture URL -> labels awaiting it
    QList<ItemDataObj *> classItems;
    QList<ItemDataObj *> ownedList;
    MPictureGetThread *pictureThread = nullptr;
    QMap<QString, QString> chosenSubTags;
    int nextPage = 0, tileCount = 0, builtItemCount = 0, totalPages = 0;
    bool isLoading = false;
    QString tagIdText;
    QList<QLabel *> favouriteMarks;
    QList<QLabel *> searchFavouriteMarks;
    QMap<QWidget *, ItemDataObj *> recordByTile;
    bool addFavouriteMode = false;
    QPointer<MDialogWidget> networkDialog;
    MDatabaseManager *database = nullptr;
    QStringList favouriteRows;
    QString categoryKey;
    QString moduleJsonDir;
    QString languageCode;
    QString languageCode2;
    QString localizedCategoryId;
    QString jsonCacheDir;
    QString languageName;
    QString pageUrl;
    QMap<QString, QList<ItemDataObj *>> pageCache;
    bool categoryPanelOpen = false;
    QMap<QString, int> pageCountCache;
    int screenWidth = 0, screenHeight = 0;
    bool navigateShown = false, homeShown = false, favouritesShown = false, searchShown = false;
    bool appDeleteMode = false;
    bool subscribedShown = false;
    QString pendingTpaEntry, pendingApkEntry;
    QPointer<MScrollAnimItem> deleteAppsButton;
    QPointer<MScrollAnimItem> addFavouriteButton;
    MScrollItem *currentItem = nullptr;
    ItemDataObj *currentRecord = nullptr;
    MAppManager *appManager = nullptr;
    QList<ItemDataObj *> localRecords;
    QPointer<QParallelAnimationGroup> deleteAnimationGroup;
    QPointer<MVScrollWidget> favouriteScroll;
    QPointer<MScrollAnimItem> deleteFavouritesButton;
    QList<ItemDataObj *> favouriteRecords;
    bool favouriteDeleteMode = false;
    QList<ItemDataObj *> classTags;
    QPointer<MVScrollWidget> classScroll;
    QMap<MScrollItem *, ItemDataObj *> classTileItems;
    QList<MScrollItem *> classTiles;
    int classId = 0;
    bool classLayerShown = false;
    QString moduleName;
    bool isBuildingPage = false;
    int pageSize = 0, fetchedPages = 0, droppedPage = 0;
    QList<int> loadedPages;
    QString classInfo;
    QString cityId = QStringLiteral("0");
    QString cityText;
    bool cityNamed = false;     // the city label shows the city the service named
    int cityStageTag = 0;       // the root whose school stage follows that city's name
    const char *classBarSource = nullptr;   // the class bar's label when it is ours, untranslated
    QPointer<QLabel> classBarText;          // and the label showing it
    QPointer<QLineEdit> searchEdit;
    QPointer<MScrollAnimItem> searchButton;
    QList<ItemDataObj *> searchRecords;
    QPointer<MVScrollWidget> searchScroll;
    QString searchKeyword;
    int searchPage = 0;        // the last result page asked for
    int searchPageCount = 1;   // pages of the running search as the service counts them
    int searchTileCount = 0;   // result tiles placed; the next record to place
    QPixmap starPixmap, starSelectedPixmap;
    QHash<QString, QPixmap> starRows;
    QPointer<QLabel> gridSpinner;   // the spinner over an empty grid until its first page
    // The bands of the paged list, one a page, in order: where they stand in the grid, the
    // items they show and whether their tiles hold their pictures.
    struct WebBand {
        QPointer<QWidget> band;
        int top = 0, bottom = 0;
        int first = 0, end = 0;
        bool held = true;
    };
    QVector<WebBand> webBands;
    QPointer<QWidget> webSection;   // the section the next band goes into
    int webSectionBands = 0;        // bands it holds
    bool stopRequested = false;
    bool closePending = false;
    // What runs once the load under way has ended.
    enum class Restart { None, List, ChosenTag };
    Restart pendingRestart = Restart::None;
    QMap<MScrollItem *, ItemDataObj *> localRecordByTile;
    QList<QWidget *> localTiles;
    QList<QLabel *> deleteMarks;
    QPointer<MVScrollWidget> localScroll;   // the my-course grid ("mycourse")
    bool localSliceQueued = false;          // a slice of the installed-package tiles is queued
    // The favourites page (built by its own view): tiles and their records.
    QList<QWidget *> favouriteTiles;
    QMap<QWidget *, ItemDataObj *> favouriteRecordByTile;
    QList<QLabel *> favouriteDeleteMarks;
    // The search results: tiles and their records.
    QMap<QWidget *, ItemDataObj *> searchTileItems;

private:
    // Stops the picture thread and forgets the labels waiting for pictures; a picture still on
    // its way is dropped. The GUI thread never waits for the thread.
    void stopPictures();
    void reconnectPictures();
    void setButtonPicture(const QString &name, const QString &pattern);
    void resetViewButtons(const QString &except = QString());
    void closePanelAnimated(bool deletePanelAtEnd);
    // Ends a close that was asked while a load ran, once that load is over.
    void finishPendingClose();
    void backToClassLayer();
    void buildTagBar();
    // Which tile a grid builds: the paged lists', the class grid's or the page window's.
    enum class TileKind { WebList, ClassGrid, Page };
    MScrollItem *buildOnlineTile(QWidget *content, ItemDataObj *item, int index, const QPoint &at,
                                 TileKind kind);
    // Shows an item's picture on its label: the cached file, else the default picture while
    // the picture is fetched (by a runnable, or by the picture thread). Returns the path the
    // favourite key names.
    QString showItemPicture(QLabel *label, const QString &url, bool byThread);
    void awaitPicture(const QString &url, QLabel *label, bool byThread);
    QString pageRequestUrl(int page, int limit) const;
    QLabel *addLoadingBar(QWidget *content);
    static void dropIndicator(QLabel *indicator);
    // Ends a load on every way out: a pending close is carried out, otherwise the stop flags
    // clear and a tag chosen meanwhile is loaded.
    void endLoad();
    void discardPage(int page);
    void hideListSideViews();
    void newGridUnderSpinner();
    // The grid's scroll widget, empty, in area.
    MVScrollWidget *newGridScroll(QWidget *area);
    // Puts a new scroll widget in place of the grid's: the old one goes, with its grid, hidden
    // and deleted later where it stands (never moved to another parent).
    void retireGridScroll();
    // Lets waiting events run after a tile: Gone when the browser went meanwhile, Stop when
    // its grid did.
    enum class BuildStep { Go, Stop, Gone };
    static BuildStep yieldAfterTile(const QPointer<MModuleBrowser> &self, const QPointer<QWidget> &content);
    // Loads the list of the second-level tag just chosen.
    void startChosenTag();
    QString noClassText() const;
    const char *noClassSource() const;
    static QString decimalId(const QString &text);   // empty unless a plain decimal number
    QString tagRequest(const QString &id) const;
    void showTopPage(const QString &objectName);
    void paintTileBackground(QWidget *tile, bool pressed);
    MRegionPage *chooser() const;
    // Closes the school chooser when it lets itself be closed; false when it stays.
    bool dismissChooser(MRegionPage *school, bool fromTag);

    // What a tap does, by view (itemClicked dispatches to them).
    void tapNavigateItem(MScrollItem *tile);
    void tapLocalItem(MScrollItem *tile);
    void tapOnlineItem(MScrollItem *tile);
    void tapFavouriteItem(QWidget *tile);
    void tapSearchItem(QWidget *tile);
    // A link of the saved web sites: "http://" before a link without a scheme, http(s) only.
    void openInBrowser(const QString &link);
    // Starts an installed package from its stored-form folder.
    void startLocalPackage(const QString &storedFolder);
    // Streams an online package into the online cache under the progress overlay and starts it.
    void openOnlinePackage(const QString &link);
    // Marks an online item as a favourite when its tile has the mark of that index: the mark,
    // its favorite row and its picture's cache flags. False when there is no such mark.
    bool markOnlineFavourite(QWidget *tile, int index, const ItemDataObj *item);
    // Marks or unmarks an installed item as a favourite; false when nothing was written.
    bool setLocalFavourite(const ItemDataObj *item, bool favourite);
    // The stored folder (or application file) naming an installed item's row; empty for others.
    static QString localFolderOf(const ItemDataObj *item);
    // Removes an online favourite's row, then its key and its picture's flag; false when the
    // row stays.
    bool removeOnlineFavourite(const ItemDataObj *item);
    // Tells the pupil that an item or favourite was not removed.
    void tellNotRemoved();
    void recordOnlineHistory(const ItemDataObj *item);
    QLabel *markOf(QWidget *tile, int index) const;
    // One tile of the installed-package grid; added: a tile for a package installed while the
    // grid shows (fixed five columns of 190 x 190).
    MScrollItem *buildLocalTile(QWidget *content, ItemDataObj *record, const QPoint &at, bool added);
    void showNotBuilt(const QString &what);
    // The client's empty text centred at the top of a grid's content.
    QLabel *addEmptyText(QWidget *content, const QString &objectName);
    // Shows the empty text over the installed-package grid while it has no tile.
    void showLocalEmptyText();

    // Auto-filled with a transparent window brush: the page background shows through.
    static void fillTransparent(QWidget *widget);
    // Favourites: the rows kept for this browser (the installed items marked in four modules,
    // or the online favourites of its category) and the record a row stands for.
    QStringList readFavouriteRows();
    ItemDataObj *favouriteRecordOf(const QString &row) const;
    bool isLocalFavourite(const ItemDataObj *item) const;
    void buildFavouriteLocalTile(QWidget *content, ItemDataObj *record, const QPoint &at);
    void buildFavouriteWebTile(QWidget *content, ItemDataObj *record, const QPoint &at);
    void addFavouriteTile(MScrollItem *tile, ItemDataObj *record, QLabel *deleteMark);
    // Search: the address of a result page, and a result tile taken over from the list builder.
    QString searchRequestUrl(int page, int limit) const;
    void placeSearchTile(QWidget *content, ItemDataObj *item, int index, const QPoint &at);

    MScrollAnimItem *addButton(QWidget *parent, const QString &name, const QString &picture,
                               const QRect &geometry, bool scaleToPicture);
};

// The browser text size plus delta, as text (the search grid's style sheets use it).
QString fontSizeText(int delta);
