/*
 * Sets font and style once, in the constructor; the pixel size follows setDefaultFont(), so it has
 * the last word.
 */
#include "mytextbrowser.h"

#include "readerfont.h"

MyTextBrowser::MyTextBrowser(QWidget *parent)
    : ReaderTextPane(false, parent)
{
    QFont f = font();
    setDefaultFont(f);
    f.setPixelSize(getFontSize() + 1);
    setFont(f);
    setStyleSheet(QStringLiteral(
        "QTextBrowser{background-color:transparent;border:0px;padding-left:12px;padding-right:12px;}"));
}
