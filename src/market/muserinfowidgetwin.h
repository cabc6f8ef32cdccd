#pragma once
// The signed-in pupil's account page behind the home screen's "login" tile: a menu of four
// tabs (profile, subscriptions, learning report, sign-out) and the chosen tab's content. The
// home screen creates it for each visit and deletes it on closeSignal(0).

#include "screenscaledata.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class ItemDataObj;
#include "mdialogwidget.h"
class MJsonDownAndAnalysis;
class MScrollItem;

class MUserInfoWidgetWin : public QWidget
{
    Q_OBJECT
public:
    // Opens the learning report page over the user page; the tests-and-practice screens
    // register it. Without one the page tells the pupil that the report comes later.
    using ReportOpener = std::function<QWidget *(QWidget *userPage)>;
    static void setReportOpener(ReportOpener opener);

    explicit MUserInfoWidgetWin(QWidget *parent = nullptr);
    // Lays the page out for a given desktop (screenWidth x screenHeight) and density factors
    // (xScale, yScale) instead of the screen's: tests and the gallery.
    MUserInfoWidgetWin(const ScreenScaleData &screen, QWidget *parent);
    ~MUserInfoWidgetWin() override;

    // Logical DPI / 160, a factor above 1 keeping a fifth of its excess, one below 0.6 pulled a
    // fifth of the way toward 1.
    static double densityFactor(double dpi);
    // The text before the first blank ("2014-03-02 10:11:12" gives "2014-03-02").
    static QString registerDate(const QString &createTime);
    // "nickname(id)", or the id alone without a nickname.
    static QString nicknameText(const QString &nickname, const QString &userId);

    bool checkNetwork();
    void initSubscription();
    QString currentTab() const { return m_currentTab; }
    QString userInfo() const { return m_userInfo; }
    const QList<ItemDataObj *> &subscriptions() const { return m_subscriptions; }
    QWidget *tabPage() const { return m_tabPage; }
    QWidget *exitConfirm() const { return m_exitConfirm; }
    MDialogWidget *networkDialog() const { return m_networkDialog; }
    QWidget *menuPanel() const { return m_menuPanel; }

signals:
    void closeSignal(int code);

public slots:
    void itemClicked();
    void initUserInfo();
    void exitSlot();
    void closeSlot();
    void subModuleExit(int code);
    void onBack();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void initMenu();
    void showExitConfirm();
    void logout();
    void downloadJson(const QString &url, const QString &kind);
    void selectItem(MScrollItem *item);
    void replaceTabPage();
    // text: the untranslated message (QT_TR_NOOP), kept to say it again in a new language.
    void showNotice(const char *text);
    void writeProfileTexts();
    void closeExitConfirm();
    int dx(double v) const { return int(v * m_dx); }
    int dy(double v) const { return int(v * m_dy); }
    int sx(double v) const { return int(v * m_sx); }
    int sy(double v) const { return int(v * m_sy); }
    int e(double v) const { return int(v * m_e); }

    double m_dx = 1.0;
    double m_dy = 1.0;
    double m_sx = 1.0;
    double m_sy = 1.0;
    double m_e = 1.0;
    QWidget *m_contentRoot = nullptr;
    QWidget *m_menuPanel = nullptr;
    QPointer<QWidget> m_tabPage;
    QPointer<QWidget> m_exitConfirm;
    QPointer<MDialogWidget> m_networkDialog;
    QString m_currentTab;
    QString m_dataRoot;
    QString m_userInfo;
    QString m_nickname;
    QString m_avatarPath;
    QString m_account;
    QString m_registerDate;
    QString m_coins;
    QString m_language;
    QList<ItemDataObj *> m_subscriptions;
    // One JSON worker per fetch, so a tab chosen while another loads gets its own.
    QList<QPointer<MJsonDownAndAnalysis>> m_fetches;
    MScrollItem *m_selected = nullptr;
    QPixmap m_background;
    int m_tabRequest = 0;   // counts tab builds; a build whose wait saw a newer one gives way
};
