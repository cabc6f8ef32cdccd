#pragma once
// The home screen: the central widget of the main window. It paints the theme's background,
// carries the thirteen home tiles, opens the page behind a tapped tile as its own child and
// owns, for the whole run, the objects that work behind the pages (package managers, the
// store's download manager, the file-deleting thread, the background duties).

#include "homescreeninfo.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <memory>

class MDeleteFileThread;
class MHomeDuties;
class MLoginWidget;
class MScrollAnimItem;
struct MHomeRoute;

class MRaruduZudoziHomewidget : public QWidget
{
    Q_OBJECT
public:
    explicit MRaruduZudoziHomewidget(QWidget *parent = nullptr);
    ~MRaruduZudoziHomewidget() override;

    // The desktop size the home screen lays itself out for; an empty size (the default) means
    // the primary screen's. Tests set their own.
    static void setDesktopSizeOverride(const QSize &size);
    static QSize desktopSize();

    HomeScreenInfo &screenInfo() const { return *m_screenInfo; }
    MHomeDuties *duties() const { return m_duties; }
    QObject *packageManager() const { return m_appManager; }
    QObject *giftPackageManager() const { return m_giftAppManager; }
    MDeleteFileThread *deleteThread() const { return m_deleteThread; }
    QWidget *tileLayer() const { return m_tileLayer; }
    MScrollAnimItem *tile(const QString &key) const;
    QWidget *noticeDialog() const { return m_noticeDialog; }
    MLoginWidget *passwordPrompt() const;
    QString moduleName() const { return m_moduleName; }
    QString backgroundPath() const { return m_backgroundPath; }
    int unreadMessages() const { return m_unreadMessages; }

public slots:
    void initIcon();
    void onItemClicked();
    void readSettings();
    void onSubModuleExit(int code);
    void addSecond();
    void onLanguageChanged(const QString &language);
    void initQuestionList();
    void setBackground(const QString &themeRoot);
    void onMessageNumChanged(int count);
    void onTarvelLoginResult(int requestCode, int resultCode, void *data);
    void desktopResized();
    void redrawDesktop(int screen);
    void openTPA(const QString &path);
    void checkSessinToken();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // Construction
    void createPackageManagers();
    void createStoreDownloadManager();
    void createQuestionManager();
    void createResumableDownloads();

    // Tile layout
    void relayTiles(bool processEventsBetween);
    void loadTilePicture(MScrollAnimItem *tile, const QString &key);
    void onTilePressed();
    void onTileReleased();

    // Dispatch and page life cycle
    QWidget *findPage(const QString &name, const QByteArray &className) const;
    void releasePage(QWidget *page, const MHomeRoute &route);
    QWidget *openPage(const MHomeRoute &route);
    void openSettingsScreen();
    void openPasswordPrompt();
    void releasePrompt();
    void releaseNotice();
    void showNotice(const QString &text);
    void askForUser();
    void releaseClickLock();
    void endPage(QWidget *page, int code);
    static bool isSignedIn();
    void hideMessageBadge();

    std::unique_ptr<HomeScreenInfo> m_screenInfo;
    QString m_moduleName;
    QString m_backgroundPath;
    int m_unreadMessages = 0;
    QPointer<MLoginWidget> m_passwordPrompt;
    QPointer<QWidget> m_noticeDialog;
    QPointer<QWidget> m_learningPage;     // the open page of a learning tile (counted, limited)
    QPointer<QWidget> m_pageOverLimit;    // the learning page the time-out notice ends
    QPointer<QObject> m_appManager;
    QPointer<QObject> m_giftAppManager;
    MDeleteFileThread *m_deleteThread = nullptr;
    MHomeDuties *m_duties = nullptr;
    QWidget *m_tileLayer = nullptr;
    QHash<QString, QPixmap> m_tilePictures;
    QHash<QString, QPixmap> m_pressedPictures;
    QPixmap m_background;          // the picture at m_loadedBackground, loaded once
    QString m_loadedBackground;
};
