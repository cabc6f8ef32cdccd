#pragma once
// The look the series lists (comments, linked resources) give their rows: alternating
// backgrounds by the page's style (1: the children's orange colours, 2: the theme's row
// pictures) and alternating text colours (0/1 for even rows, 2/3 for odd rows).

#include <QColor>
#include <QList>
#include <QString>

class MListItem;

namespace SeriesRowStyle {
// The starting text colours: black on white, white when pressed.
QList<QColor> defaultTextColours();
// Replaces colours from index 0 on, one per given colour; the list never shrinks below four.
void replaceColours(QList<QColor> &colours, const QList<QColor> &given);
void applyTextColours(MListItem *row, int index, const QList<QColor> &colours);
// folder: the theme's "appsdes" picture folder (ends in "/").
void apply(MListItem *row, int index, int style, const QString &folder, const QList<QColor> &colours);
} // namespace SeriesRowStyle
