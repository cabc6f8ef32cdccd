#pragma once
// Shows a question's HTML without a web engine: text runs are painted with a simple line layout,
// and input fields, drop-down lists, text areas, pictures and media become native widgets placed
// where they stand in the text. The owner reads the fields back as one answer ("part;part"),
// can fill them with a stored answer, and is told when the first layout is done. The view has no
// scroll area: it grows to its content and reports every size change to its owner.

#include "htmlelementobj.h"

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QHash>
#include <QSet>
#include <QVector>
#include <QWidget>

#include <memory>
#include <optional>

class MParseAll;
class QPainter;
class QTimer;
namespace xcc {
class MemBuffer;
}

class MHTmlViewWid : public QWidget
{
    Q_OBJECT
public:
    explicit MHTmlViewWid(QWidget *parent = nullptr);
    ~MHTmlViewWid() override;

    void setResourcePath(const QString &path);
    QString resourcePath() const { return m_resourcePath; }
    // New content; the label is drawn in bold before the first line. Owners call resetView()
    // first: the widgets of earlier content are not deleted here.
    void setHtml(const QString &html, const QString &label);
    bool isLoadDone() const { return m_loadDone; }
    void resetView();
    // The content on show is about to be replaced by setHtml at once: its fields and pictures
    // go, the view keeps its size and, when it stays on show, setHtml repaints only the
    // rectangle that holds the pieces of text that differ (the fields and pictures repaint
    // themselves). Does nothing while the content on show has not been painted yet, as
    // resetView.
    void clearForNextContent();
    // The rectangle that holds the text drawn in the last paint, margins included (empty
    // before any).
    QRect textRect() const { return reachOf(m_drawnPieces); }
    // The height the content should fit in (0: any). The content stands as written while it
    // fits. Otherwise, each step only as far as the content needs: the tallest pictures
    // shrink, keeping their proportions, but never below half their size (a picture of 64
    // pixels or less not at all); then the pictures stand whole in a column at the right,
    // beside the text, and the lines of text draw closer, down to a quarter of the font's
    // height between them; then the pictures in that column shrink as above. Content that
    // still does not fit is left as short as it gets (the lines closest, the pictures at
    // their smallest, beside the text or in it), taller than the height. A picture wider than
    // a line is always shrunk to the line; a shrunk picture opens whole when tapped.
    void setFitHeight(int height);
    int fitHeight() const { return m_fitHeight; }
    // The size a picture element's widget has when shown whole (its own size for any other).
    QSize wholeSize(const QWidget *widget) const;
    // A run of text as laid out: what is drawn where (its baseline's start, whole pixels), in
    // which of the view's fonts, and the rectangle its glyphs may reach.
    struct TextPiece {
        QString text;
        QPoint at;
        int font = 0;
        QRect reach;
    };
    using TextPieces = QVector<TextPiece>;
    // The pieces of text of the content as last laid out, in document order.
    const TextPieces &textPieces() const { return m_pieces; }
    // The fields' values in document order as one answer (AnswerText: a ";" typed in a field
    // stays inside its part).
    QString getAnswer() const;
    // The fields' values in document order, one each (a value may hold ";"), and put back as
    // read, the fields left unlocked: what the pupil typed and has not submitted yet.
    QStringList fieldValues() const;
    void setFieldValues(const QStringList &values);
    // Puts the answers (lower-cased) into the visible fields in order and locks every field.
    // An empty list changes nothing.
    void fillAnswer(const QStringList &answers);
    // A downloaded picture: every picture element of that address shows the file.
    void updatePicture(const QString &url, const QString &file);

    // The value of key in a style text ("width:100px;" gives "100"); "0" without the key.
    static QString getStyleValue(const QString &style, const QString &key, const QString &endMarkers);
    // The elements of an HTML fragment, as the view builds them.
    static QList<HtmlElementObj> parseElements(const QString &html);

