#include "shapedtext.h"

#include <QCoreApplication>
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
// the number's): the tables of a font are found by comparing fonts, cheaper than a key.
const int kMaxRuns = 4096;
const int kMaxFonts = 16;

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
};

void forgetAll();

// The glyph runs hold font engines: they go with the application, not after it.
void forgetWithTheApplication()
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        qAddPostRoutine(forgetAll);
    }
}

std::vector<Advances> &advanceTables()
{
    static std::vector<Advances> tables;
    forgetWithTheApplication();
    return tables;
}

std::vector<Shapes> &shapeTables()
{
    static std::vector<Shapes> tables;
    forgetWithTheApplication();
    return tables;
}

void forgetAll()
{
    advanceTables().clear();
    shapeTables().clear();
}

QHash<QString, int> &advancesOf(const QFont &font)
{
    std::vector<Advances> &tables = advanceTables();
    for (Advances &table : tables) {
        if (table.font == font)
            return table.widths;
    }
    if (int(tables.size()) >= kMaxFonts)
        tables.clear();
    tables.push_back(Advances{font, {}});
    return tables.back().widths;
}

QHash<QString, Shaped> &shapesOf(const QFont &font, int dpi, Qt::LayoutDirection direction)
{
    std::vector<Shapes> &tables = shapeTables();
    for (Shapes &table : tables) {
        if (table.dpi == dpi && table.direction == direction && table.font == font)
            return table.runs;
    }
    if (int(tables.size()) >= kMaxFonts)
        tables.clear();
    tables.push_back(Shapes{font, dpi, direction, {}});
    return tables.back().runs;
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
    QHash<QString, int> &table = advancesOf(font);
    const auto found = table.constFind(text);
    if (found != table.constEnd())
        return *found;
    if (table.size() >= kMaxRuns)
        table.clear();
    const int width = QFontMetrics(font).horizontalAdvance(text);
    table.insert(text, width);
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
    QHash<QString, Shaped> &table = shapesOf(font, dpi, painter.layoutDirection());
    auto found = table.constFind(text);
    if (found == table.constEnd()) {
        if (table.size() >= kMaxRuns)
            table.clear();
        found = table.insert(text, shape(text, font, device, painter.layoutDirection()));
    }
    const QPointF topLeft(baseline.x(), baseline.y() - found->ascent);
    for (const QGlyphRun &run : found->runs)
        painter.drawGlyphRun(topLeft, run);
}

void clear()
{
    forgetAll();
}

} // namespace ShapedText
