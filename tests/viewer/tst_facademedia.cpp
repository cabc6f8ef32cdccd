/*
 * Feeds the facade's playMedia with sounds and clips, mostly served by a loopback HTTP service,
 * and checks which player it makes and what becomes of it. A sound with an empty id goes to an
 * audio player; a film, or a sound with an id, opens a video window. init builds the service, the
 * platform double and an owner widget, and each test gets the facade through instance with that
 * owner. What the facade decides at once is checked directly, while back-end states arrive through
 * the event loop and are polled with the QTRY macros.
 */
#include "emediaplayer.h"
#include "mytvifterface.h"
#include "pcvideoplayer.h"
#include "platformdouble.h"
#include "samplemedia.h"
#include "serviceenvironment.h"

#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <phonon/MediaObject>

#include <memory>

// The facade with the real media back end: sounds and clips are decoded for real and played on
// ALSA's null device. Long tones stay playing for the whole test; short ones end at once.
class TestFacadeMedia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void localAudioPausesResumesAndSwitches();
    void localAudioEndIsReported();
    void audioWithAnIdOpensTheVideoWindow_data();
    void audioWithAnIdOpensTheVideoWindow();
    void videoStopsLocalAudio();
    void closingTheVideoWindowForgetsIt();
    void clipPlaysToItsEnd();
    void tapWhileASoundStarts();
    void localMediaOnlyFromTheClientsFolder_data();
    void localMediaOnlyFromTheClientsFolder();
    void stopFromTheEndOfASound();

private:
    // The format has to be announced through contentType because the routes' names do not match
    // it: the tone is WAV data served under an .mp3 name.
    static LoopbackService::Reply typed(const QByteArray &body, const QByteArray &type)
    {
        LoopbackService::Reply reply;
        reply.body = body;
        reply.contentType = type;
        return reply;
    }
    QString address(const QString &path) const
    {
        return MServiceConfig::url(MServiceConfig::Market, path);
    }
    // With no audio player this answers StoppedState instead of reading through a null pointer, so
    // it can be polled while the facade drops or replaces its player.
    static Phonon::State audioState(MyTvIfterface *facade)
    {
        return facade->audioPlayer() ? facade->audioPlayer()->mediaObject()->state() : Phonon::StoppedState;
    }

    // Declared in the order init fills them, so implicit destruction also takes the owner first
    // and the service environment last.
    std::unique_ptr<ServiceEnvironment> m_env;
    std::unique_ptr<PlatformDouble> m_platform;
    std::unique_ptr<QWidget> m_owner;
    QByteArray m_longTone;
    QByteArray m_shortTone;
    QByteArray m_clip;
};

void TestFacadeMedia::initTestCase()
{
    useSilentMediaOutput();
    TestWorkDir dir;
    // The long tone is asked for at a hundred times the short one's length: it must outlast
    // pausing, resuming and switching, while the short one must end within a QTRY wait.
    QVERIFY(writeToneWav(dir.filePath("long.wav"), 30000));
    QVERIFY(writeToneWav(dir.filePath("short.wav"), 300));
    m_longTone = dir.readFile("long.wav");
    m_shortTone = dir.readFile("short.wav");
    m_clip = makeMjpegAvi(8, 10);
}

// New objects for each test, so no player or route is left from the one before. The pattern for
// long sounds matches both long.mp3 and long2.mp3, which gives two addresses for the same tone.
void TestFacadeMedia::init()
{
    m_env.reset(new ServiceEnvironment(QStringLiteral("1001"), QStringLiteral("open-1")));
    QVERIFY(m_env->started);
    m_platform.reset(new PlatformDouble);
    m_platform->setNetworkConnected(true);
    m_owner.reset(new QWidget);
    // Over HTTP the content type decides what the file is, whatever its name says.
    m_env->service.route("GET", "/market/media/long.*\\.mp3", typed(m_longTone, "audio/x-wav"));
    m_env->service.route("GET", "/market/media/short\\.mp3", typed(m_shortTone, "audio/x-wav"));
    m_env->service.route("GET", "/market/media/clip\\.mp4", typed(m_clip, "video/x-msvideo"));
    m_env->service.route("GET", "/market/media/a\\.lrc",
                         LoopbackService::Reply::text(QStringLiteral("[ti:春天]\n[00:00.00]春天来了\n[00:20.50]小草绿了\n").toUtf8()));
}

