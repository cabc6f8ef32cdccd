/*
 * Builds the toast with its own margins, text offset and font size and passes it to the base
 * class's run().
 */
#include "mymsgbox.h"

MyMessageBox::Layout MyMsgBox::msgBoxLayout()
{
    Layout layout;
    layout.narrowMargin = 160;
    layout.wideMargin = 80;
    layout.textX = 40;
    layout.fontPixelSize = 20;
    return layout;
}

MyMsgBox::MyMsgBox(QWidget *parent)
    : MyMessageBox(parent, msgBoxLayout())
{
}

void MyMsgBox::showMessage(const QString &text, int ms, QWidget *parent)
{
    run(new MyMsgBox, text, ms, parent);
}
