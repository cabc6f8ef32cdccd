#pragma once
// The slim vertical scroll bar of the translation pop-up's text view.

#include <QScrollBar>

class MyScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit MyScrollBar(QWidget *parent = nullptr);
    virtual void applyStyle();
    static const QString &styleText();
};
