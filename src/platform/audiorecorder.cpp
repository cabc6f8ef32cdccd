/*
 * Captures PCM sound from an input into a file that begins with a 44-byte header. start() opens
 * both, the input's readyRead drives readAvailable() to append samples, and a timer drives
 * heartbeat() to watch the limit. done() and a reached limit both go through finish(), which fits
 * the samples to the clock, rewrites the header and moves the file if asked; stop() deletes it
 * instead. A non-null m_file marks a running recording, and the other steps return early without
 * it.
 */
#include "audiorecorder.h"

#include <QAudioDeviceInfo>
#include <QAudioInput>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QtEndian>

#include <algorithm>

namespace {

// Shared by all recorders, since setClock() is static; while it is empty, now() falls back to
// realClock().
std::function<qint64()> g_clock;

const int kHeaderBytes = 44;

qint64 realClock()
{
    // Starts on the first call, so only the difference between two readings has a meaning.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

// The input named "default" when the audio system lists one (ALSA's default device), else
// Qt's default input.
QAudioDeviceInfo pickInput()
{
    const QList<QAudioDeviceInfo> inputs = QAudioDeviceInfo::availableDevices(QAudio::AudioInput);
    for (const QAudioDeviceInfo &info : inputs) {
        if (info.deviceName() == QLatin1String("default"))
            return info;
    }
    return QAudioDeviceInfo::defaultInputDevice();
}

// The RIFF size counts what follows its own field: the samples plus 36, which is the header less
// its first 8 bytes. One second of 8000 Hz mono 16-bit sound has 16000 data bytes, a RIFF size of
// 16036, a byte rate of 16000 and a frame of 2 bytes.
QByteArray wavHeader(qint64 dataBytes, int rate, int channels, int sampleBytes)
{
    QByteArray h;
    h.reserve(kHeaderBytes);
    auto u32 = [&h](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        h.append(b, 4);
    };
    auto u16 = [&h](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        h.append(b, 2);
    };
    h.append("RIFF");
    u32(quint32(36 + dataBytes));
    h.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(quint16(channels));
    u32(quint32(rate));
    u32(quint32(rate * channels * sampleBytes));
    u16(quint16(channels * sampleBytes));
    u16(quint16(sampleBytes * 8));
    h.append("data");
    u32(quint32(dataBytes));
    return h;
}

} // namespace

AudioRecorder::AudioRecorder(QObject *parent)
    : QObject(parent)
{
}

AudioRecorder::~AudioRecorder()
{
    stop();
}

void AudioRecorder::setClock(std::function<qint64()> clock)
{
    g_clock = std::move(clock);
}

qint64 AudioRecorder::now() const
{
    return g_clock ? g_clock() : realClock();
}

void AudioRecorder::setDefSaveDir(const QString &dir)
{
    m_dir = dir;
}

// m_file is set only when the file and the input are both open, so every early return leaves the
// recorder idle and start() can be called again.
bool AudioRecorder::start(int maxMs)
{
    if (m_file || m_dir.isEmpty())
        return false;
    QDir().mkpath(m_dir);
    // Applies to a folder that already existed too. The execute bit is what lets the owner enter
    // it.
    QFile::setPermissions(m_dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!QFileInfo(m_dir).isDir())
        return false;

    const QAudioDeviceInfo device = pickInput();
    if (device.isNull())
        return false;
    QAudioFormat format;
    format.setSampleRate(8000);
    format.setChannelCount(1);
    format.setSampleSize(16);
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setSampleType(QAudioFormat::SignedInt);
    // The input may offer only a near match, so the rate, channels and sample size are read back
    // from the final format; the header and all byte counts depend on them.
    if (!device.isFormatSupported(format))
        format = device.nearestFormat(format);
    if (format.codec() != QLatin1String("audio/pcm") || format.sampleSize() % 8 != 0
        || format.byteOrder() != QAudioFormat::LittleEndian)
        return false;
    m_sampleRate = format.sampleRate();
    m_channels = format.channelCount();
    m_sampleBytes = format.sampleSize() / 8;

    const QString name = QStringLiteral("record_%1.wav")
                             .arg(QDateTime::currentDateTime().toString(
                                 QStringLiteral("yyyyMMdd_hhmmss_zzz")));
    m_path = QDir(m_dir).filePath(name);
    auto *file = new QFile(m_path, this);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        delete file;
        return false;
    }
    file->setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Reserves the first 44 bytes with a data size of 0; finish() overwrites them once the length
    // is known.
    file->write(wavHeader(0, m_sampleRate, m_channels, m_sampleBytes));

    m_input = new QAudioInput(device, format, this);
    m_source = m_input->start();
    if (!m_source || m_input->error() != QAudio::NoError) {
        delete m_input;
        m_input = nullptr;
        file->close();
        file->remove();
        delete file;
        return false;
    }
    connect(m_source.data(), &QIODevice::readyRead, this, &AudioRecorder::readAvailable);
    m_file = file;
    m_dataBytes = 0;
    m_limitMs = std::max(0, maxMs);
    // Read after the input has started, so the time spent opening the device does not count as
    // recording.
    m_startMs = now();
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(heartbeatInterval());
        connect(m_timer, &QTimer::timeout, this, &AudioRecorder::heartbeat);
    }
    m_timer->start();
    return true;
}

