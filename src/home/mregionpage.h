#pragma once
// What the school and class chooser and the district selector have in common: the page frame
// over the module browser (inner page, top bar, title), the row of level tiles that records
// the pupil's choices in the area tree, the list area with its tags, the loading overlay, the
// result dialog and the find-class help page. Owned by the module browser that opens it.

#include "mscrollitem.h"
#include "mvscrollwidget.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class ItemDataObj;
class QLabel;
class QPushButton;

class MRegionPage : public QWidget
{
    Q_OBJECT
public:
    explicit MRegionPage(int mode, QWidget *parent = nullptr);
    ~MRegionPage() override;

    int mode() const { return m_mode; }
    // True while a list, a join, a save or a help page is being fetched: the opener then
    // aborts it through timeout() instead of deleting the page.
    bool isLoading() const { return m_loading || m_busy > 0; }

    // The page scale: the screen's logical dots per inch over 160, pulled towards 1.
    static double pageScale();

    // Item names: id, title and kind (or link) joined by ":".
    static QString itemId(const QString &name) { return name.section(':', 0, 0); }
    static QString itemTitle(const QString &name) { return name.section(':', 1, 1); }
    static QString itemKind(const QString &name) { return name.section(':', -1, -1); }
    // The link of an item whose kind is a web address: everything after the title, so that
    // an address with a port ("http://host:8080/...") stays whole.
    static QString itemLink(const QString &name) { return name.section(':', 2); }
    static bool isLinkItem(const QString &name) { return itemLink(name).startsWith(QLatin1String("http")); }
    static QString itemName(const QString &id, const QString &title, const QString &kind);
    static QString itemName(const ItemDataObj &item);

    // The caption of level index (0 "province/city" ... 6 "courses"); empty past the last.
    static QString levelName(int index);
    // Its untranslated source (context "QObject"); null past the last.
    static const char *levelSource(int index);

    QList<MScrollItem *> levelTiles() const { return m_tiles; }
    MScrollItem *currentTile() const { return m_current; }
    MVScrollWidget *listArea() const { return m_listArea; }
    QWidget *innerPage() const { return m_inner; }
    QWidget *topBar() const { return m_topBar; }

    // Hides a dialog's overlay and deletes it later; it is no longer the open dialog.
    static void closeDialog(QWidget *dialog);

signals:
    void registClassSuccess();
    void timeout();
    void closeSignal();

public slots:
    void onTagLabelPressed();
    void onTagLabelReleased();
    // The find-class help page over the inner page.
    void onFindClass();
    // A level tile was tapped (the sender): shows its list, or acts on its kind.
    virtual void initAreaListWidget() = 0;
    // A tag of the list area was chosen (the sender).
    virtual void onTagLabelClicked() = 0;
    // Every button of the page and its dialogs, told apart by the sender's object name.
    virtual void onBtnClicked() = 0;

protected:
    // An integer design length: n times the page scale, truncated.
    int S(double n) const { return int(n * m_scale); }
    QString themeImage(const QString &file) const;   // "<theme root>image/<file>"
    // The patterned background of the inner page and the school page.
    QString patternStyle(const QString &objectName) const;

    // Inner page, top bar, title and the first level tile ("0:<title>:close").
    void buildFrame(const QString &title);
    // The page's title, its label as wide as the text.
    void setTitle(const QString &title);
    // A top-bar button in the Cancel style under the given object name.
    QPushButton *newTopButton(const QString &name, const QString &text, int rightOffset);

    // Level tiles.
    MScrollItem *appendLevelTile(const QString &id, const QString &caption, const QString &kind);
    // A level tile whose caption is our own words (a level's name, an action), source
    // translated in context: written again after a language change until a choice replaces it.
    MScrollItem *appendLevelTile(const QString &id, const char *context, const char *source, const QString &kind);
    void setTileSelected(MScrollItem *tile, bool selected) const;
    void setTileCaption(MScrollItem *tile, const QString &caption) const;
    void makeCurrent(MScrollItem *tile);
    // The level tile that was tapped (the sender, when it is one of ours; else the current
    // tile), selected and made current; null when there is none.
    MScrollItem *selectTappedTile(QObject *sender);
    void removeTilesAfterCurrent();
    int currentIndex() const { return m_tiles.indexOf(m_current); }
    QString tileName(int index) const;   // empty when there is no such tile
    // "0:0:closed" stands before the first tile.
    QString predecessorName() const;
    // Emits the current tile's clicked() on the next turn of the event loop.
    void reopenCurrentLater();
    // The first level shows as soon as it is read, under the loading overlay, without waiting
    // for a tap on its tile; a level the pupil opened meanwhile stays.
    void openFirstLevelLater();

    // Loading overlay with its spinner over the whole page.
    void showLoadingOverlay();
    void hideLoadingOverlay();

    // The list area under the current tile, gap pixels below it; replaces the previous one.
    MVScrollWidget *newListArea(const QString &predecessor, int gap);
    void removeListArea();
    // Tags for the items in the list area's content (wrapping at the page's width).
    void fillTags(const QList<ItemDataObj *> &items);

    // Dialogs over the opener, named "schooldailog"; one at a time.
    QWidget *dialogHost() const;
    QWidget *openDialog() const;   // null when none shows
    // The overlay takes the dialog's Escape and closes the dialog alone.
    QWidget *newDialogOverlay();
    void removeDialog();
    // The result box with its text (source, translated in the page's own context) and the
    // "registok" button.
    void showResultBox(const char *source);
    // Buttons both pages treat alike ("registok", "findclassbnt", "inviteteacher"); true
    // when the name was one of them.
    bool commonButton(QObject *button);

    void changeEvent(QEvent *event) override;
    // Writes the page's own words again in the language of the moment (the top bar's Cancel,
    // level captions that are not choices, the result box, the help page); pages add their own.
    virtual void writeTexts();

    QFont m_font;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    double m_scale = 1.0;
    QList<MScrollItem *> m_tiles;
    QPointer<MScrollItem> m_current;
    QPointer<MVScrollWidget> m_listArea;
    bool m_loading = false;
    int m_busy = 0;   // other requests in progress (join, save, school page, help page)

private:
    void writeHelpTexts();

    int m_mode;
    QWidget *m_inner = nullptr;
    QWidget *m_topBar = nullptr;
    QPointer<QWidget> m_overlay;
    QPointer<QWidget> m_helpPage;
};
