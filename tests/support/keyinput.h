#pragma once
// Header-only key helper for widget tests: a key pressed and released as the device sends it,
// for keys QTest cannot type (the Close key has no text, and QTest asserts on it).

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace KeyInput {

// Sends the press and, when release is true, the release of key with the given text.
inline void click(QWidget *target, int key, const QString &text = QString(), bool release = true)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    if (!release)
        return;
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

} // namespace KeyInput