// Deleting the owner must take the facade with it, which the null g_facade proves; the next
// instance call then starts afresh. The platform double and the service go afterwards, so they are
// still there while the facade is being destroyed.
void TestFacadeMedia::cleanup()
{
    m_owner.reset();
    QVERIFY(!g_facade);
    m_platform.reset();
    m_env.reset();
}

// Repeating an address toggles between pause and play, while another address replaces the source:
// long.mp3 plays, pauses and plays again, then long2.mp3 starts without a stopMedia call between.
void TestFacadeMedia::localAudioPausesResumesAndSwitches()
{
    MyTvIfterface *facade = MyTvIfterface::instance(m_owner.get());
    const QString first = address("media/long.mp3");
    facade->playMedia(first, 53, QString());
    QVERIFY(facade->audioPlayer());
    // The facade's own flag changes within the call, but Phonon reaches the state later; hence a
    // direct check here and a polled one next.
    QVERIFY(facade->isAudioPlaying());
    QTRY_COMPARE(audioState(facade), Phonon::PlayingState);

    facade->playMedia(first, 53, QString());
    QVERIFY(!facade->isAudioPlaying());
    QTRY_COMPARE(audioState(facade), Phonon::PausedState);

    facade->playMedia(first, 53, QString());
    QVERIFY(facade->isAudioPlaying());
    QTRY_COMPARE(audioState(facade), Phonon::PlayingState);

    const QString second = address("media/long2.mp3");
    facade->playMedia(second, 53, QString());
    QCOMPARE(facade->audioPath(), second);
    QCOMPARE(facade->audioPlayer()->source().url(), QUrl(second));
    QTRY_COMPARE(audioState(facade), Phonon::PlayingState);
    QVERIFY(!m_platform->progressDialogShown());

    QVERIFY(facade->stopMedia(true, true));
    QVERIFY(!facade->audioPlayer());
    QVERIFY(facade->audioPath().isEmpty());
}

void TestFacadeMedia::localAudioEndIsReported()
{
    MyTvIfterface *facade = MyTvIfterface::instance(m_owner.get());
    QSignalSpy completed(facade, &MContentActions::mediaCompleted_signals);
    facade->playMedia(address("media/short.mp3"), 53, QString());
    QTRY_COMPARE(completed.count(), 1);
    QVERIFY(!facade->isAudioPlaying());
    QVERIFY(facade->audioPath().isEmpty());
}

// The id is a number, optionally followed by @ and the address of the lyrics. From 123@%1 come the
// video id 123 and the lyrics address; 0 and abc give an empty video id, and 77 gives an id
// without lyrics.
void TestFacadeMedia::audioWithAnIdOpensTheVideoWindow_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("videoId");
    QTest::addColumn<bool>("lyrics");
    QTest::newRow("id and lyrics") << "123@%1" << "123" << true;
    QTest::newRow("no notes for 0") << "0@%1" << "" << true;
    QTest::newRow("id alone") << "77" << "77" << false;
    QTest::newRow("not a number") << "abc@" << "" << false;
}

