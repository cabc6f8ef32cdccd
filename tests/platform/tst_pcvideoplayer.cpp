/*
 * Plays a generated clip and a generated tone in the player window and checks what it shows,
 * reports and fetches from a local HTTP service. initTestCase makes both files and starts the
 * service once, and the tests share them through the members, while windows are made afresh inside
 * a test or opened by the platform. The lyrics parser and the placement rule are static functions,
 * so data tables check them without a window. Playback and replies advance in the event loop,
 * which is why the tests wait with the QTRY macros after a call instead of reading the state at
 * once.
 */
#include "compressedbody.h"
#include "loopbackservice.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "pcvideoplayer.h"
#include "samplemedia.h"
#include "songpanel.h"
#include "testworkdir.h"

#include <QLabel>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <phonon/MediaObject>
#include <phonon/VideoWidget>

// The video window: lyrics read from LRC text, play and pause, closing, where the window opens,
// the song panel of a sound without a film, and the platform's video call, with clips and
// sounds decoded for real on ALSA's null device.
class TestPcVideoPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void parseLrc_data();
    void parseLrc();
    void lyricFollowsThePosition();
    void lyricsOnlyFromTheWeb_data();
    void lyricsOnlyFromTheWeb();
    void compressedLyricsAreNotInflated_data();
    void compressedLyricsAreNotInflated();
    void localClipPlaysPausesAndCloses();
    void notesInfoIsKept();
    void platformVideoClosesAtTheEnd();
    void placement_data();
    void placement();
    void opensCentredOverTheWindowThatOpenedIt();
    void soundShowsTheSongPanel();
    void filmShowsThePicture();
    void songPanelSingsTheLyrics();

private:
    // Plays the clip with lyrics served at path and waits until their request has ended.
    void playWithServedLyrics(PcVideoPlayer &player, const QByteArray &body)
    {
        // The route is written as a pattern, hence the escaped dot; the address below has it
        // plain.
        m_service.route("GET", "/lyrics/a\\.lrc", LoopbackService::Reply::text(body));
        player.play(m_clip, m_service.baseUrl() + "/lyrics/a.lrc");
        // The reply is looked up among the player's children, so the wait relies on play() having
        // made it one by the time it returns. Otherwise the check would pass before the request
        // had ended.
        QTRY_VERIFY(!player.findChild<QNetworkReply *>());
    }

    // Holds both media files, so it has to live as long as the tests use them; the two paths are
    // empty until initTestCase has run.
    TestWorkDir m_dir;
    QString m_clip;
    QString m_song;
    LoopbackService m_service;
};

void TestPcVideoPlayer::initTestCase()
{
    // Comes before the first player is made, so that playback in the tests needs no sound card.
    useSilentMediaOutput();
    m_clip = m_dir.filePath(QStringLiteral("clip.avi"));
    // The clip has to stay short: platformVideoClosesAtTheEnd waits for its end with QTRY_COMPARE,
    // which gives up after five seconds.
    QVERIFY(writeMjpegAvi(m_clip, 8, 10));
    // The base name matters: soundShowsTheSongPanel expects it as the title.
    m_song = m_dir.filePath(QStringLiteral("小星星.wav"));
    QVERIFY(writeToneWav(m_song, 4000));
    QVERIFY(m_service.start());
}

