/*
 * Checks which sound device is chosen and plays short generated tones through the platform's audio
 * and through the music player. Both are shared instances that report an end through the same
 * notifier signal, so cleanup stops both after each test, and each playing test counts reports
 * with its own spy.
 */
#include "mediaoutput.h"
#include "mmusicplayservice.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "samplemedia.h"
#include "testworkdir.h"

#include <QSignalSpy>
#include <QtTest>

#include <phonon/MediaObject>

// The platform's audio and the music player with the real back end, decoding for real onto
// ALSA's null device (the device the environment names), so nothing is heard.
class TestPlatformAudio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void theNamedDeviceIsChosen();
    void platformAudioLoadsThenPlays();
    void musicPlayerPausesResumesAndEnds();

private:
    QString tone(int ms)
    {
        // The length is part of the name, so tones of different lengths do not overwrite each
        // other; a failed write gives an empty path.
        const QString path = m_dir.filePath(QStringLiteral("tone%1.wav").arg(ms));
        return writeToneWav(path, ms) ? path : QString();
    }
    TestWorkDir m_dir;
};

void TestPlatformAudio::initTestCase()
{
    useSilentMediaOutput();
}

void TestPlatformAudio::cleanup()
{
    MMusicPlayService::getInstance()->stop();
    MPlatformPlugin::getInstance()->stopAudio();
}

void TestPlatformAudio::theNamedDeviceIsChosen()
{
    QCOMPARE(chosenAudioDevice(), QStringLiteral("alsa: default"));
    const QByteArray saved = qgetenv("TARVEL_AUDIO_DEVICE");
    qputenv("TARVEL_AUDIO_DEVICE", "no such device");
    // An unknown name yields an empty answer instead of some other device.
    QCOMPARE(chosenAudioDevice(), QString());   // Phonon's own choice
    qputenv("TARVEL_AUDIO_DEVICE", saved);
}

void TestPlatformAudio::platformAudioLoadsThenPlays()
{
    MPlatformPlugin *plugin = MPlatformPlugin::getInstance();
    QSignalSpy done(plugin->getNotifier(), &MNotifier::mediaCompleted);
    plugin->playAudio(tone(300));
    // Gives a wrongly started playback the chance to show itself before the state is checked.
    QCoreApplication::processEvents();
    QVERIFY(plugin->audioObject()->state() != Phonon::PlayingState);   // loaded, not playing
    QCOMPARE(done.count(), 0);
    plugin->startAudio();
    QTRY_COMPARE(done.count(), 1);
}

void TestPlatformAudio::musicPlayerPausesResumesAndEnds()
{
    MMusicPlayService *player = MMusicPlayService::getInstance();
    QSignalSpy done(MPlatformPlugin::getInstance()->getNotifier(), &MNotifier::mediaCompleted);
    // Thirty seconds leave ample time to pause and resume before the tone could end by itself.
    player->loadAndPlay({tone(30000)}, 0);
    QVERIFY(!player->isSilentOutput());
    QTRY_VERIFY(player->isPlaying());
    player->pause();
    QTRY_VERIFY(!player->isPlaying());
    player->start();
    QTRY_VERIFY(player->isPlaying());
    // Neither pausing nor resuming may count as an end.
    QCOMPARE(done.count(), 0);

    // Loading again replaces the long tone, and just the short one's end is reported.
    player->loadAndPlay({tone(300)}, 0);
    QTRY_COMPARE(done.count(), 1);
}

QTEST_MAIN(TestPlatformAudio)
#include "tst_platformaudio.moc"
