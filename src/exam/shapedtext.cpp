#include "shapedtext.h"

#include "keptpicture.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <vector>

namespace {

// Words of a few questions' worth per font; a full table starts again rather than growing
// with the exam. Few fonts are in use at once (the text's, bold, the smaller one of indices,
// the number's): the tables of a font are found by comparing fonts, cheaper than a key. The
// glyphs kept for all fonts together stay within a few megabytes: a run longer than a line
// of words is drawn without being kept, and past the total every table starts again.
const int kMaxRuns = 4096;
const int kMaxFonts = 16;
const int kMaxKeptLength = 256;
const int kMaxKeptChars = 1 << 17;

struct Shaped {
    QList<QGlyphRun> runs;
    qreal ascent = 0;   // the baseline below the runs' top
};

struct Advances {
    QFont font;
    QHash<QString, int> widths;
};

struct Shapes {
    QFont font;
    int dpi = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QHash<QString, Shaped> runs;
    int chars = 0;   // the characters of the runs kept
};

// Every table of runs and widths, kept until the application quits: the glyph runs hold font
// engines, which go with the application, not after it.
struct Store {
    std::vector<Advances> advances;
    std::vector<Shapes> shapes;
    int keptChars = 0;       // the characters of the runs kept, for all fonts together
    int measuredChars = 0;   // the characters of the widths kept
    void clear()
    {
        advances.clear();
        shapes.clear();
        keptChars = 0;
        measuredChars = 0;
    }
};

Store &store()
{
    return tableKeptUntilQuit<Store, Store>();
}

int &keptChars()
{
    return store().keptChars;
}

int &measuredChars()
{
    return store().measuredChars;
}

std::vector<Advances> &advanceTables()
{
    return store().advances;
}

std::vector<Shapes> &shapeTables()
{
    return store().shapes;
}

void forgetRuns(Shapes &table)
{
    keptChars() -= table.chars;
    table.chars = 0;
    table.runs.clear();
}

void drawRuns(QPainter &painter, const QPointF &baseline, const Shaped &shaped)
{
    const QPointF topLeft(baseline.x(), baseline.y() - shaped.ascent);
    for (const QGlyphRun &run : shaped.runs)
        painter.drawGlyphRun(topLeft, run);
}

QHash<QString, int> &advancesOf(const QFont &font)
{
    std::vector<Advances> &tables = advanceTables();
    for (Advances &table : tables) {
        if (table.font == font)
            return table.widths;
    }
    if (int(tables.size()) >= kMaxFonts) {
        tables.clear();
        measuredChars() = 0;
    }
    tables.push_back(Advances{font, {}});
    return tables.back().widths;
}

Shapes &shapesOf(const QFont &font, int dpi, Qt::LayoutDirection direction)
{
    std::vector<Shapes> &tables = shapeTables();
    for (Shapes &table : tables) {
        if (table.dpi == dpi && table.direction == direction && table.font == font)
            return table;
    }
    if (int(tables.size()) >= kMaxFonts) {
        tables.clear();
        keptChars() = 0;
    }
    tables.push_back(Shapes{font, dpi, direction, {}, 0});
    return tables.back();
}

Shaped shape(const QString &text, const QFont &font, QPaintDevice *device, Qt::LayoutDirection direction)
{
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    Shaped shaped;
    if (line.isValid()) {
        line.setLineWidth(1e7);
        line.setPosition(QPointF(0, 0));
        shaped.ascent = line.ascent();
    }
    layout.endLayout();
    shaped.runs = layout.glyphRuns();
    return shaped;
}

} // namespace

namespace ShapedText {

int advance(const QFont &font, const QString &text)
{
    if (text.size() > kMaxKeptLength)
        return QFontMetrics(font).horizontalAdvance(text);
    QHash<QString, int> &table = advancesOf(font);
    const auto found = table.constFind(text);
    if (found != table.constEnd())
        return *found;
    if (table.size() >= kMaxRuns || measuredChars() + text.size() > kMaxKeptChars) {
        for (Advances &other : advanceTables())
            other.widths.clear();
        measuredChars() = 0;
    }
    const int width = QFontMetrics(font).horizontalAdvance(text);
    table.insert(text, width);
    measuredChars() += text.size();
    return width;
}

void draw(QPainter &painter, const QPointF &baseline, const QString &text)
{
    if (text.isEmpty())
        return;
    QPaintDevice *device = painter.device();
    const QFont &font = painter.font();
    // The same font shapes alike on devices of one resolution and in one direction.
    const int dpi = device ? device->logicalDpiY() : 0;
    Shapes &table = shapesOf(font, dpi, painter.layoutDirection());
    auto found = table.runs.constFind(text);
    if (found == table.runs.constEnd()) {
        const Shaped shaped = shape(text, font, device, painter.layoutDirection());
        if (text.size() > kMaxKeptLength) {
            drawRuns(painter, baseline, shaped);
            return;
        }
        if (table.runs.size() >= kMaxRuns)
            forgetRuns(table);
        if (keptChars() + text.size() > kMaxKeptChars) {
            for (Shapes &other : shapeTables())
                forgetRuns(other);
        }
        found = table.runs.insert(text, shaped);
        table.chars += text.size();
        keptChars() += text.size();
    }
    drawRuns(painter, baseline, *found);
}

int keptCharacters()
{
    return keptChars();
}

void clear()
{
    store().clear();
}

} // namespace ShapedText
