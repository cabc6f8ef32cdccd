/*
 * Passes the base class a handle picture whose width follows the reader's scale factor, at least
 * one pixel, with the height in proportion.
 */
#include "mycursor.h"

#include "contglobals.h"

namespace {
QPixmap scaledHandle()
{
    QPixmap picture(QStringLiteral(":/contview_new_qrc/cursor1.png"));
    if (picture.isNull())
        return picture;
    return picture.scaledToWidth(qMax(1, int(picture.width() * contScaleFactor())), Qt::SmoothTransformation);
}
} // namespace

MyCursor::MyCursor(QWidget *parent)
    : CursorHandle(scaledHandle(), QSize(), parent)
{
}
