#pragma once
// A long text in a box of fixed size: when it does not fit it is cut after the last whole
// line and ends in "..." (folded); switchFold_slots() grows the box to the whole text and
// back. Every change is reported with changedFold_signals(bool) (true: now folded).

#include <QColor>
#include <QSize>
#include <QString>
#include <QWidget>

class QTextEdit;

class MFoldLabel : public QWidget
{
    Q_OBJECT
public:
    explicit MFoldLabel(QWidget *parent = nullptr);

    void setFontPixelSize(int pixels);
    void setTextColor(const QColor &color);
    // Ignored unless both sides are above 0.
    void setFoldSize(const QSize &size);
    int setMaxLines(int lines, int width);
    void setText(const QString &text);
    QString text() const { return m_text; }
    // 0 folded (text cut), 1 unfolded, 2 the whole text fits.
    int foldState() const { return m_state; }
    QString shownText() const;

    // How far an edit's text reaches below its viewport (0: it all shows), and how many
    // characters of it lie on lines wholly inside the viewport (each paragraph break counts
    // one). Shared with the series pages, which cut their texts the same way.
    static int textOverflow(QTextEdit *edit);
    static int visibleCharacters(QTextEdit *edit);

signals:
    void changedFold_signals(bool folded);

public slots:
    void switchFold_slots();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool foldSizeValid() const { return m_foldSize.width() > 0 && m_foldSize.height() > 0; }
    void fold();
    void unfold();
    void showWholeText();
    void resizeView(const QSize &size);
    int scrollRange() const;
    int charactersThatFit() const;
    qreal textBottom() const;
    void applyStyle(bool withFontSize);

    int m_state = 2;
    QTextEdit *m_view = nullptr;
    QString m_text;
    QSize m_foldSize = QSize(-1, -1);
    QColor m_color = Qt::black;
};
