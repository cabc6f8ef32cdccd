#pragma once
// Catches the toasts (MyMessageBox) shown while it lives: records each text and closes the box
// at once, so a test never waits out a toast's time on screen. Header-only: the widget kit's
// library must be linked by the test.
#include "mymessagebox.h"

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class ToastCatcher : public QObject
{
public:
    QStringList texts;

    // onToast, when given, runs as each toast is caught, before it is closed.
    explicit ToastCatcher(std::function<void()> onToast = nullptr)
    {
        connect(&m_poll, &QTimer::timeout, this, [this, onToast] {
            for (QWidget *widget : QApplication::allWidgets()) {
                auto *box = qobject_cast<MyMessageBox *>(widget);
                if (!box || !box->isVisible() || m_closed.contains(box))
                    continue;
                m_closed << box;
                texts << box->text();
                if (onToast)
                    onToast();
                box->reject();
            }
        });
        m_poll.start(1);
    }

private:
    QTimer m_poll;
    QList<QPointer<MyMessageBox>> m_closed;
};
