#pragma once
// Header-only key helper for widget tests: a key pressed and released as the device sends it,
// for keys QTest cannot type (the Close key has no text, and QTest asserts on it), a key held
// down until the device repeats it, and a release alone (its press went somewhere else).
// A null target stands for the widget with the keyboard focus at each event, as the window
// system delivers keys.

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace KeyInput {

inline void send(QWidget *target, QEvent::Type type, int key, const QString &text = QString(),
                 bool autoRepeat = false)
{
    QWidget *to = target ? target : QApplication::focusWidget();
    if (!to)
        to = QApplication::activeWindow();
    if (!to)
        return;
    QKeyEvent event(type, key, Qt::NoModifier, text, autoRepeat);
    QApplication::sendEvent(to, &event);
}

// Sends the press and, when release is true, the release of key with the given text.
inline void click(QWidget *target, int key, const QString &text = QString(), bool release = true)
{
    send(target, QEvent::KeyPress, key, text);
    if (release)
        send(target, QEvent::KeyRelease, key, text);
}

// The key held down: its press, the repeats (each a release and a press marked as repeated,
// as X11 sends them) and its release.
inline void hold(QWidget *target, int key, int repeats = 3, const QString &text = QString())
{
    send(target, QEvent::KeyPress, key, text);
    for (int i = 0; i < repeats; ++i) {
        send(target, QEvent::KeyRelease, key, text, true);
        send(target, QEvent::KeyPress, key, text, true);
    }
    send(target, QEvent::KeyRelease, key, text);
}

// A stroke named by a test's table: "click", "hold", or "release" (a release alone).
inline void stroke(QWidget *target, int key, const QString &how)
{
    if (how == QLatin1String("click"))
        click(target, key);
    else if (how == QLatin1String("hold"))
        hold(target, key);
    else
        send(target, QEvent::KeyRelease, key);
}

} // namespace KeyInput
