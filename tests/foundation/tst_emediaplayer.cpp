#include "emediaplayer.h"
#include "mediaclock.h"
#include "mediaoutput.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "samplemedia.h"
#include "testworkdir.h"

#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

// The sources do not exist, so every accepted play of a source ends as "cannot play" and is
// reported finished once, with or without a sound back end: the completions count the plays.
class TestEMediaPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { useSilentMediaOutput(); }
    void cleanup();
    void repeatGuard_data();
    void repeatGuard();
    void sourceKind_data();
    void sourceKind();
    void unplayableSourceIsReportedFinished();
    void playServesNoEvents_data();
    void playServesNoEvents();
    void pluginFolderOnlyWhenPrivate_data();
    void pluginFolderOnlyWhenPrivate();
    void silentSoundEndsAtItsLength();

private:
    qint64 m_now = 0;
};

void TestEMediaPlayer::cleanup()
{
    EMediaPlayer::setClock(nullptr);
    MediaClock::setClock(nullptr);
    setSoundDeviceProbe(nullptr);
    useSilentMediaOutput();
}

void TestEMediaPlayer::repeatGuard_data()
{
    // Each step: a source ("" stops) and the milliseconds since the previous step.
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QList<int>>("gaps");
    QTest::addColumn<int>("plays");

    QTest::newRow("same source within 600 ms") << QStringList{"a.wav", "a.wav"} << QList<int>{0, 599} << 1;
    QTest::newRow("same source after 600 ms") << QStringList{"a.wav", "a.wav"} << QList<int>{0, 600} << 2;
    QTest::newRow("two sources at once") << QStringList{"a.wav", "b.wav"} << QList<int>{0, 0} << 2;
    QTest::newRow("suppressed call does not restart the guard")
        << QStringList{"a.wav", "a.wav", "a.wav"} << QList<int>{0, 400, 300} << 2;
    QTest::newRow("empty source counts as the last one")
        << QStringList{"a.wav", "", "a.wav"} << QList<int>{0, 100, 100} << 2;
    QTest::newRow("address twice") << QStringList{"https://h/s.mp3", "https://h/s.mp3"}
                                   << QList<int>{0, 10} << 1;
}

void TestEMediaPlayer::repeatGuard()
{
    QFETCH(QStringList, sources);
    QFETCH(QList<int>, gaps);
    QFETCH(int, plays);
    TestWorkDir dir;
    EMediaPlayer::setClock([this] { return m_now; });
    m_now += 100000;   // far from the previous row's plays

    EMediaPlayer player;
    QSignalSpy completed(&player, &EMediaPlayer::mediaCompleted);
    const QString row = QString::fromLatin1(QTest::currentDataTag());
    for (int i = 0; i < sources.size(); ++i) {
        m_now += gaps.at(i);
        // Sources are made unique per row: the guard is shared by every player.
        player.play(sources.at(i).isEmpty() ? QString() : row + "/" + sources.at(i));
        QCoreApplication::processEvents();
    }
    // Each accepted play ends once, at once when nothing can play it, else when the back end
    // gives up on the missing source.
    QTRY_COMPARE(completed.count(), plays);
    QCoreApplication::processEvents();
    QCOMPARE(completed.count(), plays);
}

void TestEMediaPlayer::sourceKind_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("url");
    QTest::newRow("local path") << "C:/sounds/a.mp3" << "file:///C:/sounds/a.mp3";
    QTest::newRow("http") << "http://h/a%20b.mp3" << "http://h/a%20b.mp3";
    QTest::newRow("https") << "https://h/a.mp3?x=1" << "https://h/a.mp3?x=1";
    QTest::newRow("compiled-in sound") << ":/sound/none.wav" << "qrc:/sound/none.wav";
}

void TestEMediaPlayer::sourceKind()
{
    QFETCH(QString, source);
    QFETCH(QString, url);
    EMediaPlayer player;
    player.play(source);
    QCOMPARE(player.source().url().toString(QUrl::FullyEncoded), url);
}

