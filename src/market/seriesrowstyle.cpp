/*
 * Colours list rows by the parity of their index, so neighbouring rows differ.
 */
#include "seriesrowstyle.h"

#include "mlistitem.h"

namespace SeriesRowStyle {

QList<QColor> defaultTextColours()
{
    return {Qt::black, Qt::white, Qt::black, Qt::white};
}

void replaceColours(QList<QColor> &colours, const QList<QColor> &given)
{
    // Given colours beyond the current size are appended; with fewer given, the remaining old ones
    // stay.
    for (int i = 0; i < given.size(); ++i) {
        if (i < colours.size())
            colours[i] = given.at(i);
        else
            colours.append(given.at(i));
    }
}

void applyTextColours(MListItem *row, int index, const QList<QColor> &colours)
{
    // Row 3 is odd, so it takes colours 2 and 3. value() gives an invalid colour when the list is
    // too short, instead of failing.
    const int base = index % 2 == 0 ? 0 : 2;
    row->setTextColor(colours.value(base), colours.value(base + 1));
}

void apply(MListItem *row, int index, int style, const QString &folder, const QList<QColor> &colours)
{
    // A style other than 1 or 2 leaves the background alone and sets just the text colours.
    const bool even = index % 2 == 0;
    if (style == 1) {
        row->setBackgroundColor(even ? QColor(Qt::white) : QColor(251, 228, 144), QColor(255, 126, 20));
    } else if (style == 2) {
        row->setBackgroundPixmap(folder + (even ? QStringLiteral("longItembg.png") : QStringLiteral("longItembg2.png")),
                                 folder + QStringLiteral("longItembg_pre.png"));
    }
    applyTextColours(row, index, colours);
}

} // namespace SeriesRowStyle
