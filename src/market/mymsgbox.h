#pragma once
// The series and picture screens' toast: the widget kit's toast in a 20 px font with wider
// margins (lines break at the screen width less 160 px, then 80 px; text 40 px from the
// left). Shown for at most 2000 ms through showMessage(), which returns once it has closed.

#include "mymessagebox.h"

class MyMsgBox : public MyMessageBox
{
    Q_OBJECT
public:
    explicit MyMsgBox(QWidget *parent = nullptr);

    static void showMessage(const QString &text, int ms, QWidget *parent = nullptr);

private:
    static Layout msgBoxLayout();
};