void TestPcVideoPlayer::parseLrc_data()
{
    QTest::addColumn<QByteArray>("text");
    // The two lists run in parallel: a time and the line at the same index make one lyric.
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<QStringList>("lines");
    // Two digits after the point are hundredths: 1 s and 50 hundredths give 1500 ms.
    QTest::newRow("plain") << QByteArray("[00:01.50]one\n[00:03.00]two\n") << QList<qint64>{1500, 3000}
                           << QStringList{"one", "two"};
    // Tags that hold no time yield no lyric. One minute and two seconds make 62000 ms, and the
    // carriage return must not stay on the "x".
    QTest::newRow("tags and blank lines") << QByteArray("[ar:someone]\n[ti:title]\n\n[01:02]x\r\n")
                                          << QList<qint64>{62000} << QStringList{"x"};
    // A text with two times appears twice, and the result is sorted by time, not by place in the
    // file: chorus at 2000, verse at 5500, chorus at 10000. A single digit after the point is
    // tenths, so .5 is 500 ms.
    QTest::newRow("several times, out of order")
        << QByteArray("[00:10.00][00:02.00]chorus\n[00:05.5]verse") << QList<qint64>{2000, 5500, 10000}
        << QStringList{"chorus", "verse", "chorus"};
    // Three digits are taken as milliseconds, so .123 is 123 where .50 above is 500.
    QTest::newRow("milliseconds") << QByteArray("[00:00.123]a") << QList<qint64>{123} << QStringList{"a"};
    QTest::newRow("chinese") << QStringLiteral("[00:00.00]春天来了").toUtf8() << QList<qint64>{0}
                             << QStringList{QStringLiteral("春天来了")};
    // Brackets without a time give nothing, so a web page served in place of lyrics leaves the
    // list empty.
    QTest::newRow("not lyrics") << QByteArray("<html>[x]</html>") << QList<qint64>() << QStringList();
    // The empty text is kept as an entry of its own, so the line before it ends at that time.
    QTest::newRow("empty line keeps its time") << QByteArray("[00:01]\n") << QList<qint64>{1000} << QStringList{""};
    // Times count at the start of a line. The first line begins with a word and is dropped whole;
    // in the second, the tag after "c" stays in the text.
    QTest::newRow("tag after words is text") << QByteArray("a[00:01]b\n[00:02]c[00:03]d")
                                             << QList<qint64>{2000} << QStringList{"c[00:03]d"};
    // A lone carriage return ends a line just as CR LF does; otherwise "a" would swallow the tag
    // that follows it.
    QTest::newRow("old Mac line ends") << QByteArray("[00:01]a\r[00:02]b\r\n\r[00:03]c")
                                       << QList<qint64>{1000, 2000, 3000} << QStringList{"a", "b", "c"};
    QByteArray manyTags;
    // Five bytes a tag make a line of about 200 KB that must give 40000 entries, all at 0 ms. Work
    // growing with the square of the number of tags would show up here.
    for (int i = 0; i < 40000; ++i)
        manyTags += "[0:0]";
    // The lists are made through QVector because QList has no constructor for a count and a value
    // in Qt 5.
    QTest::newRow("forty thousand tags on one line") << manyTags + "la" << QVector<qint64>(40000, 0).toList()
                                                     << QStringList(QVector<QString>(40000, "la").toList());
}

void TestPcVideoPlayer::parseLrc()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<qint64>, times);
    QFETCH(QStringList, lines);
    const QList<PcVideoPlayer::LyricLine> parsed = PcVideoPlayer::parseLrc(text);
    // Splitting the pairs lets QCOMPARE name the index of the first difference, separately for
    // times and texts.
    QList<qint64> gotTimes;
    QStringList gotLines;
    for (const PcVideoPlayer::LyricLine &line : parsed) {
        gotTimes << line.first;
        gotLines << line.second;
    }
    QCOMPARE(gotTimes, times);
    QCOMPARE(gotLines, lines);
}

void TestPcVideoPlayer::compressedLyricsAreNotInflated_data()
{
    QTest::addColumn<bool>("bomb");
    QTest::newRow("small body inflating to 640 MiB") << true;
    // The control row: the same route and player must yield one line, so the zero of the other row
    // comes from its body and not from a failed request.
    QTest::newRow("ordinary lyrics") << false;
}

// A lyrics reply marked compressed is taken as sent: a small body that would inflate to
// 640 MiB costs no memory, and is no lyrics.
void TestPcVideoPlayer::compressedLyricsAreNotInflated()
{
    QFETCH(bool, bomb);
    const QByteArray plain = "[00:00.00]first\n";
    const QByteArray body = bomb ? CompressedBody::gzipOfZeros(640LL << 20) : plain;
    m_service.route("GET", "/lyrics/z\\.lrc", bomb ? CompressedBody::reply(body) : LoopbackService::Reply::text(body));
    PcVideoPlayer player(true, nullptr);
    // The measured stretch runs from play() until the reply is gone, so it covers both receiving
    // the body and parsing it.
    const qint64 growth = CompressedBody::peakGrowthMbDuring([&] {
        player.play(m_clip, m_service.baseUrl() + "/lyrics/z.lrc");
        QTRY_VERIFY_WITH_TIMEOUT(!player.findChild<QNetworkReply *>(), 20000);
    });
    // The bound lies well below the 640 that inflating would add and leaves room for what playing
    // the clip takes.
    QVERIFY2(growth < 300, qPrintable(QString::number(growth)));
    QCOMPARE(player.lyrics().size(), bomb ? 0 : 1);
    // Qt's network access asks for gzip and inflates the body itself unless the request sets this
    // header, so "identity" is what keeps the body as sent. With no request recorded, value(0)
    // gives an empty one and the comparison fails without a crash.
    QCOMPARE(m_service.requestsTo("/lyrics/z\\.lrc").value(0).headers.value("accept-encoding"), QByteArray("identity"));
}

