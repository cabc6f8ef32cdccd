#pragma once
// Plays one short sound or audio source at a time (a local file, a compiled-in sound or a web
// address) through Phonon, and tells its listeners and the platform notifier when the source
// has finished. A source that cannot be played is logged and reported as finished, so screens
// waiting for the end of a sound never wait forever. The same source asked for again within
// 600 ms is ignored (process-wide); the clock behind that guard can be replaced by tests.

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <phonon/MediaSource>
#include <phonon/Path>
#include <phonon/phononnamespace.h>

#include <functional>

namespace Phonon {
class MediaObject;
class AudioOutput;
}

class EMediaPlayer : public QObject
{
    Q_OBJECT
public:
    // A new player without parent; the caller owns and deletes it.
    static EMediaPlayer *createMediaPlayer();

    explicit EMediaPlayer(QObject *parent = nullptr);
    ~EMediaPlayer() override;

    // Starts source unless the same source was started less than 600 ms ago; an empty source
    // stops playback. Sources containing "http://" or "https://" are played as addresses.
    void play(const QString &source);
    // Pauses when playing; otherwise rewinds a finished source and plays.
    void playOrPause();
    void stop();

    // What the last accepted play gave the media object (Empty before the first).
    Phonon::MediaSource source() const { return m_source; }
    // The media object that plays it, for screens that show its state.
    Phonon::MediaObject *mediaObject() const { return m_mediaObject; }

    // Milliseconds of a steady clock used by the repeat guard; null restores the default.
    static void setClock(std::function<qint64()> nowMs);

signals:
    void mediaCompleted();

public slots:
    void onCompleted(int);
    void stateChanged(Phonon::State newState, Phonon::State oldState);
    void finish_slots();

private:
    void reportUnplayable(const QString &why);

    Phonon::MediaObject *m_mediaObject = nullptr;
    Phonon::AudioOutput *m_audioOutput = nullptr;
    Phonon::Path m_path;
    Phonon::MediaSource m_source;
    int m_previousState = 0;
    bool m_completionReported = false;
    QElapsedTimer m_playStart;
};
