#pragma once
// The reader window's book layout: the item's text and pictures flow down two (sometimes
// three) columns per screen, one column after the other, and the pupil pages sideways through
// the screens. Title and badge stand on the first screen in one of six styles; a label at the
// bottom tells the page. Made by the reader window.

#include "contviewparent.h"
#include "layoutitem.h"

#include <QElapsedTimer>

class QLabel;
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

    // The characters of the view's text that it shows completely.
    static int getSeparatorLen(ReaderTextPane *view);

    int pageStyle() const { return m_pageStyle; }
    int columns() const { return m_columns; }
    int columnWidth() const { return m_columnWidth; }
    int column() const { return m_column; }
    int pageCount() const { return m_pageCount; }
    int footerHeight() const { return m_footerHeight; }
    QLabel *pageLabel() const { return m_pageLabel; }
    ContItemInfo item() const { return m_item; }

    static constexpr int maxViewCharacters = 2000;
    // On (the default): a text view is filled from a guess of what its column takes instead
    // of with all it may show; the views come out the same either way.
    static void setGuessFill(bool on);

public slots:
    void nextPage_signasl(int kind, int page);
    void clickedMenu_slots() {}
    void playMenuUrl_slots(QString) {}
    void menuQuitDone_slots() {}

private:
    void layoutPass(const ContItemInfo &item);
    void placeHeader(const QList<LayoutItem> &items);
    // False when the pass is to stop (quitting, or a newer item took over).
    bool placeItem(const LayoutItem &item);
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
    void requestMissingPictures();

    ContItemInfo m_item;
    MyListView_hor *m_list;
    int m_pageWidth;
    int m_columnWidth;
    int m_y = 0;
    int m_column = 0;
    int m_columns = 2;
    int m_pageCount = 0;
    int m_footerHeight = 0;
    int m_pageStyle = 0;
    QString m_restText;
    // Characters per pixel of height of the last view that the text filled.
    double m_charactersPerPixel = 0;
    static bool s_guessFill;
    QLabel *m_pageLabel;
    // Counts the items shown: a pass that lets the event loop run notices a newer one.
    quint64 m_generation = 0;
    // When the pass last let the event loop run: it does so at its first step and then
    // every few milliseconds, not after each view (each turn repaints the shown columns).
    QElapsedTimer m_eventClock;
};
