/*
 * Picks the handle picture by screen size when constructed; both choices share the 30x48 size
 * passed to the base class.
 */
#include "mycursorwid.h"

#include "contglobals.h"

MyCursorWid::MyCursorWid(QWidget *parent)
    : CursorHandle(QPixmap(contIsSmallScreen() ? QStringLiteral(":/contview_new_qrc/cursor2.png")
                                           : QStringLiteral(":/contview_new_qrc/cursor1.png")),
                   QSize(30, 48), parent)
{
}
