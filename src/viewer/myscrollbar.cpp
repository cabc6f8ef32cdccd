/*
 * Wraps a vertical QScrollBar around one fixed style sheet, which styleText() builds on first use
 * and shares between all bars.
 */
#include "myscrollbar.h"

MyScrollBar::MyScrollBar(QWidget *parent)
    : QScrollBar(Qt::Vertical, parent)
{
    // applyStyle() is virtual, but a call from the constructor runs this class's version; a
    // subclass with its own style has to apply it from its own constructor.
    applyStyle();
}

const QString &MyScrollBar::styleText()
{
    static const QString text = QStringLiteral(
        "QScrollBar:vertical{width:7px;border:0px;margin:0px;background:transparent;}"
        "QScrollBar::handle:vertical{border-image:url(:/image/scrollbar_v_body.png);min-height:25px;}"
        "QScrollBar::handle:vertical:hover{border-image:url(:/image/scrollbar_v_body.png);}"
        "QScrollBar::handle:vertical:pressed{border-image:url(:/image/scrollbar_v_body.png);}"
        "QScrollBar::sub-line:vertical{height:25px;border:0px;background:none;subcontrol-position:top;}"
        "QScrollBar::add-line:vertical{height:25px;border:0px;background:none;subcontrol-position:bottom;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}");
    return text;
}

void MyScrollBar::applyStyle()
{
    setStyleSheet(styleText());
}
