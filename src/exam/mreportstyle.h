#pragma once
// What the learning report's pages share in their look: the scale of the design size to the
// desktop and the transparent tool buttons of their top bars.

#include <QList>
#include <QPointF>
#include <QString>

class QFont;
class QToolButton;
class QWidget;

namespace MReportStyle {

// Desktop width / designWidth and desktop height / designHeight, each at most 1.
QPointF desktopScale(double designWidth, double designHeight);
// A top-bar button: picture at half its height beside the text, white on transparent.
QToolButton *topButton(const QString &name, const QString &picture, const QString &text, int height,
                       const QFont &font, QWidget *parent);

// The widget's window background becomes the picture (filled automatically).
void setBackgroundPicture(QWidget *widget, const QString &path);

// The first hidden widget of a pool of reused rows, or null when all are in use.
template <typename Row>
Row *firstHidden(const QList<Row *> &pool)
{
    for (Row *row : pool)
        if (row->isHidden())
            return row;
    return nullptr;
}

} // namespace MReportStyle
