#include "mmusicplayservice.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "samplemedia.h"
#include "testworkdir.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>

// The shared music player on a machine where no sound back end loads: the silent output reads
// each sound's length on a worker, so a file whose length takes long never holds the screen
// that plays it; a late length of an earlier sound is dropped, and a pause asked while the
// length is read holds.
class TestMusicWithoutBackend : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void lengthIsReadOffTheScreensThread();
    void lateLengthOfAnEarlierSoundIsDropped();
    void pauseWhileTheLengthIsReadHolds();

private:
    // A reader whose answer for "slow.wav" waits until the test lets it go (at most 10 s).
    void installSlowReader()
    {
        MPlatformPlugin::MediaReader reader;
        reader.duration = [this](const QString &path) -> qint64 {
            if (!path.endsWith(QLatin1String("slow.wav")))
                return 800;
            m_readerEntered.release();
            const bool released = m_release.tryAcquire(1, 10000);
            m_readerDone = true;
            return released ? 1500 : 0;
        };
        MPlatformPlugin::getInstance()->setMediaReader(reader);
    }

    QScopedPointer<TestWorkDir> m_dir;
    MMusicPlayService *m_player = nullptr;
    QSemaphore m_readerEntered;
    QSemaphore m_release;
    std::atomic<bool> m_readerDone{false};
    qint64 m_now = 0;
};

void TestMusicWithoutBackend::initTestCase()
{
    useSilentMediaOutput();
    MMusicPlayService::setBackendProbe([] { return false; });
    MMusicPlayService::setClock([this] { return m_now; });
}

void TestMusicWithoutBackend::cleanupTestCase()
{
    MMusicPlayService::setBackendProbe(nullptr);
    MMusicPlayService::setClock(nullptr);
}

void TestMusicWithoutBackend::init()
{
    m_dir.reset(new TestWorkDir);
    QVERIFY(writeToneWav(m_dir->filePath("slow.wav"), 1500));
    QVERIFY(writeToneWav(m_dir->filePath("quick.wav"), 800));
    m_player = MMusicPlayService::getInstance();
    m_player->setRepeatMode(MMusicPlayService::PlayOnce);
    m_readerDone = false;
    installSlowReader();
}

void TestMusicWithoutBackend::cleanup()
{
    m_release.release();   // a reader still waiting ends now, even when the test failed
    m_player->stop();
    QThreadPool::globalInstance()->waitForDone(10000);
    QCoreApplication::processEvents();
    m_release.acquire(m_release.available());
    m_readerEntered.acquire(m_readerEntered.available());
    MPlatformPlugin::getInstance()->setMediaReader(MPlatformPlugin::MediaReader());
    m_dir.reset();
}

void TestMusicWithoutBackend::lengthIsReadOffTheScreensThread()
{
    QSignalSpy times(m_player, &MMusicPlayService::totalTimeChanged_signals);
    m_player->loadAndPlay({m_dir->filePath("slow.wav")}, 0);
    QVERIFY(m_player->isSilentOutput());
    // The call came back while the length is still being read.
    QVERIFY(m_readerEntered.tryAcquire(1, 10000));
    QVERIFY(!m_readerDone);
    QVERIFY(m_player->isPlaying());
    m_release.release();
    QTRY_VERIFY(!times.isEmpty());
    QCOMPARE(times.last().at(0).toLongLong(), qint64(1500));
    QSignalSpy done(MPlatformPlugin::getInstance()->getNotifier(), &MNotifier::mediaCompleted);
    m_now += 1500;
    m_player->tick();
    QCOMPARE(done.size(), 1);
}

void TestMusicWithoutBackend::lateLengthOfAnEarlierSoundIsDropped()
{
    QSignalSpy times(m_player, &MMusicPlayService::totalTimeChanged_signals);
    m_player->loadAndPlay({m_dir->filePath("slow.wav")}, 0);
    QVERIFY(m_readerEntered.tryAcquire(1, 10000));
    m_player->loadAndPlay({m_dir->filePath("quick.wav")}, 0);
    QTRY_VERIFY(!times.isEmpty());
    m_release.release();
    QTRY_VERIFY(m_readerDone);
    QThreadPool::globalInstance()->waitForDone(10000);
    m_now += 200;
    m_player->tick();
    QCoreApplication::processEvents();
    QCOMPARE(m_player->currentSource(), m_dir->filePath("quick.wav"));
    for (const QList<QVariant> &report : qAsConst(times))
        QCOMPARE(report.at(0).toLongLong(), qint64(800));
}

void TestMusicWithoutBackend::pauseWhileTheLengthIsReadHolds()
{
    QSignalSpy times(m_player, &MMusicPlayService::totalTimeChanged_signals);
    m_player->loadAndPlay({m_dir->filePath("slow.wav")}, 0);
    QVERIFY(m_readerEntered.tryAcquire(1, 10000));
    m_player->pause();
    QVERIFY(!m_player->isPlaying());
    m_release.release();
    QThreadPool::globalInstance()->waitForDone(10000);
    QTRY_VERIFY(m_readerDone);
    QCoreApplication::processEvents();
    m_now += 1000;
    m_player->tick();
    QVERIFY(!m_player->isPlaying());
    QVERIFY(times.isEmpty());
    m_player->start();
    QVERIFY(m_player->isPlaying());
    m_now += 300;
    m_player->tick();
    QCOMPARE(times.size(), 1);
    QCOMPARE(times.last().at(1).toLongLong(), qint64(300));
}

QTEST_MAIN(TestMusicWithoutBackend)
#include "tst_musicwithoutbackend.moc"
