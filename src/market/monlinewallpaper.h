#pragma once
// The theme chooser: a full page with one grid of picture tiles (the theme store, the built-in
// theme, then every installed theme package). A tap on a theme applies it at once and stores
// it as the pupil's theme; the store tile opens the web store on its theme page. Opened by the
// home screen's "theme" tile and embedded by the settings screen's wallpaper page; the opener
// owns it and deletes it after closeSignal(int).

#include "screenscaledata.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

class MAppManager;
class MVScrollWidget;
class QLabel;

class MOnlineWallpaper : public QWidget
{
    Q_OBJECT
public:
    // The package category of theme packages.
    static const int kThemeCategory = 727;

    // One tile: the picture it shows and what it stands for ("store" or a theme root).
    struct ThemeEntry
    {
        QString picture;
        QString link;
    };

    // The tile grid for a page width and the vertical factor (all measures use it).
    struct Grid
    {
        int margin = 0;       // R
        int tileWidth = 0;    // S
        int tileHeight = 0;   // H
        int columns = 1;      // C
        int gap = 0;          // G
        int indent = 0;       // O
        QRect tile(int index) const;
        // The tile's picture inside the tile.
        QRect pictureRect() const;
        // The content height once tile index is placed.
        int contentHeight(int index, double yScale) const;
    };
    static Grid gridFor(int width, double yScale);

    // The tile of an installed package entry ("name?@?folder?@?folder", folder in the stored
    // form): only a package folder ending in ".tpa" is a theme; false for anything else.
    static bool themeEntry(const QString &entry, ThemeEntry *out);

    explicit MOnlineWallpaper(QWidget *parent = nullptr);
    ~MOnlineWallpaper() override;

    // Sets both factors from the desktop's dots per inch (the design size does not enter).
    void initScale(int designWidth, int designHeight);
    double xScale() const { return m_scale.xScale; }
    double yScale() const { return m_scale.yScale; }

    // The links of the tiles in grid order; the root the check mark sits on (empty: none).
    QStringList tileLinks() const;
    QString selectedRoot() const { return m_selectedRoot; }
    QLabel *checkMark() const { return m_checkMark; }
    QWidget *contentWidget() const { return m_content; }

signals:
    void closeSignal(int code);
    // Declared for the opener's sake; the chooser caches nothing.
    void removeCachePath(const QStringList &paths);
    // A theme was applied; the receiver makes it the current theme root before returning.
    void resetBackground(const QString &themeRoot);

public slots:
    void initTopBar();
    void initWidget();
    void changeTheme();
    void onItemClicked();
    void confirmItemClicked();
    void exitSlot();
    void closeSlot();
    // Puts the check mark back on the tile of the current theme (for a page shown again).
    void updateDataSlot();
    void subModuleExit(int code);
    // A package was installed (entry, optionally followed by "::" and its id, and its category).
    void addThemeItem(const QString &entry, int category);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int sx(double v) const { return ScreenScaleData::scaled(v, m_scale.xScale); }
    int sy(double v) const { return ScreenScaleData::scaled(v, m_scale.yScale); }
    void addTile(int index, const ThemeEntry &entry, bool markCurrent);
    void markTile(QWidget *tile);
    void applyTheme(const QString &root);
    void openThemeStore();
    void loadTopBarPictures();

    ScreenScaleData m_scale;
    QString m_dataRoot;
    QList<ThemeEntry> m_entries;
    MVScrollWidget *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_checkMark = nullptr;
    QString m_selectedRoot;
    QPointer<QWidget> m_subPage;
    MAppManager *m_appManager = nullptr;
    QPixmap m_background;          // the page background of m_backgroundPath
    QString m_backgroundPath;
};
