#pragma once
// The "tap beside the panel closes it" rule of the series boxes (balance box, comment editor):
// a press outside the panel arms it, a move of 5 pixels or more in either direction disarms
// it (the pupil was dragging), and a release while still armed means close.

#include <QPoint>
#include <QRect>

class MOutsideTap
{
public:
    void press(const QPoint &pos, const QRect &panel)
    {
        m_armed = !panel.contains(pos);
        m_moved = false;
        m_pressPos = pos;
    }
    void move(const QPoint &pos)
    {
        if (m_armed && (qAbs(pos.x() - m_pressPos.x()) >= 5 || qAbs(pos.y() - m_pressPos.y()) >= 5))
            m_moved = true;
    }
    // True when the release ends a tap outside the panel.
    bool release()
    {
        const bool close = m_armed && !m_moved;
        m_armed = false;
        return close;
    }

private:
    bool m_armed = false;
    bool m_moved = false;
    QPoint m_pressPos;
};
