#include "mmusicplayservice.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "silentaudio.h"
#include "testworkdir.h"

#include <QSignalSpy>
#include <QtTest>

// The shared music player on a machine without a sound back end: WAV files play on the
// silent output by a driven clock, pause and resume keep the position, the end is reported
// once on the notifier, and a file that cannot play ends only after the call returned.
class TestMMusicPlayService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tonePlaysToItsEnd();
    void pauseKeepsPosition();
    void unplayableEndsAfterReturn_data();
    void unplayableEndsAfterReturn();
    void repeatOneStartsAgain();

private:
    QString tone(int ms);
    qint64 m_now = 0;
    QScopedPointer<TestWorkDir> m_dir;
    MMusicPlayService *m_player = nullptr;
};

void TestMMusicPlayService::initTestCase()
{
    MMusicPlayService::setClock([this] { return m_now; });
}

void TestMMusicPlayService::init()
{
    m_now = 5000;
    m_dir.reset(new TestWorkDir);
    m_player = MMusicPlayService::getInstance();
    m_player->setRepeatMode(MMusicPlayService::PlayOnce);
}

void TestMMusicPlayService::cleanup()
{
    m_player->stop();
    m_dir.reset();
}

QString TestMMusicPlayService::tone(int ms)
{
    const QString path = m_dir->filePath(QStringLiteral("tone%1.wav").arg(ms));
    if (!writeToneWav(path, ms))
        return QString();
    return path;
}

void TestMMusicPlayService::tonePlaysToItsEnd()
{
    const QString path = tone(1500);
    QVERIFY(!path.isEmpty());
    QSignalSpy times(m_player, &MMusicPlayService::totalTimeChanged_signals);
    QSignalSpy done(MPlatformPlugin::getInstance()->getNotifier(), &MNotifier::mediaCompleted);
    m_player->loadAndPlay({path}, 0);
    if (!m_player->isSilentOutput())
        QSKIP("a sound back end plays here; the silent output is not used");
    QVERIFY(m_player->isPlaying());
    QCOMPARE(m_player->currentSource(), path);

    m_now += 600;
    m_player->tick();
    QCOMPARE(times.size(), 1);
    QCOMPARE(times.last().at(0).toLongLong(), 1500);
    QCOMPARE(times.last().at(1).toLongLong(), 600);
    QCOMPARE(done.size(), 0);

    m_now += 5000;   // late ticks do not run past the end
    m_player->tick();
    QCOMPARE(times.last().at(1).toLongLong(), 1500);
    QCOMPARE(done.size(), 1);
    QVERIFY(!m_player->isPlaying());
    m_player->tick();
    QCOMPARE(done.size(), 1);
}

void TestMMusicPlayService::pauseKeepsPosition()
{
    const QString path = tone(2000);
    QSignalSpy times(m_player, &MMusicPlayService::totalTimeChanged_signals);
    m_player->loadAndPlay({path}, 0);
    if (!m_player->isSilentOutput())
        QSKIP("a sound back end plays here");
    m_now += 700;
    m_player->pause();
    QVERIFY(!m_player->isPlaying());
    m_now += 60000;   // the pause lasts a minute
    m_player->tick();
    QCOMPARE(times.size(), 0);
    m_player->start();
    QVERIFY(m_player->isPlaying());
    m_now += 100;
    m_player->tick();
    QCOMPARE(times.last().at(1).toLongLong(), 800);

    m_player->loadAndPlay({path}, 0);   // loading again starts from the beginning
    m_now += 10;
    m_player->tick();
    QCOMPARE(times.last().at(1).toLongLong(), 10);
}

void TestMMusicPlayService::unplayableEndsAfterReturn_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("not a sound") << QByteArray("just some text, 文字");
    QTest::newRow("header only") << QByteArray("RIFF\x24\0\0\0WAVE", 12);
}

void TestMMusicPlayService::unplayableEndsAfterReturn()
{
    QFETCH(QByteArray, content);
    const QString path = m_dir->filePath(QStringLiteral("broken.wav"));
    if (!content.isNull())
        QVERIFY(m_dir->writeFile(QStringLiteral("broken.wav"), content));
    QSignalSpy done(MPlatformPlugin::getInstance()->getNotifier(), &MNotifier::mediaCompleted);
    m_player->loadAndPlay({path}, 0);
    if (!m_player->isSilentOutput())
        QSKIP("a sound back end plays here");
    QCOMPARE(done.size(), 0);
    QVERIFY(!m_player->isPlaying());
    QTRY_COMPARE(done.size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(done.size(), 1);   // and it is not started again
}

void TestMMusicPlayService::repeatOneStartsAgain()
{
    const QString path = tone(300);
    m_player->setRepeatMode(MMusicPlayService::RepeatOne);
    QSignalSpy times(m_player, &MMusicPlayService::totalTimeChanged_signals);
    m_player->loadAndPlay({path}, 0);
    if (!m_player->isSilentOutput())
        QSKIP("a sound back end plays here");
    m_now += 300;
    m_player->tick();
    QVERIFY(m_player->isPlaying());
    m_now += 50;
    m_player->tick();
    QCOMPARE(times.last().at(1).toLongLong(), 50);
}

QTEST_MAIN(TestMMusicPlayService)
#include "tst_mmusicplayservice.moc"