void TestFacadeMedia::audioWithAnIdOpensTheVideoWindow()
{
    QFETCH(QString, id);
    QFETCH(QString, videoId);
    QFETCH(bool, lyrics);
    MyTvIfterface *facade = MyTvIfterface::instance(m_owner.get());
    const QString lyricsUrl = address("media/a.lrc");
    // arg is used just for rows with a place marker, as QString::arg prints a warning when there
    // is none. The row 123@%1 becomes 123@ followed by the address of a.lrc.
    facade->playMedia(address("media/long.mp3"), 53, id.contains("%1") ? id.arg(lyricsUrl) : id);
    QVERIFY(!facade->audioPlayer());
    PcVideoPlayer *player = facade->videoPlayer();
    QVERIFY(player);
    QVERIFY(player->isVisible());
    QCOMPARE(player->videoId(), videoId);
    QCOMPARE(player->notesUserId(), videoId.isEmpty() ? QString() : QStringLiteral("1001"));
    QVERIFY(player->defDir().endsWith(QStringLiteral("/videoPic/")));
    QVERIFY(QFileInfo(player->defDir()).isDir());
    QCOMPARE(player->lyricsUrl(), lyrics ? lyricsUrl : QString());
    QTRY_COMPARE(player->state(), Phonon::PlayingState);
    if (lyrics) {
        QTRY_COMPARE(player->lyrics().size(), 2);
        // 21000 ms lies past the second mark, 00:20.50 or 20500 ms, so the second line is due
        // there, whereas playback that has just begun shows the first.
        QCOMPARE(player->lyricAt(21000), QStringLiteral("小草绿了"));
        QTRY_COMPARE(player->shownLyric(), QStringLiteral("春天来了"));
    }
}

void TestFacadeMedia::videoStopsLocalAudio()
{
    MyTvIfterface *facade = MyTvIfterface::instance(m_owner.get());
    facade->playMedia(address("media/long.mp3"), 53, QString());
    QVERIFY(facade->audioPlayer());
    facade->playMedia(address("media/clip.mp4"), 53, QString());
    QVERIFY(!facade->audioPlayer());
    QVERIFY(!facade->isAudioPlaying());
    QVERIFY(facade->videoPlayer());
    QTRY_COMPARE(facade->videoPlayer()->state(), Phonon::PlayingState);
}

// The facade lets go of the window within close, but the window object is deleted later, so its
// end is polled through a QPointer, which turns null on deletion.
void TestFacadeMedia::closingTheVideoWindowForgetsIt()
{
    MyTvIfterface *facade = MyTvIfterface::instance(m_owner.get());
    facade->playMedia(address("media/clip.mp4"), 53, QString());
    QPointer<PcVideoPlayer> player = facade->videoPlayer();
    QVERIFY(player);
    player->close();
    QVERIFY(!facade->videoPlayer());
    QTRY_VERIFY(!player);
    // A new link makes a new window.
    facade->playMedia(address("media/clip.mp4"), 53, QString());
    QVERIFY(facade->videoPlayer());
}

void TestFacadeMedia::clipPlaysToItsEnd()
{
    MyTvIfterface *facade = MyTvIfterface::instance(m_owner.get());
    facade->playMedia(address("media/clip.mp4"), 53, QString());
    PcVideoPlayer *player = facade->videoPlayer();
    QVERIFY(player);
    QSignalSpy finished(player, &PcVideoPlayer::finished_signals);
    QTRY_COMPARE(player->state(), Phonon::PlayingState);
    QTRY_COMPARE(finished.count(), 1);
}

// A film tapped while a sound starts reaches the facade after the sound's start has returned;
// the sound player it replaces goes once nothing uses it.
void TestFacadeMedia::tapWhileASoundStarts()
{
    MyTvIfterface *facade = MyTvIfterface::instance(m_owner.get());
    const QString clip = address("media/clip.mp4");
    // The queued call waits for the event loop. It is posted before the sound starts, so a start
    // that ran events inside itself would let the film in half-way; the checks right after
    // playMedia show that the sound is still in place.
    QMetaObject::invokeMethod(facade, [facade, clip] { facade->playMedia(clip, 53, QString()); },
                              Qt::QueuedConnection);
    facade->playMedia(address("media/long.mp3"), 53, QString());
    QPointer<EMediaPlayer> sound = facade->audioPlayer();
    QVERIFY(sound);
    QCOMPARE(sound->source().url(), QUrl(address("media/long.mp3")));
    QTRY_VERIFY(facade->videoPlayer());
    QVERIFY(!facade->audioPlayer());
    QTRY_VERIFY(!sound);
    QTRY_COMPARE(facade->videoPlayer()->state(), Phonon::PlayingState);
}

