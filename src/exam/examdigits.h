#pragma once
// The exam's digit pictures: the count-down clock and the children's question buttons write
// numbers with small pictures of the theme's "chrIcon" folder instead of the font.

#include <QSize>
#include <QString>

class QPainter;
class QPoint;

// The picture file of one character: c + suffix + ".png" ("7o.png"); ":" is "d" + suffix.
QString examDigitFile(QChar c, const QString &suffix);

// Draws each character of text into its own cell of the given size, left to right from origin.
// A character without a picture leaves its cell empty.
void drawExamDigits(QPainter &painter, const QString &folder, const QString &text,
                    const QString &suffix, const QPoint &origin, const QSize &cell);

// A digit cell keeps the proportions 26 : 40 (width : height).
inline QSize examDigitCellForHeight(double height)
{
    return QSize(int(height * 26.0 / 40.0), int(height));
}
inline QSize examDigitCellForWidth(double width)
{
    return QSize(int(width), int(width * 40.0 / 26.0));
}
