#pragma once
// Header-only watch for widget tests: the text of the first toast (MyMessageBox) that shows
// while it runs. Toasts wait in a nested loop of their own, so the watch looks for them from a
// timer rather than after the call that shows one.

#include "mymessagebox.h"

#include <QApplication>
#include <QTimer>

class ToastWatch
{
public:
    ToastWatch()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (!told.isEmpty())
                return;
            for (QWidget *w : QApplication::allWidgets())
                if (auto *box = qobject_cast<MyMessageBox *>(w))
                    if (box->isVisible()) {
                        told = box->text();
                        return;
                    }
        });
        m_poll.start(5);
    }

    QString told;

private:
    QTimer m_poll;
};
