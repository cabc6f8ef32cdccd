#pragma once
// The 20 ms step timer behind kinetic scrolling and the coasting of the scroll containers.
// A ticker in manual mode never starts a real timer: tests call tick() to advance it.

#include <QBasicTimer>
#include <QObject>

#include <functional>

class MyFlickableTicker : public QObject
{
    Q_OBJECT
public:
    explicit MyFlickableTicker(std::function<void()> onTick = {});
    ~MyFlickableTicker() override;

    void setCallback(std::function<void()> onTick);
    void setManual(bool manual);
    bool isManual() const { return m_manual; }

    void start(int intervalMs);
    void stop();
    bool isActive() const;
    // Runs one step now, as the timer would.
    void tick();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer m_timer;
    std::function<void()> m_onTick;
    bool m_manual = false;
    bool m_manualActive = false;
};
