#pragma once
// Points ALSA at the silent default input of tests/support before the first audio call, so
// recordings work without a sound card (they record silence), or at no input at all.

#include <QByteArray>
#include <QtGlobal>

inline void useSilentAudioInput()
{
    qputenv("ALSA_CONFIG_PATH", QByteArray(TARVEL_TEST_SUPPORT_DIR "/silentalsa.conf"));
}

// Points ALSA at a configuration without any input before the first audio call: every
// attempt to record fails, as on a computer without a microphone.
inline void useNoAudioInput()
{
    qputenv("ALSA_CONFIG_PATH", QByteArray(TARVEL_TEST_SUPPORT_DIR "/noinputalsa.conf"));
}

#include <QFile>
#include <QtEndian>
#include <QtMath>

// Writes a WAV file (16-bit mono, 8000 Hz) holding a 440 Hz tone of ms milliseconds.
inline bool writeToneWav(const QString &path, int ms)
{
    const quint32 rate = 8000;
    const quint32 samples = rate * quint32(ms) / 1000;
    QByteArray data(int(samples * 2), '\0');
    for (quint32 i = 0; i < samples; ++i) {
        const qint16 v = qint16(8000 * qSin(2 * M_PI * 440 * i / rate));
        qToLittleEndian<qint16>(v, reinterpret_cast<uchar *>(data.data()) + i * 2);
    }
    QByteArray head("RIFF");
    const auto u32 = [&head](quint32 v) {
        uchar b[4];
        qToLittleEndian<quint32>(v, b);
        head.append(reinterpret_cast<const char *>(b), 4);
    };
    const auto u16 = [&head](quint16 v) {
        uchar b[2];
        qToLittleEndian<quint16>(v, b);
        head.append(reinterpret_cast<const char *>(b), 2);
    };
    u32(36 + quint32(data.size()));
    head.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    head.append("data");
    u32(quint32(data.size()));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(head + data) == head.size() + data.size();
}
