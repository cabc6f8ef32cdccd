/*
 * Shows one article in a widget built from two pools, text panes and picture views, with a running
 * column, height and block count marking where layout stands. The inline setters only store a flag
 * or mode and the inline getters only return a member, so none of them starts a layout or a
 * repaint. Requests to the surrounding viewer leave as signals, while the menu and the cursor
 * handles report back through the slots.
 */
#pragma once
// An article page of the article viewer: the header and the article's paragraphs flowed
// through two or three columns per screen, screens side by side on a strip the pupil drags.
// Dragging past either end asks the viewer for the neighbouring article.

#include "contarticledata.h"

#include <QElapsedTimer>
#include <QList>
#include <QWidget>

// These types appear here only behind pointers, so naming them is enough. ContArticleData is held
// by value and needs its full header.
class ChildMenu;
class MyCursorWid;
class MyImageView;
class MyTextBrowser;
class QLabel;
class QTimeLine;
class TitleView;
class TypeWidget;

class ContView : public QWidget
{
    Q_OBJECT
public:
    // Counting starts at 1, so a zero kind matches neither block. ContView_hor tests
    // LayoutItem::kind == 1 for a picture, while 1 means text here, so the two numberings must not
    // be mixed. addBlock takes a plain int, so the compiler will not catch a mix-up.
    enum BlockKind { TextBlock = 1, PictureBlock = 2 };
    static constexpr int maxPaneCharacters = 2000;
    static constexpr int poolKeep = 14;
    static constexpr int dragThreshold = 60;

    explicit ContView(QWidget *viewer);

    void setArticle(const ContArticleData &article);
    void updateViewModel(int type, bool relayout);
    void reset();
    bool isLaidOut() const { return m_laidOut; }
    // Returns a copy: changing the result leaves the page's own article as it was.
    ContArticleData getArticle() const { return m_article; }
    void setLayoutMode(int mode) { m_layoutMode = mode; }
    void setTouchEnabled(bool enabled) { m_touchEnabled = enabled; }
    void setSwitchRefused(bool refused) { m_switchRefused = refused; }
    bool isMenuShown() const;
    void hideSelection();
    void setPictureAt(int index, const QString &path);
    QStringList imageInfoList() const;

    int viewModelType() const { return m_type; }
    int columnsPerScreen() const { return m_columns; }
    int columnWidth() const { return m_columnWidth; }
    int columnIndex() const { return m_columnIndex; }
    int screenIndex() const { return m_screenIndex; }
    int screenCount() const { return m_screenCount; }
    int pageWidth() const { return m_pageWidth; }
    // The shown text panes and picture blocks, in order of use.
    QList<MyTextBrowser *> shownPanes() const;
    QList<MyImageView *> shownPictures() const;
    // The list is a copy but its pointers are the page's own widgets: removing an entry leaves the
    // pool intact, while hiding or resizing a pane changes the page.
    QList<MyTextBrowser *> panePool() const { return m_panes; }
    QList<MyImageView *> picturePool() const { return m_pictures; }
    TitleView *titleView() const { return m_title; }
    TypeWidget *typeWidget() const { return m_badge; }
    QLabel *emptyLabel() const { return m_empty; }
    ChildMenu *menu() const { return m_menu; }
    QTimeLine *pageLine() const { return m_pageLine; }

signals:
    void clickImage_signals(int index);
    void userOper_signals(int operation, QString text);
    void switchContent_sinals(int dx);

public slots:
    void clickImg_slots(int x, int y, QString path);
    void showMenu_slots(int y);
    void selectMenu_slots(int index);
    void begCursorMove_slots(int x, int y);
    void endCursorMove_slots(int x, int y);
    void cursorRelease_slots();
    void updateCursorLocal_slots(QPoint anchor);
    void switchPageRebound_slots(int value);
    void resizeChanged_slots();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void writeTexts();
    void resetColumnTop();
    void nextColumn();
    void addBlock(const QString &text, int kind);
    void clearPage();
    void dragPage(int dx);
    void placeMenu(MyTextBrowser *pane, int y);
    void moveEdge(int x, int y, int which);
    int paneScreenX(const QWidget *pane) const;
    bool besidePanel() const;
    int pageHeight() const;
    MyTextBrowser *takePane();
    MyImageView *takePicture();

    ChildMenu *m_menu;
    ContArticleData m_article;
    QList<MyImageView *> m_pictures;
    QList<MyTextBrowser *> m_panes;
    // Starts null, so it needs a test before use until a pane has been assigned.
    MyTextBrowser *m_currentPane = nullptr;
    MyCursorWid *m_beginHandle;
    MyCursorWid *m_endHandle;
    TypeWidget *m_badge;
    TitleView *m_title;
    QLabel *m_empty;
    bool m_touchEnabled = true;
    bool m_laidOut = false;
    int m_layoutMode = 0;
    int m_type = 3;
    QTimeLine *m_pageLine;
    int m_screenIndex = 0;
    // Starts at one rather than zero, so a page without a layout still counts as one screen.
    int m_screenCount = 1;
    int m_columnY = 0;
    int m_columnIndex = 0;
    int m_blocksInColumn = 0;
    int m_columns = 2;
    // Zero until a width is set, as is m_pageWidth, so neither can serve as a divisor before that.
    int m_columnWidth = 0;
    int m_pageWidth = 0;
    // Holds no valid time until start() is called; elapsed() is meaningless before then.
    QElapsedTimer m_gestureTime;
    int m_pressX = 0;
    bool m_pressed = false;
    bool m_mayMove = false;
    bool m_switchRefused = false;
};
