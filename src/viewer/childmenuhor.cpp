/*
 * Builds an OperationMenu whose picture scale and font size follow the reader's globals.
 */
#include "childmenuhor.h"

#include "contglobals.h"

namespace {
QFont menuFont(QWidget *parent)
{
    QFont font = parent ? parent->font() : QFont();
    // Qt rejects pixel sizes of zero or below, so a base size of 3 or less gives 1.
    font.setPixelSize(qMax(1, g_contFontSize - 3));
    return font;
}
} // namespace

ChildMenuHor::ChildMenuHor(QWidget *parent)
    : OperationMenu(QStringLiteral(":/contview_new_qrc/cursor_b/"), contScaleFactor(), menuFont(parent), parent)
{
}
