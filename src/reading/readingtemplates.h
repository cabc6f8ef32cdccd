#pragma once
// The eight page arrangements of the channel reader, in 1600 x 960 design units: five tile
// rectangles with their tile layouts and four separator lines per page.

#include <QRect>

struct ReadingTemplate {
    QRect tiles[5];
    int layouts[5];
    QRect lines[4];
};

namespace ReadingTemplates {

constexpr int count = 8;
// template modulo count.
const ReadingTemplate &at(int index);
// The line over every page.
QRect topLine();

} // namespace ReadingTemplates
