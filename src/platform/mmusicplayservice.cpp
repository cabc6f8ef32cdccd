#include "mmusicplayservice.h"

#include "mediaclock.h"
#include "mnotifier.h"
#include "mplatformplugin.h"

#include <QFileInfo>
#include <QTimer>

#include <phonon/MediaObject>

namespace {

bool backendPlays(Phonon::MediaObject *media)
{
    return media->isValid() && media->state() != Phonon::ErrorState;
}

} // namespace

MMusicPlayService *MMusicPlayService::getInstance(QObject *)
{
    static QPointer<MMusicPlayService> instance;
    if (!instance)
        instance = new MMusicPlayService(MPlatformPlugin::getInstance());
    return instance;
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
    if (m_silent)
        return m_silentPlaying;
    return MediaClock::of(MPlatformPlugin::getInstance()->audioObject())->state() == Phonon::PlayingState;
}

QString MMusicPlayService::currentSource() const
{
    return m_index >= 0 && m_index < m_paths.size() ? m_paths.at(m_index) : QString();
}

void MMusicPlayService::pause()
{
    if (m_silent) {
        if (!m_silentPlaying)
            return;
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
        if (m_silentPlaying)
            return;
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
    m_silentPlaying = false;
    m_silentPausedAt = 0;
    MPlatformPlugin::getInstance()->stopAudio();
}

void MMusicPlayService::loadAndPlay(const QStringList &paths, int index)
{
    stop();
    m_paths = paths;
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
    m_silent = !backendPlays(media);
    if (!m_silent)
        return;
    // No sound back end: a WAV file plays for its length on the silent output; anything
    // else ends after this call returns, so nobody waits for an end that never comes.
    plugin->stopAudio();
    m_silentTotal = QFileInfo(path).isFile() ? plugin->getMediaDuration(path) : 0;
    m_silentPausedAt = 0;
    if (m_silentTotal <= 0) {
        m_silentPlaying = false;
        QTimer::singleShot(0, this, [this, path] {
            if (currentSource() == path)
                sourceEnded();
        });
        return;
    }
    m_silentStartMs = now();
    m_silentPlaying = true;
    m_timer->start();
}

qint64 MMusicPlayService::silentPosition() const
{
    if (!m_silentPlaying)
        return m_silentPausedAt;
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
    if (m_silent) {
        if (MNotifier *notifier = MPlatformPlugin::getInstance()->getNotifier())
            emit notifier->mediaCompleted();
    }
    // A source that could not play is not started again and again.
    const bool played = !m_silent || m_silentTotal > 0;
    if (m_repeatMode == RepeatOne && played) {
        playCurrent();
        return;
    }
    if (m_index + 1 < m_paths.size()) {
        ++m_index;
        playCurrent();
        return;
    }
    if (m_repeatMode == RepeatList && m_paths.size() > 1 && played) {
        m_index = 0;
        playCurrent();
    }
}
