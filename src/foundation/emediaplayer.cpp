/*
 * Hands one source at a time to a Phonon media object and announces its end through mediaCompleted
 * and the platform notifier. play() filters quick repeats through a guard shared by all players,
 * then sets and starts the source. The end arrives either from the MediaClock or, for a source
 * that cannot play, from reportUnplayable(); both lead to finish_slots(), and m_completionReported
 * keeps one failure from being announced by both.
 */
#include "emediaplayer.h"

#include "mediaclock.h"
#include "mediaoutput.h"
#include "mlog.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "mtrustedpath.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <phonon/AudioOutput>
#include <phonon/MediaObject>

namespace {

const int kRepeatGuardMs = 600;

// The repeat guard, shared by every player (GUI thread only).
struct RepeatGuard {
    QString lastSource;
    bool played = false;       // no play accepted yet: the first one always passes
    qint64 lastPlayMs = 0;
    std::function<qint64()> clock;
};

RepeatGuard &guard()
{
    static RepeatGuard g;
    return g;
}

qint64 nowMs()
{
    if (guard().clock)
        return guard().clock();
    static QElapsedTimer steady;
    // The first call starts the timer and returns about 0, the same as the initial lastPlayMs;
    // that is why a separate flag, played, marks that there was no earlier play.
    if (!steady.isValid())
        steady.start();
    return steady.elapsed();
}

QString pluginFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/mplayer");
}

bool isAddress(const QString &source)
{
    return source.contains(QLatin1String("http://")) || source.contains(QLatin1String("https://"));
}

} // namespace

EMediaPlayer *EMediaPlayer::createMediaPlayer()
{
    MLOG_DEBUG() << "create";
    return new EMediaPlayer;
}

void EMediaPlayer::setClock(std::function<qint64()> clock)
{
    guard().clock = std::move(clock);
}

EMediaPlayer::EMediaPlayer(QObject *parent)
    : QObject(parent)
{
    // Sound back-ends are loaded from there: only from a private folder of this user.
    if (isTrustedFolder(pluginFolder()))
        QCoreApplication::addLibraryPath(pluginFolder());
    m_mediaObject = new Phonon::MediaObject;
    connect(m_mediaObject, &Phonon::MediaObject::stateChanged, this, &EMediaPlayer::stateChanged);
    m_audioOutput = createMediaAudioOutput(Phonon::MusicCategory, this);
    m_path = Phonon::createPath(m_mediaObject, m_audioOutput);
    m_audioOutput->setVolume(0.8);
    // One end per play: a source already reported as unplayable does not end a second time
    // when the back end gives up on it too.
    connect(MediaClock::of(m_mediaObject), &MediaClock::finished, this, [this] {
        if (m_completionReported)
            return;
        emit mediaCompleted();
        finish_slots();
    });
}

EMediaPlayer::~EMediaPlayer()
{
    MLOG_DEBUG() << "played for ms" << (m_playStart.isValid() ? m_playStart.elapsed() : 0);
    QCoreApplication::removeLibraryPath(pluginFolder());
    m_path.disconnect();
    delete m_mediaObject;
}

void EMediaPlayer::play(const QString &source)
{
    m_playStart.start();
    RepeatGuard &g = guard();
    const qint64 now = nowMs();
    const qint64 sinceLast = now - g.lastPlayMs;
    MLOG_DEBUG() << source << "ms since the last play" << (g.played ? sinceLast : -1);
    // Measured from the last accepted play, as a refused one does not move lastPlayMs: after a
    // play at 1000 ms, the same source is refused at 1500 and accepted at 1600.
    if (g.played && source == g.lastSource && sinceLast < kRepeatGuardMs)
        return;
    g.played = true;
    g.lastPlayMs = now;
    g.lastSource = source;

    // The empty source has already been stored as the last one, so the sound played before it can
    // start again at once, even within the 600 ms.
    if (source.isEmpty()) {
        MediaClock::of(m_mediaObject)->stop();
        return;
    }
    // Cleared before the source is set and started, because an error state during those calls can
    // already reach reportUnplayable() through stateChanged().
    m_completionReported = false;
    if (isAddress(source)) {
        m_source = Phonon::MediaSource(QUrl::fromEncoded(source.toUtf8()));
    } else {
        m_source = Phonon::MediaSource(QUrl::fromLocalFile(source));
        // A compiled-in path such as ":/a.wav" becomes the address "qrc:/a.wav".
        if (source.startsWith(QLatin1Char(':')))
            m_source = Phonon::MediaSource(QUrl(QStringLiteral("qrc") + source));
    }
    m_mediaObject->setCurrentSource(m_source);
    m_mediaObject->play();
    // Set after play(), since state changes during the calls above may have written it. 0 is also
    // Phonon's LoadingState, and finish_slots() skips one of its two notices while the value is 0.
    m_previousState = 0;

    if (!m_mediaObject->isValid())
        reportUnplayable(QStringLiteral("no sound back end"));
    else if (!isAddress(source) && !QFileInfo::exists(source))
        reportUnplayable(QStringLiteral("no such file"));
    else if (m_mediaObject->state() == Phonon::ErrorState)
        reportUnplayable(m_mediaObject->errorString());
}

void EMediaPlayer::playOrPause()
{
    MediaClock *clock = MediaClock::of(m_mediaObject);
    if (clock->state() == Phonon::PlayingState) {
        clock->pause();
        return;
    }
    // Equal times mean the source stands at its end, for example 3000 of 3000 ms.
    if (!clock->isCarrying() && m_mediaObject->currentTime() == m_mediaObject->totalTime())
        m_mediaObject->seek(0);
    clock->play();
}

void EMediaPlayer::stop()
{
    MediaClock::of(m_mediaObject)->stop();
}

void EMediaPlayer::onCompleted(int)
{
}

void EMediaPlayer::stateChanged(Phonon::State newState, Phonon::State oldState)
{
    m_previousState = int(oldState);
    if (newState == Phonon::ErrorState)
        reportUnplayable(m_mediaObject->errorString());
}

void EMediaPlayer::finish_slots()
{
    m_completionReported = true;
    MNotifier *notifier = MPlatformPlugin::getInstance()->getNotifier();
    if (!notifier)
        return;
    // The notifier's methods are looked up by name at run time, so renaming them there is not
    // caught when compiling.
    if (m_previousState != 0)
        QMetaObject::invokeMethod(notifier, "mediaCompleted", Qt::DirectConnection);
    QMetaObject::invokeMethod(notifier, "eMediaPlayerCompleted", Qt::AutoConnection, Q_ARG(int, 0));
}

// Reports a source that cannot be played as finished, once, after the current call returns.
void EMediaPlayer::reportUnplayable(const QString &why)
{
    if (m_completionReported)
        return;
    // Set before the timer fires, so a second error in the meantime does not queue a second end.
    // With this as the timer's context, nothing is called if the player is deleted first.
    m_completionReported = true;
    MLOG_WARN() << "cannot play" << m_source.url().toString() << why;
    QTimer::singleShot(0, this, [this] {
        emit mediaCompleted();
        finish_slots();
    });
}
