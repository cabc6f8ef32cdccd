/*
 * Gives players one state, position, tick and end for a media object. The object's own signals
 * pass through until mediaFinished() meets an early end on a silent machine; then m_carrying is
 * set and a timer drives advance(), with the position taken from the clock. endCarry() leaves that
 * mode when the length is reached, on stop(), or when the media object plays again or changes its
 * source.
 */
#include "mediaclock.h"

#include "mediaoutput.h"

#include <QElapsedTimer>
#include <QTimer>

#include <phonon/MediaObject>

namespace {

// A back end that stops this close to the end has played the sound.
const qint64 kEndSlackMs = 500;

std::function<qint64()> &clockOverride()
{
    static std::function<qint64()> clock;
    return clock;
}

} // namespace

MediaClock *MediaClock::of(Phonon::MediaObject *media)
{
    if (auto *clock = media->findChild<MediaClock *>(QString(), Qt::FindDirectChildrenOnly))
        return clock;
    return new MediaClock(media);
}

void MediaClock::setClock(std::function<qint64()> clock)
{
    clockOverride() = std::move(clock);
}

MediaClock::MediaClock(Phonon::MediaObject *media)
    : QObject(media)
    , m_media(media)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(tickInterval());
    connect(m_timer, &QTimer::timeout, this, &MediaClock::advance);
    connect(media, &Phonon::MediaObject::tick, this, [this](qint64 position) {
        if (m_carrying)
            return;
        m_lastPosition = position;
        emit tick(position);
    });
    connect(media, &Phonon::MediaObject::stateChanged, this, [this](Phonon::State state) {
        // The media object plays again (a new source or a restart): it is the clock again.
        if (state == Phonon::LoadingState || state == Phonon::BufferingState || state == Phonon::PlayingState) {
            if (state == Phonon::LoadingState)
                m_lastPosition = 0;
            if (m_carrying)
                endCarry();
        }
    });
    connect(media, &Phonon::MediaObject::currentSourceChanged, this, [this] {
        m_lastPosition = 0;
        if (m_carrying)
            endCarry();
    });
    connect(media, &Phonon::MediaObject::finished, this, &MediaClock::mediaFinished);
}

qint64 MediaClock::nowMs()
{
    if (clockOverride())
        return clockOverride()();
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    return steady.elapsed();
}

void MediaClock::mediaFinished()
{
    const qint64 total = m_media->totalTime();
    const qint64 reached = m_lastPosition;
    m_lastPosition = 0;
    // An end within the slack counts as real: at 2600 of 3000 ms the gap is 400, so finished()
    // goes out at once, while 0 of 3000 starts a carry. During a carry a further end is swallowed,
    // since advance() reports it later.
    if (m_carrying || !playsSilently() || total - reached <= kEndSlackMs) {
        if (!m_carrying)
            emit finished();
        return;
    }
    m_carrying = true;
    m_carryPaused = false;
    m_total = total;
    // Dated back by the part already played: 800 ms reached at clock 5000 gives 4200, so
    // position() goes on from 800.
    m_startMs = nowMs() - qMax<qint64>(0, reached);
    m_timer->start();
    emit stateChanged();
}

void MediaClock::endCarry()
{
    m_timer->stop();
    m_carrying = false;
    m_carryPaused = false;
    emit stateChanged();
}

Phonon::State MediaClock::state() const
{
    if (m_carrying)
        return m_carryPaused ? Phonon::PausedState : Phonon::PlayingState;
    return m_media->state();
}

bool MediaClock::isPlaying() const
{
    const Phonon::State current = state();
    return current == Phonon::PlayingState || current == Phonon::BufferingState;
}

qint64 MediaClock::position() const
{
    if (!m_carrying)
        return m_media->currentTime();
    if (m_carryPaused)
        return m_pausedAt;
    return qBound<qint64>(0, nowMs() - m_startMs, m_total);
}

void MediaClock::play()
{
    if (!m_carrying) {
        m_media->play();
        return;
    }
    if (!m_carryPaused)
        return;
    // Leaves the pause out of the position: paused at 1200 and resumed at clock 9000, the start
    // becomes 7800.
    m_startMs = nowMs() - m_pausedAt;
    m_carryPaused = false;
    m_timer->start();
    emit stateChanged();
}

void MediaClock::pause()
{
    if (!m_carrying) {
        m_media->pause();
        return;
    }
    if (m_carryPaused)
        return;
    // Must come before m_carryPaused is set, because position() then returns m_pausedAt itself.
    m_pausedAt = position();
    m_carryPaused = true;
    m_timer->stop();
    emit stateChanged();
}

void MediaClock::stop()
{
    if (m_carrying)
        endCarry();
    m_lastPosition = 0;
    m_media->stop();
}

void MediaClock::advance()
{
    if (!m_carrying || m_carryPaused)
        return;
    const qint64 at = position();
    emit tick(at);
    if (at < m_total)
        return;
    // The carry ends first, so slots of finished() see the media object's own state and may start
    // the next sound.
    endCarry();
    emit finished();
}
