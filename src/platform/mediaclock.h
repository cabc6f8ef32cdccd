#pragma once
// The position and the end of what a Phonon media object plays, as the pupil should see them.
// Where sound is heard, they are the media object's own. On a machine that plays silently (no
// sound device found and none named) the back end paces a sound only while it reads ahead, so
// it ends a sound early (a short one at once, at position 0): there the clock carries the
// position on from where the back end stopped to the sound's length, and only then reports the
// end. Players pause, resume and stop through the clock, so a carried sound obeys them too.

#include <QObject>

#include <phonon/phononnamespace.h>

#include <functional>

class QTimer;

namespace Phonon {
class MediaObject;
}

class MediaClock : public QObject
{
    Q_OBJECT
public:
    // The clock of media (made on first use, a child of media).
    static MediaClock *of(Phonon::MediaObject *media);

    // What the pupil sees: while carrying, playing or paused; else the media object's state.
    Phonon::State state() const;
    bool isPlaying() const;
    qint64 position() const;
    // True while the clock, not the back end, moves the position.
    bool isCarrying() const { return m_carrying; }

    // Play, pause and stop act on the carried sound while there is one, else on the media object.
    void play();
    void pause();
    void stop();

    // Milliseconds of the carrying clock; tests drive their own. nullptr: a steady clock.
    static void setClock(std::function<qint64()> clock);
    static qint64 nowMs();
    // Interval of the position reports while carrying, in ms.
    static int tickInterval() { return 200; }

public slots:
    // One position report while carrying (its timer calls it; tests may call it).
    void advance();

signals:
    // The position, in milliseconds, as the media object's tick() gives it.
    void tick(qint64 position);
    // The sound or film played to its end.
    void finished();
    // Carrying started or stopped, or its pause changed.
    void stateChanged();

private:
    explicit MediaClock(Phonon::MediaObject *media);
    void mediaFinished();
    void endCarry();

    Phonon::MediaObject *m_media;
    QTimer *m_timer;
    qint64 m_lastPosition = 0;   // the back end's last reported position
    bool m_carrying = false;
    bool m_carryPaused = false;
    qint64 m_total = 0;
    qint64 m_startMs = 0;        // clock at position 0 of the carried play
    qint64 m_pausedAt = 0;
};
