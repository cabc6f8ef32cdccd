/*
 * Tests the search for a sound device at two levels. soundDeviceFoundIn() judges two folders by
 * the file names in them, so empty files in a work folder can stand for any machine.
 * createMediaAudioOutput() is then run with a replaced probe, and the notices it raises are
 * counted. The probe and the environment variable apply to the whole process, so they are cleared
 * around the tests.
 */
#include "mediaoutput.h"
#include "mplatformplugin.h"
#include "testworkdir.h"

#include <QDir>
#include <QtTest>

#include <phonon/AudioOutput>

// Telling a machine without a sound device: a sound server of the user or a sound card that
// plays counts as a device; with none (and no device named), the pupil is told once that
// nothing will be heard.
class TestNoSoundDevice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void deviceRule_data();
    void deviceRule();
    void pupilIsToldOnce();

private:
    static int told()
    {
        // Context and text must match those of the raised notice exactly, or the count stays 0
        // whatever happens.
        return MPlatformPlugin::getInstance()->toasts().count(QCoreApplication::translate(
            "MediaOutput", "No sound device was found: sounds and films play without sound"));
    }
};

void TestNoSoundDevice::initTestCase()
{
    // A device named in the caller's environment would suppress the notice that pupilIsToldOnce()
    // expects.
    qunsetenv("TARVEL_AUDIO_DEVICE");
}

void TestNoSoundDevice::cleanupTestCase()
{
    setSoundDeviceProbe(nullptr);
}

void TestNoSoundDevice::deviceRule_data()
{
    QTest::addColumn<QStringList>("runtimeFiles");
    QTest::addColumn<QStringList>("cardFiles");
    QTest::addColumn<bool>("found");
    QTest::newRow("nothing") << QStringList() << QStringList() << false;
    QTest::newRow("PulseAudio") << QStringList{"pulse/native"} << QStringList() << true;
    QTest::newRow("PipeWire") << QStringList{"pipewire-0"} << QStringList() << true;
    // ALSA ends a PCM device name with p for playback or c for capture, so pcmC0D0p counts and
    // pcmC0D0c does not.
    QTest::newRow("a card that plays") << QStringList() << QStringList{"controlC0", "pcmC0D0p"} << true;
    QTest::newRow("a card that only records") << QStringList() << QStringList{"controlC0", "pcmC0D0c", "timer"}
                                              << false;
    QTest::newRow("a server's folder without its socket") << QStringList{"bus", "pulse/pid"} << QStringList()
                                                           << false;
}

void TestNoSoundDevice::deviceRule()
{
    QFETCH(QStringList, runtimeFiles);
    QFETCH(QStringList, cardFiles);
    QFETCH(bool, found);
    TestWorkDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("run")));
    QVERIFY(QDir().mkpath(dir.filePath("snd")));
    for (const QString &file : runtimeFiles)
        QVERIFY(dir.writeFile("run/" + file, QByteArray()));
    for (const QString &file : cardFiles)
        QVERIFY(dir.writeFile("snd/" + file, QByteArray()));
    QCOMPARE(soundDeviceFoundIn(dir.filePath("run"), dir.filePath("snd")), found);
}

void TestNoSoundDevice::pupilIsToldOnce()
{
    QObject owner;
    // The quiet cases must come first: a notice stays in the list, so told() could not return to 0
    // after it.
    setSoundDeviceProbe([] { return true; });
    createMediaAudioOutput(Phonon::MusicCategory, &owner);
    QCOMPARE(told(), 0);

    setSoundDeviceProbe([] { return false; });
    qputenv("TARVEL_AUDIO_DEVICE", "alsa: default");   // a device named on purpose is trusted
    createMediaAudioOutput(Phonon::MusicCategory, &owner);
    QCOMPARE(told(), 0);
    qunsetenv("TARVEL_AUDIO_DEVICE");

    createMediaAudioOutput(Phonon::MusicCategory, &owner);
    // A second output of another category must not add a second notice.
    createMediaAudioOutput(Phonon::VideoCategory, &owner);
    QCOMPARE(told(), 1);
}

QTEST_MAIN(TestNoSoundDevice)
#include "tst_nosounddevice.moc"