void TestPcVideoPlayer::lyricFollowsThePosition()
{
    PcVideoPlayer player(true, nullptr);
    playWithServedLyrics(player, "[00:00.00]first\n[00:02.00]second\n");
    QCOMPARE(player.lyrics().size(), 2);
    QCOMPARE(player.lyricAt(0), QStringLiteral("first"));
    // A line holds until the time of the next one: 1999 ms is still the first, exactly 2000 the
    // second.
    QCOMPARE(player.lyricAt(1999), QStringLiteral("first"));
    QCOMPARE(player.lyricAt(2000), QStringLiteral("second"));
    // A position before the first line has no lyric, and lyricAt must not reach in front of the
    // list.
    QCOMPARE(player.lyricAt(-1), QString());
    // This follows the real position, so playback must not yet have reached two seconds.
    QCOMPARE(player.shownLyric(), QStringLiteral("first"));
    player.stop();
}

void TestPcVideoPlayer::lyricsOnlyFromTheWeb_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("served");
    QTest::addColumn<int>("lines");
    QByteArray big = "[00:00.00]first\n";
    // Stops just past the limit: the first line has 16 bytes and 6394 lines of 41 bytes follow,
    // 262170 in all, 26 more than 262144.
    while (big.size() <= 256 * 1024)
        big += "[00:01.00]more words of a very long song\n";
    QTest::newRow("served") << "web" << QByteArray("[00:00]a\n[00:01]b") << 2;
    // The body is valid lyrics, so zero lines means that it is dropped whole and not cut at the
    // limit.
    QTest::newRow("served, over the size limit") << "web" << big << 0;
    // The marker is replaced by the path of the secret file, which is known once the work folder
    // exists.
    QTest::newRow("local path") << "%1" << QByteArray() << 0;
    QTest::newRow("file address") << "file://%1" << QByteArray() << 0;
    // The escapes are the square brackets, so this would parse to one line if it were read. It has
    // no %1 and is passed on untouched; arg() would take the %5 for a marker.
    QTest::newRow("data address") << "data:text/plain,%5B00:00%5Dsecret" << QByteArray() << 0;
}

// Lyrics addresses come from the services: only web addresses are read, and only files of
// lyrics size.
void TestPcVideoPlayer::lyricsOnlyFromTheWeb()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, served);
    QFETCH(int, lines);
    // The file holds a well-formed lyric, so reading it would give one line and fail the count.
    QVERIFY(m_dir.writeFile(QStringLiteral("secret.txt"), "[00:00.00]secret\n"));
    PcVideoPlayer player(true, nullptr);
    if (address == QLatin1String("web")) {
        playWithServedLyrics(player, served);
    } else {
        player.play(m_clip, address.contains("%1") ? address.arg(m_dir.filePath("secret.txt")) : address);
        QTRY_VERIFY(!player.findChild<QNetworkReply *>());
    }
    QCOMPARE(player.lyrics().size(), lines);
    QVERIFY(!player.shownLyric().contains("secret"));
    player.stop();
}

void TestPcVideoPlayer::localClipPlaysPausesAndCloses()
{
    // The player outlives its closing, as the checks after the Escape key show, and is deleted by
    // hand at the end.
    QPointer<PcVideoPlayer> player = new PcVideoPlayer(true, nullptr);
    QSignalSpy closed(player.data(), &PcVideoPlayer::close_signals);
    player->show();
    player->play(m_clip);
    QTRY_COMPARE(player->state(), Phonon::PlayingState);
    auto *button = player->findChild<QPushButton *>(QStringLiteral("playPauseButton"));
    QVERIFY(button);
    button->click();
    QTRY_COMPARE(player->state(), Phonon::PausedState);
    // The label names what the next click does, so a paused player offers to play.
    QCOMPARE(button->text(), PcVideoPlayer::tr("Play"));
    button->click();
    // The clip may run out before this looks, so having stopped is accepted too.
    QTRY_VERIFY(player->state() == Phonon::PlayingState || player->state() == Phonon::StoppedState);
    // The window closes on the release of the key, and the signal is counted straight after,
    // without waiting.
    QTest::keyRelease(player.data(), Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!player->isVisible());
    player->close();   // a second close reports nothing more
    QCOMPARE(closed.count(), 1);
    delete player;
}