// Only a plain path that really lies in the data folder plays. File addresses are refused even
// when they point there, and so is a path that begins in the folder but leaves it through .. or a
// link.
void TestFacadeMedia::localMediaOnlyFromTheClientsFolder_data()
{
    // %data is the installation's data folder, %out a folder elsewhere on the machine.
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("plays");
    QTest::newRow("package sound") << "%data/tarvel/tpa/7/song.mp3" << true;
    QTest::newRow("package film, Chinese name") << QString::fromUtf8("%data/tarvel/tpa/7/小猫.mp4") << true;
    QTest::newRow("sound elsewhere") << "%out/song.mp3" << false;
    QTest::newRow("film elsewhere") << "%out/clip.mp4" << false;
    QTest::newRow("file address elsewhere") << "file://%out/song.mp3" << false;
    QTest::newRow("file address into the data folder") << "file://%data/tarvel/tpa/7/song.mp3" << false;
    QTest::newRow("out of the data folder by ..") << "%data/../song.mp3" << false;
    QTest::newRow("link out of the data folder") << "%data/link.mp3" << false;
    QTest::newRow("system file") << "/etc/passwd?.mp3" << false;
}

// Sounds and films named by content play from the web or from the client's own files only.
void TestFacadeMedia::localMediaOnlyFromTheClientsFolder()
{
    QFETCH(QString, link);
    QFETCH(bool, plays);
    QTemporaryDir outside;
    const QString data = m_env->dir.filePath("data");
    QVERIFY(QDir().mkpath(data + "/tarvel/tpa/7"));
    // The media files named by the rows really exist, so a refusal cannot be due to a missing
    // file. The last path, beside the data folder, is where %data/../song.mp3 leads.
    for (const QString &path : {data + "/tarvel/tpa/7/song.mp3", data + QString::fromUtf8("/tarvel/tpa/7/小猫.mp4"),
                                outside.filePath("song.mp3"), outside.filePath("clip.mp4"),
                                m_env->dir.filePath("song.mp3")}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(path.endsWith(".mp4") ? m_clip : m_shortTone);
    }
    QVERIFY(QFile::link(outside.filePath("song.mp3"), data + "/link.mp3"));
    const QString url = QString(link).replace("%data", data).replace("%out", outside.path());
    MyTvIfterface *facade = MyTvIfterface::instance(m_owner.get());
    facade->playMedia(url, 53, QString());
    const bool played = facade->audioPlayer() || facade->videoPlayer();
    QCOMPARE(played, plays);
    if (facade->audioPlayer())
        QCOMPARE(facade->audioPlayer()->source().url(), QUrl::fromLocalFile(url));
    if (facade->videoPlayer())
        QCOMPARE(facade->videoPlayer()->currentUrl(), url);
    QVERIFY(!m_platform->progressDialogShown());
    facade->stopMedia(true, true);
}

// A screen that stops the media when a sound ends does so from inside the player's own signal.
void TestFacadeMedia::stopFromTheEndOfASound()
{
    MyTvIfterface *facade = MyTvIfterface::instance(m_owner.get());
    int ends = 0;
    // This stop runs while the end signal is still being delivered, so the player must survive
    // until that has returned. ends shows whether stopping brings about a second report, and is
    // compared again once the player is deleted.
    connect(facade, &MContentActions::mediaCompleted_signals, facade, [facade, &ends] {
        ++ends;
        facade->stopMedia(true, true);
    });
    facade->playMedia(address("media/short.mp3"), 53, QString());
    QPointer<EMediaPlayer> sound = facade->audioPlayer();
    QVERIFY(sound);
    QTRY_COMPARE(ends, 1);
    QVERIFY(!facade->audioPlayer());
    QTRY_VERIFY(!sound);
    QCOMPARE(ends, 1);
}

QTEST_MAIN(TestFacadeMedia)
#include "tst_facademedia.moc"
