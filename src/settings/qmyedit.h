#pragma once
// A line edit that reports when it gains and loses the keyboard focus (the website manager's
// fields swap their hint text on these).

#include <QLineEdit>

class QMyEdit : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void focusIn();
    void focusOut();

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        emit focusIn();
        QLineEdit::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        emit focusOut();
        QLineEdit::focusOutEvent(event);
    }
};