void TestPcVideoPlayer::notesInfoIsKept()
{
    PcVideoPlayer player(false, nullptr);
    // With false as the first argument the player has no buttons at all.
    QVERIFY(!player.findChild<QPushButton *>());
    player.setDefDir(QStringLiteral("/d/videoPic/"));
    player.setVideoNotesInfo(QStringLiteral("123"), QStringLiteral("1001"), QString(), QStringLiteral("/d/n/"),
                             QStringLiteral("zh"));
    QCOMPARE(player.defDir(), QStringLiteral("/d/videoPic/"));
    QCOMPARE(player.videoId(), QStringLiteral("123"));
    QCOMPARE(player.notesUserId(), QStringLiteral("1001"));
    QCOMPARE(player.notesDir(), QStringLiteral("/d/n/"));
    QCOMPARE(player.notesLanguage(), QStringLiteral("zh"));
}

void TestPcVideoPlayer::platformVideoClosesAtTheEnd()
{
    QWidget parent;
    MNotifier *notifier = MPlatformPlugin::getInstance()->getNotifier();
    // The spy is connected before playback starts, so the end of the clip cannot be missed.
    QSignalSpy completed(notifier, &MNotifier::eMediaPlayerCompleted);
    MPlatformPlugin::getInstance()->playVideo(m_clip, 10, 20, 320, 240, 0, false, &parent);
    QPointer<PcVideoPlayer> player = parent.findChild<PcVideoPlayer *>(QStringLiteral("platformVideoPlayer"));
    QVERIFY(player);
    // With this parent and a 0 as the sixth argument the rectangle is used as given; the call in
    // opensCentredOverTheWindowThatOpenedIt, with a 1 and no parent, is scaled and centred.
    QCOMPARE(player->geometry(), QRect(10, 20, 320, 240));
    QCOMPARE(player->currentUrl(), m_clip);
    QTRY_COMPARE(completed.count(), 1);
    // The window is deleted, not just hidden; the QPointer turns null when that has happened.
    QTRY_VERIFY(!player);
}

void TestPcVideoPlayer::placement_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("opener");
    QTest::addColumn<QRect>("expected");
    // Scale 1, since the screen has the design size: x is (1200 - 800) / 2 = 200 and y is (720 -
    // 520) / 2 = 100.
    QTest::newRow("design screen, opener over all of it")
        << QRect(0, 0, 1200, 720) << QRect(0, 0, 1200, 720) << QRect(200, 100, 800, 520);
    // The opener's centre is at x 900, which would put the window at 500 to 1300; it is pushed
    // back to 1200 - 800 = 400.
    QTest::newRow("design screen, opener in its right half, kept on the screen")
        << QRect(0, 0, 1200, 720) << QRect(600, 0, 600, 720) << QRect(400, 100, 800, 520);
    // Scale 2 gives 1600 x 1040. Around the opener's centre at 1000, 600 the corner is 1000 - 800
    // = 200 and 600 - 520 = 80.
    QTest::newRow("twice the design screen")
        << QRect(0, 0, 2400, 1440) << QRect(200, 100, 1600, 1000) << QRect(200, 80, 1600, 1040);
    // The smaller of 1920 / 1200 = 1.6 and 1080 / 720 = 1.5 is the scale, so 800 x 520 becomes
    // 1200 x 780.
    QTest::newRow("1920 x 1080: the height rules")
        << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1920, 1080) << QRect(360, 150, 1200, 780);
    // A null opener means the middle of the screen: at scale 0.5 that is (600 - 400) / 2 = 100 and
    // (360 - 260) / 2 = 50.
    QTest::newRow("half the design screen, no opener")
        << QRect(0, 0, 600, 360) << QRect() << QRect(100, 50, 400, 260);
    // Around the centre 1500, 250 the corner would be 1100, -10. It is moved to this screen's own
    // left edge, 1200, and to its top, 0.
    QTest::newRow("second screen, opener near its corner")
        << QRect(1200, 0, 1200, 720) << QRect(1300, 100, 400, 300) << QRect(1200, 0, 800, 520);
}

void TestPcVideoPlayer::placement()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, opener);
    QFETCH(QRect, expected);
    QCOMPARE(PcVideoPlayer::placement(QSize(800, 520), opener, screen), expected);
}

