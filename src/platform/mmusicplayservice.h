#pragma once
// The platform's shared music player: plays a list of sound files (voice notes, songs) on the
// plug-in's audio output and reports the playing position. Where the machine has no sound
// back end, WAV files play on a silent output driven by a clock, so positions and the end
// still arrive; a file that cannot be played at all ends at once. The end of a source is
// reported on the notifier as mediaCompleted(). The silent output reads a file's length on a
// worker and starts its clock when the length arrives, so a slow file never stalls the screen.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QTimer;

class MMusicPlayService : public QObject
{
    Q_OBJECT
public:
    // How the list goes on when a source ends.
    enum RepeatMode { RepeatList = 0, RepeatOne = 1, PlayOnce = 2 };

    // The one player of the process (its parent is the plug-in); caller is not used.
    static MMusicPlayService *getInstance(QObject *caller = nullptr);

    void setRepeatMode(int mode);
    int repeatMode() const { return m_repeatMode; }
    bool isPlaying() const;
    // Pauses, keeping the position.
    void pause();
    // Resumes after a pause (nothing when nothing is loaded).
    void start();
    // Loads paths and plays the one at index from its start.
    void loadAndPlay(const QStringList &paths, int index);
    void stop();
    QString currentSource() const;
    // True while the silent output stands in for a missing sound back end.
    bool isSilentOutput() const { return m_silent; }

    // Milliseconds of the silent output's clock (the one of MediaClock); tests drive their
    // own. nullptr: real clock.
    static void setClock(std::function<qint64()> clock);
    // Interval of the position reports, in ms.
    static int tickInterval() { return 200; }
    // Replaces the check whether the sound back end plays what was loaded (tests of a machine
    // without one); null restores it.
    static void setBackendProbe(std::function<bool()> probe);

public slots:
    // One position report of the silent output (its timer calls it; tests may call it).
    void tick();

signals:
    // While playing: the source's length and the position, in milliseconds.
    void totalTimeChanged_signals(qint64 total, qint64 position);

private:
    explicit MMusicPlayService(QObject *parent);
    void playCurrent();
    void silentLengthRead(int generation, qint64 total);
    void sourceEnded();
    qint64 now() const;
    qint64 silentPosition() const;

    QStringList m_paths;
    int m_index = -1;
    int m_repeatMode = RepeatList;
    bool m_silent = false;
    bool m_silentPlaying = false;
    // The silent output waits for the length of the current source from its worker; a pause
    // asked meanwhile is kept for when it arrives. Each read is numbered, so a late answer
    // for an earlier source is dropped.
    bool m_lengthPending = false;
    bool m_pausedWhilePending = false;
    int m_lengthRead = 0;
    qint64 m_silentTotal = 0;
    qint64 m_silentStartMs = 0;   // clock at position 0 of the current play
    qint64 m_silentPausedAt = 0;
    QTimer *m_timer = nullptr;
};
