#include "loopbackservice.h"
#include "mediaclock.h"
#include "mediaoutput.h"
#include "mmusicplayservice.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "pcvideoplayer.h"
#include "samplemedia.h"
#include "testworkdir.h"

#include <QNetworkReply>
#include <QPushButton>
#include <QSlider>
#include <QSignalSpy>
#include <QtTest>

#include <phonon/MediaObject>

// Playing on a machine without a sound device, with the real back end: a sound still takes
// its length, its position goes forward to the end and the end is told once, and in the video
// window the lyrics follow and pause holds the position. (The back end alone, with nowhere to
// send the sound, ends it as soon as it has read it.)
class TestSilentPlay : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void musicTakesItsLength();
    void lyricsFollowAndPauseHolds();

private:
    QString tone(int ms)
    {
        const QString path = m_dir.filePath(QStringLiteral("声音%1.wav").arg(ms));
        return writeToneWav(path, ms) ? path : QString();
    }

    TestWorkDir m_dir;
    LoopbackService m_service;
    qint64 m_now = 0;
};

void TestSilentPlay::initTestCase()
{
    qunsetenv("TARVEL_AUDIO_DEVICE");
    setSoundDeviceProbe([] { return false; });
    QVERIFY(playsSilently());
    QVERIFY(m_service.start());
}

void TestSilentPlay::cleanupTestCase()
{
    MediaClock::setClock(nullptr);
    setSoundDeviceProbe(nullptr);
}

void TestSilentPlay::musicTakesItsLength()
{
    // The real clock: the tone plays for its three seconds.
    const QString path = tone(3000);
    QVERIFY(!path.isEmpty());
    MMusicPlayService *player = MMusicPlayService::getInstance();
    player->setRepeatMode(MMusicPlayService::PlayOnce);
    QSignalSpy times(player, &MMusicPlayService::totalTimeChanged_signals);
    QSignalSpy done(MPlatformPlugin::getInstance()->getNotifier(), &MNotifier::mediaCompleted);
    player->loadAndPlay({path}, 0);
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 20000);
    QVERIFY(!player->isPlaying());

    qint64 previous = -1;
    int forward = 0;
    for (const QList<QVariant> &report : qAsConst(times)) {
        QCOMPARE(report.at(0).toLongLong(), 3000);
        const qint64 position = report.at(1).toLongLong();
        QVERIFY2(position >= previous && position <= 3000, qPrintable(QString::number(position)));
        forward += position > previous ? 1 : 0;
        previous = position;
    }
    QVERIFY2(forward >= 5, qPrintable(QString("the position moved %1 times").arg(forward)));
    QCOMPARE(previous, 3000);   // the last report is the end
    QCoreApplication::processEvents();
    QCOMPARE(done.size(), 1);
}

void TestSilentPlay::lyricsFollowAndPauseHolds()
{
    m_now = 0;
    MediaClock::setClock([this] { return m_now; });
    const QString path = tone(3000);
    m_service.route("GET", "/lyrics/a\\.lrc",
                    LoopbackService::Reply::text(QStringLiteral("[00:00.50]一闪一闪\n[00:02.00]亮晶晶\n").toUtf8()));
    PcVideoPlayer player(true, nullptr);
    QSignalSpy ended(&player, &PcVideoPlayer::finished_signals);
    player.play(path, m_service.baseUrl() + "/lyrics/a.lrc");
    QTRY_VERIFY(!player.findChild<QNetworkReply *>());
    MediaClock *clock = MediaClock::of(player.mediaObject());
    QTRY_VERIFY_WITH_TIMEOUT(clock->isCarrying(), 10000);
    QCOMPARE(ended.size(), 0);
    QCOMPARE(player.state(), Phonon::PlayingState);
    const qint64 start = player.position();
    QVERIFY2(start < 500, qPrintable(QString::number(start)));

    m_now += 1000;
    clock->advance();
    QCOMPARE(player.position(), start + 1000);
    QCOMPARE(player.shownLyric(), QStringLiteral("一闪一闪"));
    const QSlider *bar = player.findChild<QSlider *>();
    QVERIFY(bar);
    QCOMPARE(bar->maximum(), 3000);
    QCOMPARE(qint64(bar->value()), start + 1000);   // the progress bar goes on too
    QCOMPARE(player.findChild<QPushButton *>("playPauseButton")->text(), PcVideoPlayer::tr("Pause"));

    player.togglePause();
    QCOMPARE(player.state(), Phonon::PausedState);
    QCOMPARE(player.findChild<QPushButton *>("playPauseButton")->text(), PcVideoPlayer::tr("Play"));
    m_now += 5000;
    clock->advance();
    QCOMPARE(player.position(), start + 1000);
    QCOMPARE(ended.size(), 0);

    player.togglePause();
    m_now += 1000;
    clock->advance();
    QCOMPARE(player.shownLyric(), QStringLiteral("亮晶晶"));
    QCOMPARE(ended.size(), 0);

    m_now += 1000;
    clock->advance();
    QCOMPARE(ended.size(), 1);
    QVERIFY(!clock->isCarrying());
    QCOMPARE(player.state(), Phonon::StoppedState);
    clock->advance();
    QCOMPARE(ended.size(), 1);
    MediaClock::setClock(nullptr);
}

QTEST_MAIN(TestSilentPlay)
#include "tst_silentplay.moc"