// The content facade's window and the platform's own video window open over the window the
// pupil was using, scaled with the screen, not at the screen's corner.
void TestPcVideoPlayer::opensCentredOverTheWindowThatOpenedIt()
{
    QWidget opener;
    opener.setGeometry(100, 80, 500, 400);
    opener.show();
    QApplication::setActiveWindow(&opener);
    // The opener is found by being the active window, so nothing may open before it is active.
    QTRY_COMPARE(QApplication::activeWindow(), &opener);
    const QRect screen = opener.screen()->geometry();
    // The same rule as in the placement table, worked out for whatever screen the test runs on.
    const double scale = qMin(screen.width() / 1200.0, screen.height() / 720.0);

    // As the content facade makes it.
    PcVideoPlayer player(true, nullptr);
    // Changing the flags hides a widget, so this has to come before show().
    player.setWindowFlags(Qt::Window);
    player.show();
    // The fraction is cut off, not rounded: on an 800 x 600 screen the scale is 0.667 and the size
    // 533 x 346.
    QCOMPARE(player.size(), QSize(int(800 * scale), int(520 * scale)));
    QVERIFY2((player.frameGeometry().center() - opener.frameGeometry().center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(player.x()).arg(player.y())));

    // The first player is still open here but centred on the same spot, so the check below holds
    // whichever of the two windows counts as the opener.
    MPlatformPlugin::getInstance()->playVideo(m_clip, 0, 0, 800, 600, 1, false, nullptr);
    QPointer<QWidget> window;
    // Without a parent the window is no child of anything here, so it is searched for among the
    // top-level windows.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("platformVideoPlayer") && w->isVisible())
            window = w;
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(int(800 * scale), int(600 * scale)));
    QVERIFY((window->frameGeometry().center() - opener.frameGeometry().center()).manhattanLength() <= 2);
    MPlatformPlugin::getInstance()->stopAudio();   // closes the platform's video window
    QTRY_VERIFY(!window);
}

// A sound without a film shows the song panel with the song's name, never a black film area.
void TestPcVideoPlayer::soundShowsTheSongPanel()
{
    PcVideoPlayer player(true, nullptr);
    player.show();
    player.play(m_song);
    QTRY_COMPARE(player.state(), Phonon::PlayingState);
    auto *panel = player.findChild<QWidget *>(QStringLiteral("songPanel"));
    QVERIFY(panel);
    QVERIFY(panel->isVisible());
    QVERIFY(!player.videoWidget()->isVisible());
    // The title comes from the file name without folder and extension.
    QCOMPARE(static_cast<SongPanel *>(panel)->title(), QStringLiteral("小星星"));
    QVERIFY(!static_cast<SongPanel *>(panel)->hasPicture());
    // The caller's title and picture, when it gives them.
    QImage cover(40, 40, QImage::Format_RGB32);
    cover.fill(Qt::yellow);
    // The new title and picture take effect while the sound is already playing.
    player.setSongInfo(QStringLiteral("一闪一闪亮晶晶"), cover);
    QCOMPARE(static_cast<SongPanel *>(panel)->title(), QStringLiteral("一闪一闪亮晶晶"));
    QVERIFY(static_cast<SongPanel *>(panel)->hasPicture());
    // grab() paints the panel into an image, so its drawing code runs with a picture set.
    QVERIFY(!panel->grab().isNull());
    player.stop();
}

void TestPcVideoPlayer::filmShowsThePicture()
{
    PcVideoPlayer player(true, nullptr);
    player.show();
    player.play(m_clip);
    // Waits, because the picture area need not be visible as soon as play() returns.
    QTRY_VERIFY(player.videoWidget()->isVisible());
    QVERIFY(!player.showsSongPanel());
    QVERIFY(!player.songPanel()->isVisible());
    player.stop();
}

// The song panel sings along: the line of the position in large letters, the next one under it.
void TestPcVideoPlayer::songPanelSingsTheLyrics()
{
    PcVideoPlayer player(true, nullptr);
    player.show();
    // The second line starts at 30 s but the tone lasts 4 s, so the first line is the current one
    // throughout.
    m_service.route("GET", "/lyrics/song\\.lrc",
                    LoopbackService::Reply::text(QStringLiteral("[00:00.00]一闪一闪\n[00:30.00]亮晶晶\n").toUtf8()));
    player.play(m_song, m_service.baseUrl() + "/lyrics/song.lrc");
    QTRY_VERIFY(!player.findChild<QNetworkReply *>());
    QTRY_COMPARE(player.songPanel()->currentLyric(), QStringLiteral("一闪一闪"));
    QVERIFY(player.showsSongPanel());
    // The line under the picture is for films: with the panel it stays hidden.
    QVERIFY(!player.findChild<QLabel *>(QStringLiteral("lyricLabel"))->isVisible());
    player.stop();
}

// The class is declared in a source file, so its generated moc code has to be included below.
QTEST_MAIN(TestPcVideoPlayer)
#include "tst_pcvideoplayer.moc"
