/*
 * Plays a list of sources one after another, through the platform's media object or, when the back
 * end cannot play, as a silent run timed by the clock. playCurrent() chooses the mode and sets
 * m_silent, which the other methods branch on. A silent run first waits for a worker to read the
 * length, then tick() reports positions until the total. Both modes finish in sourceEnded(), which
 * repeats, moves on or stops.
 */
#include "mmusicplayservice.h"

#include "mediaclock.h"
#include "mnotifier.h"
#include "mplatformplugin.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent>

#include <phonon/MediaObject>

namespace {

std::function<bool()> &backendProbe()
{
    static std::function<bool()> probe;
    return probe;
}

bool backendPlays(Phonon::MediaObject *media)
{
    if (backendProbe())
        return backendProbe()();
    return media->isValid() && media->state() != Phonon::ErrorState;
}

} // namespace

MMusicPlayService *MMusicPlayService::getInstance(QObject *)
{
    // The instance is a child of the platform plugin; the QPointer turns null if it is deleted
    // with its parent, and the next call makes a new one.
    static QPointer<MMusicPlayService> instance;
    if (!instance)
        instance = new MMusicPlayService(MPlatformPlugin::getInstance());
    return instance;
}

void MMusicPlayService::setBackendProbe(std::function<bool()> probe)
{
    backendProbe() = std::move(probe);
}

void MMusicPlayService::setClock(std::function<qint64()> clock)
{
    MediaClock::setClock(std::move(clock));
}

MMusicPlayService::MMusicPlayService(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(tickInterval());
    connect(m_timer, &QTimer::timeout, this, &MMusicPlayService::tick);
    Phonon::MediaObject *media = MPlatformPlugin::getInstance()->audioObject();
    media->setTickInterval(tickInterval());
    MediaClock *clock = MediaClock::of(media);
    // In a silent run the timer reports the position, so the media object's ticks and end are
    // ignored to avoid doubled signals.
    connect(clock, &MediaClock::tick, this, [this, media](qint64 position) {
        if (!m_silent)
            emit totalTimeChanged_signals(media->totalTime(), position);
    });
    connect(clock, &MediaClock::finished, this, [this] {
        if (!m_silent)
            sourceEnded();
    });
}

qint64 MMusicPlayService::now() const
{
    return MediaClock::nowMs();
}

void MMusicPlayService::setRepeatMode(int mode)
{
    m_repeatMode = mode;
}

bool MMusicPlayService::isPlaying() const
{
    // A source whose length is still being read counts as playing unless it was paused meanwhile.
    if (m_silent)
        return m_silentPlaying || (m_lengthPending && !m_pausedWhilePending);
    return MediaClock::of(MPlatformPlugin::getInstance()->audioObject())->state() == Phonon::PlayingState;
}

QString MMusicPlayService::currentSource() const
{
    return m_index >= 0 && m_index < m_paths.size() ? m_paths.at(m_index) : QString();
}

void MMusicPlayService::pause()
{
    if (m_silent) {
        // Nothing runs yet while the length is read, so the wish to pause is noted for
        // silentLengthRead() to honour.
        if (m_lengthPending)
            m_pausedWhilePending = true;
        if (!m_silentPlaying)
            return;
        // Read before m_silentPlaying is cleared, because silentPosition() otherwise returns the
        // old paused value.
        m_silentPausedAt = silentPosition();
        m_silentPlaying = false;
        m_timer->stop();
        return;
    }
    MediaClock::of(MPlatformPlugin::getInstance()->audioObject())->pause();
}

void MMusicPlayService::start()
{
    if (currentSource().isEmpty())
        return;
    if (m_silent) {
        if (m_lengthPending) {
            m_pausedWhilePending = false;
            return;
        }
        if (m_silentPlaying)
            return;
        // Dated back by the part already played: paused at 1500 and resumed at clock 8000, the
        // start becomes 6500.
        m_silentStartMs = now() - m_silentPausedAt;
        m_silentPlaying = true;
        m_timer->start();
        return;
    }
    MediaClock::of(MPlatformPlugin::getInstance()->audioObject())->play();
}

void MMusicPlayService::stop()
{
    m_timer->stop();
    m_lengthPending = false;
    // Makes a read still under way stale: if read 4 is running, the number becomes 5 and its
    // result is dropped.
    ++m_lengthRead;
    m_silentPlaying = false;
    m_silentPausedAt = 0;
    MPlatformPlugin::getInstance()->stopAudio();
}

