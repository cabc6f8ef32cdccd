#pragma once
// The full-screen browser a learning tile of the home screen opens: top bar with the back and
// view buttons, the first-level tag bar with its second-level panels, the class layer of the
// online-education module and the views below them. Two classes serve the tiles (MCityClass for
// "onlinecourse", MSubmoduleFlatStyleWidget for the others); they differ only in the values of
// their BrowserProfile. The home screen owns the page and deletes it after closeSignal(0).

#include "itemdataobj.h"

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPointer>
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

    bool checkNetwork();
    bool checkSignedIn();
    void exitBrowser();
    void initTopBar();
    // Fills the first- and second-level tags; false when the browser is closing or the load
    // was stopped, so the caller lays nothing out.
    bool loadTags();
    void ensureItemArea();
    void newScrollBackground();
    // Hides the ranking and wrong-question pages, and the favourites and search views.
    void hideTopPages();
    void leaveSideViews();

    // A design length times the scale, truncated.
    int S(double length) const { return int(length * scaleX); }
    static QString themeImage(const QString &file);      // "<theme root>image/<file>"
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
    QMap<QString, QPointer<QLabel>> pictureTargets;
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
    QPointer<QLineEdit> searchEdit;
    QPointer<MScrollAnimItem> searchButton;
    QList<ItemDataObj *> searchRecords;
    QPointer<MVScrollWidget> searchScroll;
    QString searchKeyword;
    QPixmap starPixmap, starSelectedPixmap;
    bool stopRequested = false;
    bool closePending = false;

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
    static QString decimalId(const QString &text);   // empty unless a plain decimal number
    QString tagRequest(const QString &id) const;
    void showTopPage(const QString &objectName);
    void paintTileBackground(QWidget *tile, bool pressed);
    MRegionPage *chooser() const;
    // Closes the school chooser when it lets itself be closed; false when it stays.
    bool dismissChooser(MRegionPage *school, bool fromTag);

    MScrollAnimItem *addButton(QWidget *parent, const QString &name, const QString &picture,
                               const QRect &geometry, bool scaleToPicture);
};

// The browser text size plus delta, as text (the search grid's style sheets use it).
QString fontSizeText(int delta);
