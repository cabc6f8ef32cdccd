#pragma once
// Common ground of the reader window's layouts: title bar and type badge, the text selection
// with its operations, the loading indicator, the HTML reducer, pools of text and picture
// views, and what a tapped picture does. The concrete layout owns the list view the views are
// placed in and decides where each goes. Made by the reader window, lives as long as it.

#include "contiteminfo.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class ContTitleBar;
class ContTypeWidget;
class CursorManager;
class CvImgView;
class LayoutManager_cv;
class LoadingWid;
class MContentActions;
class MyListViewAbs;
class MyPictureView;
class MyTextWid;
class QScrollBar;

class ContViewParent : public QWidget
{
    Q_OBJECT
public:
    explicit ContViewParent(QWidget *parent);
    ~ContViewParent() override;

    virtual void showItem(ContItemInfo *item) = 0;
    virtual void parseList(const QString &url, const QString &json);
    virtual void pictureReady(const QString &path) = 0;
    virtual void clearListData(int flag) = 0;

    void setPicDir(const QString &path) { m_picDir = path; }
    // Width at the top right that the window's own controls cover (its close button): a badge
    // at the right edge keeps clear of it.
    void setTopRightInset(int width) { m_topRightInset = width; }
    QString picDir() const { return m_picDir; }
    void setQuitting(bool quitting) { m_quitting = quitting; }
    bool isQuitting() const { return m_quitting; }
    bool isLayoutDone() const { return m_layoutDone; }
    // Stops the facade's media; always true.
    bool stopMedia();
    // Hides a shown selection and returns false; true when none was shown.
    bool hideSelection();
    // The file a picture address is downloaded to: the picture folder and urlToFileName.
    QString localPicturePath(const QString &url) const;
    MyTextWid *getFreeTextView();
    CvImgView *getFreeImageView();
    // A picture has arrived (or failed): every shown view of that address takes it; a missing
    // file shows the placeholder instead of turning the spinner for ever.
    virtual void setViewPicture(const QString &url, const QString &path);
    // Hides every view (the pools keep at most 14 of each) and empties the list data.
    void clearViews();
    void setBackground(const QString &path, const QPoint &anchor);
    // Every shown picture view takes its file when it is on disk; the addresses still missing
    // are asked for once with downImgs_signals().
    void requestShownPictures();
    // Opens the full-screen pictures at the picture view index (among the shown ones).
    void showPictures(int index);
    // Closes the top pop-up over the layout (the translation, the full-screen pictures);
    // false when none is open.
    bool closePopUp();

    MyListViewAbs *listView() const { return m_listView; }
    ContTitleBar *titleBar() const { return m_titleBar; }
    ContTypeWidget *typeWidget() const { return m_typeWidget; }
    CursorManager *cursorManager() const { return m_cursorManager; }
    LoadingWid *loading() const { return m_loading; }
    LayoutManager_cv *layoutManager() const { return m_layoutManager; }
    QList<MyTextWid *> textViews() const { return m_textViews; }
    QList<CvImgView *> imageViews() const { return m_imageViews; }
    MyPictureView *pictureView() const;
    QPixmap background() const { return m_background; }
    QPointF backgroundMargins() const { return QPointF(m_marginX, m_marginY); }

    static constexpr int keptViews = 14;
    // The web search and encyclopedia addresses for a selected text (text percent-encoded).
    static QString searchAddress(const QString &text);
    static QString encyclopediaAddress(const QString &text);

signals:
    void downJson_signals(QString url, bool reset);
    void downImgs_signals(QStringList urls);

public slots:
    void textOperator_slots(QString text, int operation);
    void clickedImg_slots();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // The shared facade, when one exists.
    MContentActions *facade() const;

    ContTitleBar *m_titleBar;
    ContTypeWidget *m_typeWidget;
    CursorManager *m_cursorManager;
    LoadingWid *m_loading;
    MyListViewAbs *m_listView = nullptr;
    LayoutManager_cv *m_layoutManager;
    QScrollBar *m_vScrollBar = nullptr;
    QScrollBar *m_hScrollBar = nullptr;
    QString m_picDir;
    QList<MyTextWid *> m_textViews;
    QList<CvImgView *> m_imageViews;
    QPixmap m_background;
    float m_marginX = 0;
    float m_marginY = 0;
    bool m_quitting = false;
    bool m_layoutDone = true;
    int m_topRightInset = 0;

private:
    QPointer<MyPictureView> m_pictureView;
};
