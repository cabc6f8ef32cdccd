#pragma once
// The title block of a reader layout: the item's title wrapped over as many lines as it needs
// and, below it, the source and the time, in one of three styles (0 orange bar, 1 coloured
// panel, 2 centred title only). Mouse events pass through to the layout, so paging and
// dragging work across the title. Made and placed by the layout.

#include <QColor>
#include <QFont>
#include <QWidget>

class ContTitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit ContTitleBar(QWidget *parent = nullptr);

    // Picks a new panel colour, wraps the title and stores the second line's texts.
    void setTexts(const QString &title, const QString &source, const QString &time);
    // Writes the time again (a language change), keeping the colour and the other texts.
    void setTime(const QString &time);
    QString time() const { return m_time; }
    // Wraps the title to the bar's width and sets the bar's height.
    void setTitle(const QString &title);
    void setMode(int mode) { m_mode = mode; }
    void setTallPanel(int tall) { m_tallPanel = tall; }

    QString title() const { return m_title; }
    int lineCount() const;
    int mode() const { return m_mode; }
    QColor color() const { return m_color; }
    QFont titleFont() const { return m_titleFont; }
    QFont lineFont() const { return m_lineFont; }
    int lineHeight() const { return m_lineHeight; }

    // The four panel colours.
    // The article page's header sizes its fonts from the article text size instead.
    void setFonts(const QFont &titleFont, const QFont &lineFont);
    static QList<QColor> panelColours();
    // title with a line break after each full line of the given width in that font.
    static QString wrapText(const QString &title, const QFont &font, int width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QString m_title;
    QString m_source;
    QString m_time;
    int m_lineHeight = 0;
    QFont m_titleFont;
    QFont m_lineFont;
    QColor m_color;
    int m_mode = 0;
    int m_tallPanel = 1;
};
