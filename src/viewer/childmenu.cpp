/*
 * Chooses the picture folder by screen size and hands OperationMenu a fixed scale of 1.0 with a
 * font based on the parent's.
 */
#include "childmenu.h"

#include "contglobals.h"
#include "readerfont.h"

namespace {
QFont menuFont(QWidget *parent)
{
    QFont font = parent ? parent->font() : QFont();
    setDefaultFont(font);
    // Set last, so 18 px holds whatever size setDefaultFont() leaves.
    font.setPixelSize(18);
    return font;
}
} // namespace

ChildMenu::ChildMenu(QWidget *parent)
    : OperationMenu(contIsSmallScreen() ? QStringLiteral(":/contview_new_qrc/cursor_t/")
                                                  : QStringLiteral(":/contview_new_qrc/cursor_b/"),
                    1.0, menuFont(parent), parent)
{
}
