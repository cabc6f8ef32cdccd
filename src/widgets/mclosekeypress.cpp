/*
 * Remembers the last key pressed here and lets a release close only if it matches.
 */
#include "mclosekeypress.h"

#include <QKeyEvent>

#include <utility>

bool MCloseKeyPress::isCloseKey(int key)
{
    return key == Qt::Key_Escape || key == Qt::Key_Close;
}

void MCloseKeyPress::press(const QKeyEvent *event)
{
    if (!event->isAutoRepeat())
        m_key = event->key();
}

bool MCloseKeyPress::release(const QKeyEvent *event)
{
    if (event->isAutoRepeat())
        return false;
    // Reading the key also clears it, so one press cannot serve two releases.
    const bool pressedHere = std::exchange(m_key, 0) == event->key();
    return pressedHere && isCloseKey(event->key());
}
