/*
 * Builds its style sheet from the reader's text size and scale at the moment of the call.
 */
#include "mytextwid.h"

#include "contglobals.h"

MyTextWid::MyTextWid(QWidget *parent)
    : ReaderTextPane(true, parent)
{
    // The style sheet selects by this name; without it the rule would not match.
    setObjectName(QStringLiteral("MyTextWid"));
    setStyleSheet(styleSheetText());
}

QString MyTextWid::styleSheetText()
{
    // 12 x reader width / 800; 12 before the first reader window.
    const double padding = 12.0 * contScaleFactor();
    const QString p = QString::number(padding, 'g', 6);
    return QStringLiteral("QTextBrowser#MyTextWid{background-color:transparent;font-size:%1px;border:0px;"
                          "padding-left:%2px;padding-right:%2px;}")
        .arg(g_contFontSize)
        .arg(p);
}