void TestEMediaPlayer::unplayableSourceIsReportedFinished()
{
    TestWorkDir dir;
    MNotifier *notifier = MPlatformPlugin::getInstance()->getNotifier();
    QSignalSpy platformDone(notifier, &MNotifier::eMediaPlayerCompleted);
    QSignalSpy playbackDone(notifier, &MNotifier::mediaCompleted);
    QScopedPointer<EMediaPlayer> player(EMediaPlayer::createMediaPlayer());
    QSignalSpy done(player.data(), &EMediaPlayer::mediaCompleted);

    QVERIFY(dir.writeFile("tick.wav", QByteArray("RIFF not really")));
    player->play(dir.filePath("tick.wav"));
    QCOMPARE(done.count(), 0);            // never before play() returns
    QVERIFY(done.wait(1000));
    QCOMPARE(done.count(), 1);
    QCOMPARE(platformDone.count(), 1);
    QCOMPARE(platformDone.at(0).at(0).toInt(), 0);
    QCOMPARE(playbackDone.count(), 0);    // it never played, so no playback end

    player->playOrPause();
    player->stop();
    QCoreApplication::processEvents();
    QCOMPARE(done.count(), 1);

    // A player deleted before its report goes out reports nothing.
    player->play(dir.filePath("missing.wav"));
    player.reset();
    QCoreApplication::processEvents();
    QCOMPARE(platformDone.count(), 1);
}

void TestEMediaPlayer::playServesNoEvents_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("local file") << "nothing-here.wav";
    QTest::newRow("address") << "http://127.0.0.1:9/a.mp3";
    QTest::newRow("stop") << "";
}

// A tap queued while a sound starts is served after play() returns: a handler that deletes the
// player must never run while the player is still inside its own call.
void TestEMediaPlayer::playServesNoEvents()
{
    QFETCH(QString, source);
    EMediaPlayer player;
    bool insidePlay = false;
    int servedInside = 0;
    int served = 0;
    QObject context;
    QMetaObject::invokeMethod(&context, [&] {
        ++served;
        if (insidePlay)
            ++servedInside;
    }, Qt::QueuedConnection);
    insidePlay = true;
    player.play(source.isEmpty() ? source : QString::fromLatin1(QTest::currentDataTag()) + source);
    insidePlay = false;
    QCOMPARE(servedInside, 0);
    QTRY_COMPARE(served, 1);
}

void TestEMediaPlayer::pluginFolderOnlyWhenPrivate_data()
{
    QTest::addColumn<bool>("shared");
    QTest::newRow("writable by others") << true;
    QTest::newRow("private") << false;
}

// Sound back-ends are loaded from "<program folder>/mplayer" only when no other account can
// put code there.
void TestEMediaPlayer::pluginFolderOnlyWhenPrivate()
{
    QFETCH(bool, shared);
    const QString folder = QCoreApplication::applicationDirPath() + "/mplayer";
    QVERIFY(QDir().mkpath(folder));
    auto removeFolder = qScopeGuard([&] {
        QCoreApplication::removeLibraryPath(folder);
        QDir(folder).removeRecursively();
    });
    QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (shared)
        mode |= QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(folder, mode));
    QCoreApplication::removeLibraryPath(folder);
    EMediaPlayer player;
    QCOMPARE(QCoreApplication::libraryPaths().contains(folder), !shared);
}

// With no sound device, a short sound the back end gives up on at once ends when its length
// has passed, once, and a pause in between holds it.
void TestEMediaPlayer::silentSoundEndsAtItsLength()
{
    qunsetenv("TARVEL_AUDIO_DEVICE");
    setSoundDeviceProbe([] { return false; });
    m_now = 0;
    MediaClock::setClock([this] { return m_now; });
    TestWorkDir dir;
    const QString path = dir.filePath(QStringLiteral("叮咚.wav"));
    QVERIFY(writeToneWav(path, 2000));
    EMediaPlayer player;
    QSignalSpy done(&player, &EMediaPlayer::mediaCompleted);
    player.play(path);
    MediaClock *clock = MediaClock::of(player.mediaObject());
    QTRY_VERIFY_WITH_TIMEOUT(clock->isCarrying(), 10000);
    QCOMPARE(done.size(), 0);

    const qint64 start = clock->position();
    m_now += 1000;
    player.playOrPause();   // pause
    m_now += 5000;
    clock->advance();
    QCOMPARE(done.size(), 0);
    QCOMPARE(clock->position(), start + 1000);
    player.playOrPause();   // on again
    m_now += 1000;
    clock->advance();
    QCOMPARE(done.size(), 1);
    clock->advance();
    QCoreApplication::processEvents();
    QCOMPARE(done.size(), 1);
}

QTEST_MAIN(TestEMediaPlayer)
#include "tst_emediaplayer.moc"