    QList<HtmlElementObj> elements() const { return m_elements; }
    // The widget made for each element index, in document order.
    QList<QWidget *> elementWidgets() const { return m_widgets.values(); }
    QWidget *widgetAt(int index) const { return m_widgets.value(index); }

    // What lies under the view: the picture the owner (an ancestor) paints over its whole
    // rectangle without scaling, with nothing painted between it and the view. The view then
    // paints every pixel itself, its part of the picture first, and new text repaints the view
    // alone, not the owner and the containers between them. A null picture, or one not of
    // the owner's size, goes back to painting over the owner, as does a resize of the owner.
    void setBackdrop(const QPixmap &picture, QWidget *owner);
    bool hasBackdrop() const { return !m_backdrop.isNull(); }

signals:
    void resize_signals(const QSize &size);
    void loadDone_signals();
    void downImg_signals(const QString &url);
    void playUrl_signals(const QString &url);
    void setClew_signals(const QString &text);

public slots:
    void loadDone_slots();
    void comboboxChanged_slots(int index);
    void playBtnClicked_slots();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static QList<HtmlElementObj> buildElements(MParseAll &parser);
    // Lays out the content and draws it with the painter; without one, only lays it out.
    // With trial sizes for the pictures it only measures: nothing is moved, resized or kept.
    // Returns the content's bottom.
    // How the content is laid out: where the pictures stand and at what size, and the
    // distance from one line of text to the next.
    struct Arrangement {
        int column = 0;      // the width of the pictures' column at the right; 0: in the text
        int lineHeight = 0;  // 0: twice the font's height
        QHash<int, QSize> sizes;   // the pictures', by element index
    };
    int drawContent(QPainter *painter, const Arrangement *trial = nullptr);
    // The right end of a line of text when the text takes the view's width.
    int lineEnd() const;
    // Makes the widgets the elements lack; each is shown once it has its place.
    void createMissingWidgets();
    // Chooses the arrangement the content's fit asks (see setFitHeight) and gives every
    // picture its size.
    void fitContent();
    void createElementWidget(const HtmlElementObj &element);
    void clearWidgets(bool repaint);

    void drawBackdrop(QPainter &painter, const QRect &area);

    std::unique_ptr<MParseAll> m_parser;
    std::unique_ptr<xcc::MemBuffer> m_text;
    QTimer *m_loadTimer;
    QMap<int, QWidget *> m_widgets;
    QString m_resourcePath;
    QString m_label;
    bool m_paintSuppressed = true;
    float m_sx = 1.0f;
    float m_sy = 1.0f;
    QList<HtmlElementObj> m_elements;
    bool m_relayout = false;
    bool m_loadDone = true;
    int m_fitHeight = 0;
    Arrangement m_arrangement;        // the one chosen at the latest layout
    QHash<int, QSize> m_wholeSizes;   // the pictures' whole sizes, by element index
    QSet<int> m_unshown;              // widgets made and not yet placed
    // The rectangle that holds what differs between two layouts of the same view: the pieces
    // of either that the other lacks at the same place in the same font (empty when none).
    static QRect changedRect(const TextPieces &before, const TextPieces &after);
    // The rectangle that holds all the pieces.
    static QRect reachOf(const TextPieces &pieces);
    // The text pieces of the content as last laid out (every pass of drawContent).
    TextPieces m_pieces;
    // What the paint under way repaints: pieces wholly outside it are not drawn.
    QRect m_paintArea;
    // What the last paint drew, at which width, and whether it still tells what is on show (a
    // new font or language may draw the same text with other glyphs).
    TextPieces m_drawnPieces;
    int m_drawnWidth = -1;
    bool m_drawnValid = false;
    // Set by clearForNextContent for the setHtml that follows: the pieces of text the old
    // content left on show, when they are known.
    std::optional<TextPieces> m_leftPieces;
    QPixmap m_backdrop;
    QPointer<QWidget> m_backdropOwner;
};
