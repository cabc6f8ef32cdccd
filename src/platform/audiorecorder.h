#pragma once
// Records the pupil's voice from the default input into a WAV file (16-bit mono PCM) for
// voice messages and voice notes. Elapsed time comes from a clock, not from the count of
// samples (some inputs deliver faster than real time); the file is cut or padded to it, so
// its duration is the recording's time. Heartbeats report the elapsed share of the limit
// every 250 ms.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAudioInput;
class QFile;
class QIODevice;
class QTimer;

class AudioRecorder : public QObject
{
    Q_OBJECT
public:
    explicit AudioRecorder(QObject *parent = nullptr);
    ~AudioRecorder() override;

    // The folder new recordings go to (created owner-only when missing).
    void setDefSaveDir(const QString &dir);
    QString defSaveDir() const { return m_dir; }
    // Starts recording for at most maxMs (0: no limit). False when a recording runs, the
    // folder cannot be made or no input opens.
    bool start(int maxMs);
    // Finishes now; done_signals(path) follows after this call returns. path empty: the
    // recorder's own name in the save folder; otherwise the file to write. The flag is kept
    // for callers and not used.
    void done(const QString &path, bool flag);
    // Abandons the recording: no file stays and no signal follows.
    void stop();
    bool isRecording() const { return m_file != nullptr; }
    // Duration of a WAV file in milliseconds from its header and data size (0 when it is
    // not one).
    int getFileDuration(const QString &path) const;

    // Milliseconds of a monotonic clock; tests drive their own. nullptr: the real clock.
    static void setClock(std::function<qint64()> clock);
    // Heartbeat period in ms (250).
    static int heartbeatInterval() { return 250; }

public slots:
    // One heartbeat: reports the share of the limit and, at the limit, ends the recording
    // (end_signals, then done_signals). The timer calls it; tests may call it directly.
    void heartbeat();

signals:
    void heartbeating_signals(float percentage);
    void end_signals();
    void done_signals(const QString &path);

private:
    qint64 now() const;
    void readAvailable();
    // Stops the input and writes the header; the file's path, or "" on failure.
    QString finish(const QString &target);
    void closeInput();

    QString m_dir;
    QString m_path;
    QAudioInput *m_input = nullptr;
    QPointer<QIODevice> m_source;
    QFile *m_file = nullptr;
    QTimer *m_timer = nullptr;
    qint64 m_startMs = 0;
    qint64 m_dataBytes = 0;
    int m_limitMs = 0;
    int m_sampleRate = 8000;
    int m_channels = 1;
    int m_sampleBytes = 2;
};