void AudioRecorder::readAvailable()
{
    if (!m_file || !m_source)
        return;
    // One bounded read per call: some inputs never run dry. What passes the clock's budget
    // is dropped, so the file never runs ahead of the recording's time.
    const qint64 frame = qint64(m_channels) * m_sampleBytes;
    // The extra 1000 ms lets samples arrive somewhat ahead of the clock; finish() cuts the
    // surplus. At 500 ms with 8000 Hz and 2-byte frames the budget is 1500 * 8000 / 1000 * 2 =
    // 24000 bytes, less those already written.
    const qint64 budget = (now() - m_startMs + 1000) * m_sampleRate / 1000 * frame - m_dataBytes;
    const QByteArray bytes = m_source->read(std::min<qint64>(m_source->bytesAvailable(), 1 << 16));
    const qint64 keep = std::max<qint64>(0, std::min<qint64>(bytes.size(), budget));
    m_file->write(bytes.constData(), keep);
    m_dataBytes += keep;
}

void AudioRecorder::heartbeat()
{
    if (!m_file)
        return;
    const qint64 elapsed = now() - m_startMs;
    // Capped at the limit, so a late heartbeat at 10100 of 10000 ms still reports 1.0.
    const float share = m_limitMs > 0 ? float(std::min<qint64>(elapsed, m_limitMs)) / m_limitMs
                                      : 0.0f;
    emit heartbeating_signals(share);
    // m_file is tested again because a slot of the signal above may have ended the recording.
    if (m_limitMs > 0 && elapsed >= m_limitMs && m_file) {
        emit end_signals();
        const QString path = finish(QString());
        emit done_signals(path);
    }
}

void AudioRecorder::done(const QString &path, bool)
{
    if (!m_file)
        return;
    const QString written = finish(path);
    QPointer<AudioRecorder> self(this);
    // Queued on the event loop, with the path copied, because m_path may belong to a new recording
    // by the time the signal goes out.
    QTimer::singleShot(0, this, [self, written]() {
        if (self)
            emit self->done_signals(written);
    });
}

// Ends the capture but leaves m_file open, so finish() can still write to it and stop() can remove
// it.
void AudioRecorder::closeInput()
{
    if (m_timer)
        m_timer->stop();
    if (m_input) {
        m_input->stop();
        delete m_input;
        m_input = nullptr;
    }
    m_source = nullptr;
}

QString AudioRecorder::finish(const QString &target)
{
    // Takes one last block while the source still exists; closeInput() deletes the input behind
    // it.
    readAvailable();
    closeInput();
    qint64 elapsed = now() - m_startMs;
    if (m_limitMs > 0)
        elapsed = std::min<qint64>(elapsed, m_limitMs);
    const qint64 frame = qint64(m_channels) * m_sampleBytes;
    // Multiplying by the frame size last keeps the length at whole frames: 1500 ms at 8000 Hz is
    // 12000 frames, or 24000 bytes at 2 bytes each.
    const qint64 want = elapsed * m_sampleRate / 1000 * frame;
    QFile *file = m_file;
    m_file = nullptr;
    bool ok = true;
    if (m_dataBytes > want) {
        // Buffered samples go out before the file is cut to its new size.
        file->flush();
        ok = file->resize(kHeaderBytes + want);
        file->seek(kHeaderBytes + want);
    } else {
        // Silence is written in blocks of at most 65536 bytes: 100000 missing bytes take one block
        // of 65536 and one of 34464.
        QByteArray zeros(int(std::min<qint64>(want - m_dataBytes, 1 << 16)), '\0');
        for (qint64 left = want - m_dataBytes; left > 0 && ok; left -= zeros.size())
            ok = file->write(zeros.constData(), std::min<qint64>(left, zeros.size())) >= 0;
    }
    ok = ok && file->seek(0)
         && file->write(wavHeader(want, m_sampleRate, m_channels, m_sampleBytes)) == kHeaderBytes;
    file->close();
    QString path = m_path;
    if (ok && !target.isEmpty() && target != m_path) {
        // QFile::rename() does not overwrite, so a file already at the target has to go first.
        QFile::remove(target);
        ok = QFile::rename(m_path, target);
        path = target;
    }
    if (!ok) {
        QFile::remove(m_path);
        path.clear();
    }
    delete file;
    return path;
}

void AudioRecorder::stop()
{
    if (!m_file)
        return;
    closeInput();
    m_file->close();
    m_file->remove();
    delete m_file;
    m_file = nullptr;
}

int AudioRecorder::getFileDuration(const QString &path) const
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray h = f.read(kHeaderBytes);
    if (h.size() < kHeaderBytes || !h.startsWith("RIFF") || h.mid(8, 8) != "WAVEfmt ")
        return 0;
    // The byte rate sits at offset 28. The length comes from the file size, not from the header's
    // data field: 16044 bytes at a rate of 16000 leave 16000 data bytes, so 1000 ms.
    const quint32 byteRate = qFromLittleEndian<quint32>(h.constData() + 28);
    if (byteRate == 0)
        return 0;
    const qint64 data = std::max<qint64>(0, f.size() - kHeaderBytes);
    return int(data * 1000 / byteRate);
}
