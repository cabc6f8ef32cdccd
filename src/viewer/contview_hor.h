#pragma once
// The reader window's book layout: the item's text and pictures flow down two (sometimes
// three) columns per screen, one column after the other, and the pupil pages sideways through
// the screens. Title and badge stand on the first screen in one of six styles; a label at the
// bottom tells the page. Made by the reader window.
//
// showItem lays out the first two pages at once, so the pupil reads at once and turns once
// without waiting; the rest follows in short slices on the event loop until isLayoutDone().
// Turning to a page not laid out yet lays out up to the page after it at once. The views come
// out the same as from one whole pass.

#include "contviewparent.h"
#include "layoutitem.h"

#include <QSet>
#include <QSize>

class QLabel;
class QTimer;
class MyListView_hor;
class MyTextWid;
class ReaderTextPane;

class ContView_hor : public ContViewParent
{
    Q_OBJECT
public:
    explicit ContView_hor(QWidget *window);

    void showItem(ContItemInfo *item) override;
    void parseList(const QString &, const QString &) override {}
    void pictureReady(const QString &) override {}
    void clearListData(int) override {}

    // Lays out what is still pending at once; nothing is left for the slices.
    void finishLayout();

    // The characters of the view's text that it shows completely.
    static int getSeparatorLen(ReaderTextPane *view);

    int pageStyle() const { return m_pageStyle; }
    int columns() const { return m_columns; }
    int columnWidth() const { return m_columnWidth; }
    int column() const { return m_column; }
    // 0 until the pass has ended.
    int pageCount() const { return m_pageCount; }
    int footerHeight() const { return m_footerHeight; }
    QLabel *pageLabel() const { return m_pageLabel; }
    ContItemInfo item() const { return m_item; }

    static constexpr int maxViewCharacters = 2000;
    // On (the default): a text view is filled from a guess of what its column takes instead
    // of with all it may show; the views come out the same either way.
    static void setGuessFill(bool on);
    // How long one slice of the layout may run before it lets the event loop go on.
    static constexpr int sliceMs = 5;

public slots:
    void nextPage_signasl(int kind, int page);
    void clickedMenu_slots() {}
    void playMenuUrl_slots(QString) {}
    void menuQuitDone_slots() {}

protected:
    // A new size while slices are pending: the rest is laid out at once at the size the item
    // was started with, so no slice ever mixes two sizes.
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void startLayout(const ContItemInfo &item);
    // Places the next view (a picture or one text view), or ends the pass after the last one.
    void layoutStep();
    void layoutSlice();
    // Lays out until the columns of page (from 0) are all placed or the pass ends, then asks
    // for the pictures that came into view.
    void layoutUpTo(int page);
    void endLayout();
    void updatePageLabel();
    void placeHeader(const QList<LayoutItem> &items);
    void placePicture(const LayoutItem &item, int width);
    void placeText(int width);
    // Puts the start of the rest of the text into view, enough to fill room; returns how many
    // characters it holds.
    int fillView(MyTextWid *view, int room);
    static void appendText(MyTextWid *view, const QString &text);
    void nextColumn();
    void resetColumnTop();
    bool besideTitlePanel() const;
    void moveIntoColumn(QWidget *view, int width);
    // Asks once for the pictures placed since the last request that are not on disk.
    void requestPlacedPictures();

    ContItemInfo m_item;
    MyListView_hor *m_list;
    // The size and layout type the item is laid out for, kept for its pending slices.
    QSize m_layoutSize;
    int m_layoutType = 0;
    int m_pageWidth;
    int m_columnWidth;
    int m_y = 0;
    int m_column = 0;
    int m_columns = 2;
    int m_pageCount = 0;
    int m_footerHeight = 0;
    int m_pageStyle = 0;
    int m_currentPage = 0;
    QList<LayoutItem> m_items;
    // The next item to place and whether its text has begun (m_restText holds what is left).
    int m_nextItem = 0;
    bool m_itemStarted = false;
    QString m_restText;
    // Characters per pixel of height of the last view that the text filled.
    double m_charactersPerPixel = 0;
    static bool s_guessFill;
    QLabel *m_pageLabel;
    // Runs the next slice; a new item, the end of the pass or the view's deletion stops it.
    QTimer *m_sliceTimer;
    QStringList m_missingPictures;
    QSet<QString> m_askedPictures;
};
