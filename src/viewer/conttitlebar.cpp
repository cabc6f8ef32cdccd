/*
 * Wraps a title, sizes the bar to fit it, and paints title, source and time in one of three modes.
 * setTexts goes through setTitle, which stores the title with line breaks inside it; lineCount and
 * paintEvent both rely on those breaks. Wrapping uses the current width, fonts, mode and panel
 * flag, so these have to be set before the title. A later change to them takes effect on the
 * height only when the title is set again.
 */
#include "conttitlebar.h"

#include "contglobals.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

namespace {
const QColor orange(241, 103, 30);
const QColor underline(240, 240, 230);
} // namespace

ContTitleBar::ContTitleBar(QWidget *parent)
    : QWidget(parent)
    , m_titleFont(font())
    , m_lineFont(font())
    , m_color(panelColours().constFirst())
{
    m_titleFont.setPixelSize(qMax(1, g_contFontSize + 9));
    m_titleFont.setWeight(75);
    m_lineFont.setPixelSize(qMax(1, g_contFontSize - 6));
    const int width = parent ? parent->width() : 0;
    resize(width, width / 4);
}

void ContTitleBar::setFonts(const QFont &titleFont, const QFont &lineFont)
{
    m_titleFont = titleFont;
    m_lineFont = lineFont;
    // Only the line height follows the new fonts here; the stored breaks and the bar height stay
    // until setTitle runs.
    m_lineHeight = QFontMetrics(m_titleFont).height();
}

QList<QColor> ContTitleBar::panelColours()
{
    return {QColor(33, 129, 203), QColor(44, 167, 234), QColor(241, 103, 30), QColor(233, 194, 31)};
}

void ContTitleBar::setTexts(const QString &title, const QString &source, const QString &time)
{
    const QList<QColor> colours = panelColours();
    // Drawn from the shared generator on each call, so the colour may change whenever texts are
    // set, in any mode.
    m_color = colours.at(int(contRandom().bounded(colours.size())));
    setTitle(title);
    m_source = source;
    m_time = time;
    update();
}

void ContTitleBar::setTime(const QString &time)
{
    m_time = time;
    update();
}

QString ContTitleBar::wrapText(const QString &title, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    // No line holds more characters than the width has pixels, so each step measures a bounded
    // piece and a very long title costs time in proportion to its length.
    const int window = qMax(2, width + 1);
    QString wrapped;
    int placed = 0;
    while (placed < title.size()) {
        // The length of the elided string, its ellipsis included, is taken as the number of
        // characters for this line.
        const QString rest = title.mid(placed, window);
        // At least one character per line, so a bar narrower than the ellipsis still ends.
        const int fits = qMax(1, metrics.elidedText(rest, Qt::ElideRight, width).size());
        // The last piece gets no line break, so lineCount does not report an extra empty line.
        if (placed + fits >= title.size()) {
            wrapped += title.midRef(placed);
            break;
        }
        wrapped += title.midRef(placed, fits);
        wrapped += QLatin1Char('\n');
        placed += fits;
    }
    return wrapped;
}

int ContTitleBar::lineCount() const
{
    return m_title.isEmpty() ? 0 : m_title.count(QLatin1Char('\n')) + 1;
}

void ContTitleBar::setTitle(const QString &title)
{
    QString plain = title.trimmed();
    // Line breaks in the incoming title become spaces, because a break in m_title means a wrapped
    // line.
    plain.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_lineHeight = QFontMetrics(m_titleFont).height();
    const int w = width();
    // Text starts at x 24 in modes 0 and 1; taking 34 off the width leaves 10 pixels free on the
    // right.
    m_title = wrapText(plain, m_titleFont, w - 34);
    const int lines = qMax(1, lineCount());
    // At least 100 high: with a 16 pixel second line and two title lines of 40, the height is 16 +
    // 80 + 30 = 126.
    int h = qMax(100, QFontMetrics(m_lineFont).height() + m_lineHeight * lines + 30);
    resize(w, h);
    if (m_mode == 1) {
        if (m_tallPanel == 1) {
            const int parentHeight = parentWidget() ? parentWidget()->height() : 0;
            // A tall panel fills at least two thirds of the parent, 320 of 480, and moves to the
            // top left corner, replacing any position set earlier.
            if (h < parentHeight / 3 * 2)
                resize(w, parentHeight / 3 * 2);
            move(0, 0);
        } else if (!(w / 4 * 3 < h - 30)) {
            // Three quarters of the width becomes the height unless that is more than 30 below the
            // text height: width 400 with h 130 gives 300, width 200 with h 200 stays 200.
            resize(w, w / 4 * 3);
        }
    }
    update();
}

void ContTitleBar::paintEvent(QPaintEvent *)
{
    if (m_title.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int W = width(), H = height();
    const QStringList lines = m_title.split(QLatin1Char('\n'));
    const int n = lines.size();
    const int t = QFontMetrics(m_titleFont).height();
    const int s = QFontMetrics(m_lineFont).height();
    painter.setFont(m_titleFont);
    int x = 24;
    // y is the baseline of the first title line. With H 100, t 30, s 16 and one line it is (100 -
    // 16) / 2 = 42.
    int y = (H - t * (n - 1) - s) / 2;
    if (m_mode == 1) {
        painter.setPen(m_color);
        painter.setBrush(m_color);
        if (W > H)
            painter.drawRect(0, 0, W - 10, H);
        else
            painter.drawRect(10, 0, W - 20, H);
        painter.setPen(Qt::white);
    } else if (m_mode == 2) {
        x = (W - QFontMetrics(m_titleFont).horizontalAdvance(lines.constFirst())) / 2;
        y = (H - t * n) / 2 + t;
        painter.setPen(palette().color(QPalette::WindowText));
    } else {
        const int bar = s + m_lineHeight * n + 20;
        painter.setPen(orange);
        painter.setBrush(orange);
        painter.drawRect(14, y - m_lineHeight, 4, bar);
        painter.setPen(Qt::black);
    }
    for (const QString &line : lines) {
        painter.drawText(x, y, line);
        y += m_lineHeight;
    }
    if (m_mode != 2) {
        painter.setFont(m_lineFont);
        // The loop has moved y one line past the last title line, so one line height is taken back
        // before going down to the source and time.
        const int baseline = y - m_lineHeight + s + 10;
        painter.drawText(x, baseline, m_source);
        painter.drawText(x + QFontMetrics(m_lineFont).horizontalAdvance(m_source) + 20, baseline, m_time);
    }
    painter.setPen(underline);
    painter.drawLine(0, H - 2, W, H - 2);
}

void ContTitleBar::mousePressEvent(QMouseEvent *event)
{
    // An ignored mouse event is passed on by Qt to the parent widget.
    event->ignore();
}

void ContTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    event->ignore();
}

void ContTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    event->ignore();
}
