#pragma once
// The full-screen settings screen behind the home tile "settings": a title bar with the
// promotion item, a left bar of page items and one page at a time (password, time limits,
// statistics, websites; app shelves and wallpaper are reached by name only). The home screen
// owns it and deletes it after closeSignal(0). The parents' settings are reloaded when the
// screen opens; closing writes back only what was changed here.

#include "cachedpicture.h"
#include "mclosekeypress.h"
#include "mparentsettings.h"
#include "screenscaledata.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class MScrollAnimItem;

class MSettingsWidget : public QWidget
{
    Q_OBJECT
public:
    // Builds the page the wallpaper item opens inside its frame (the theme chooser). The page
    // may have the signals resetBackground(QString) and closeSignal(int) and the slot
    // addThemeItem(QString,int); the screen relays them.
    using PageFactory = std::function<QWidget *(QWidget *frame)>;
    static void setWallpaperPageFactory(PageFactory factory);
    // What "settings_windows" runs after saving (QCoreApplication::quit when unset).
    static void setQuitHook(std::function<void()> hook);

    explicit MSettingsWidget(QWidget *parent = nullptr);
    MSettingsWidget(const ScreenScaleData &scale, QWidget *parent);

    // The screen's factor: vertical DPI / 160, damped above 1, pulled toward 1 below 0.6.
    static ScreenScaleData scaleFor(double dpiY, const QSize &desktop);
    const ScreenScaleData &scale() const { return m_scale; }
    // The page frame shown now (null before the first page).
    QWidget *currentPage() const { return m_currentPage; }
    // The parents' settings as edited on this screen.
    const MParentSettings &parentSettings() const { return *MParentSettings::instance(); }

    void initPasswordPage();
    void initTimePage();
    void initStatisticsPage();
    void paintColumnGraphic(int id);

signals:
    void closeSignal(int code);
    void setHomepageBackground(const QString &themeRoot);
    void addThemeItem(const QString &path, int type);

public slots:
    void initIcon();
    void onIconClicked();
    void onPasswordControlChanged(int state);
    void onPasswordTextChangedSlot(const QString &text);
    void onPasswordBtnClicked();
    void onRadioBtnClicked(int id);
    void onCmboxValueChanged(int index);
    void onClose();
    void onPromotionExit();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    CachedPicture m_background;
    void buildTitleBar();
    // The title's back key with the screen's name, in the language of the moment.
    QPixmap titlePicture() const;
    // The left bar's captions under the items' pictures, in the language of the moment.
    void writeLeftBarTexts();
    void openPage(const QString &name);
    QWidget *makePageFrame(const QString &name);
    int px(double design) const { return ScreenScaleData::scaled(design, m_scale.yScale); }
    int top() const { return int(m_scale.screenHeight / 720.0 * 100); }
    bool saveSettings();
    void setEditLocked(QLineEdit *edit, bool locked);
    void updateOkButton();
    // Writes the words of the page shown (labels, choices, legend) in the language of the moment.
    void writePageTexts();

    ScreenScaleData m_scale;
    MParentSettings m_loaded;    // the settings as they stood when the screen opened
    QPointer<QWidget> m_currentPage;
    QLabel *m_titleLabel = nullptr;
    QPointer<MScrollAnimItem> m_homeButton;
    const char *m_title = nullptr;   // the title bar's words before translation
    QButtonGroup *m_periodGroup = nullptr;
    bool m_closed = false;
    // The key whose press reached the screen: a release acts only after its own press, so
    // the Escape that closed an open choice list does not close the screen too.
    MCloseKeyPress m_closeKey;
};