void MMusicPlayService::loadAndPlay(const QStringList &paths, int index)
{
    stop();
    m_paths = paths;
    // An index outside the list becomes -1; the list is kept, currentSource() is empty and nothing
    // plays.
    m_index = index >= 0 && index < paths.size() ? index : -1;
    if (m_index < 0)
        return;
    playCurrent();
}

void MMusicPlayService::playCurrent()
{
    const QString path = currentSource();
    MPlatformPlugin *plugin = MPlatformPlugin::getInstance();
    plugin->playAudio(path);
    Phonon::MediaObject *media = plugin->audioObject();
    media->play();
    // Judged only after play() was called, so an error state already reached by then selects the
    // silent run.
    m_silent = !backendPlays(media);
    if (!m_silent)
        return;
    // No sound back end: a WAV file plays for its length on the silent output; anything
    // else ends once its length has come back as 0, after this call has returned, so nobody
    // waits for an end that never comes. The length is read on a worker (the media reader
    // takes up to its deadline on a damaged file); the watcher, a child of this player, is
    // gone with it, so a read that ends later reaches nobody.
    plugin->stopAudio();
    m_silentPlaying = false;
    m_silentTotal = 0;
    m_silentPausedAt = 0;
    m_lengthPending = true;
    m_pausedWhilePending = false;
    const int read = ++m_lengthRead;
    auto *watcher = new QFutureWatcher<qint64>(this);
    connect(watcher, &QFutureWatcher<qint64>::finished, this, [this, watcher, read] {
        watcher->deleteLater();
        silentLengthRead(read, watcher->result());
    });
    // The worker gets its own copy of the path and does not touch this player; the result comes
    // back through the watcher's signal.
    watcher->setFuture(QtConcurrent::run([path] {
        return QFileInfo(path).isFile() ? MPlatformPlugin::getInstance()->getMediaDuration(path) : qint64(0);
    }));
}

void MMusicPlayService::silentLengthRead(int read, qint64 total)
{
    // Accepts only the newest read, so a slow result cannot start a source that was stopped or
    // replaced.
    if (read != m_lengthRead || !m_lengthPending)
        return;
    m_lengthPending = false;
    m_silentTotal = total;
    m_silentPausedAt = 0;
    if (m_silentTotal <= 0) {
        sourceEnded();
        return;
    }
    m_silentStartMs = now();
    // Stays at position 0 without the timer; start() then begins from m_silentPausedAt, which is
    // 0.
    if (m_pausedWhilePending)
        return;
    m_silentPlaying = true;
    m_timer->start();
}

qint64 MMusicPlayService::silentPosition() const
{
    if (!m_silentPlaying)
        return m_silentPausedAt;
    // Held within the total, so a late tick reports the exact length and tick() sees the end.
    return qBound<qint64>(0, now() - m_silentStartMs, m_silentTotal);
}

void MMusicPlayService::tick()
{
    if (!m_silent || !m_silentPlaying)
        return;
    const qint64 position = silentPosition();
    emit totalTimeChanged_signals(m_silentTotal, position);
    if (position >= m_silentTotal)
        sourceEnded();
}

void MMusicPlayService::sourceEnded()
{
    m_timer->stop();
    m_silentPlaying = false;
    m_silentPausedAt = 0;
    // Only a silent run announces the completion to the notifier from here.
    if (m_silent) {
        if (MNotifier *notifier = MPlatformPlugin::getInstance()->getNotifier())
            emit notifier->mediaCompleted();
    }
    // A source that could not play is not started again and again.
    const bool played = !m_silent || m_silentTotal > 0;
    // Repeating one source comes before moving on, so the index stays put; a source with no length
    // falls through to the next entry.
    if (m_repeatMode == RepeatOne && played) {
        playCurrent();
        return;
    }
    if (m_index + 1 < m_paths.size()) {
        ++m_index;
        playCurrent();
        return;
    }
    // Wraps round only when the last entry played; one that could not ends the list, which keeps a
    // list of unplayable sources from cycling without end.
    if (m_repeatMode == RepeatList && m_paths.size() > 1 && played) {
        m_index = 0;
        playCurrent();
    }
}
