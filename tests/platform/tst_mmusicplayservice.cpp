#include "mmusicplayservice.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "samplemedia.h"
#include "testworkdir.h"

#include <QSignalSpy>
#include <QtTest>

#include <phonon/MediaObject>

// The shared music player with the real sound back end, decoding onto ALSA's null device (so
// nothing is heard and the sounds run faster than real time): positions stay within the sound
// and go forward, pause and resume keep the position, loading again starts from the
// beginning, the end is reported once on the notifier, and a file that cannot play ends once,
// only after the call returned.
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
    // The position of the first report from index on, waiting for it.
    qint64 positionReported(QSignalSpy &times, int index)
    {
        if (!QTest::qWaitFor([&] { return times.size() > index; }, 10000))
            return -1;
        return times.at(index).at(1).toLongLong();
    }
    QScopedPointer<TestWorkDir> m_dir;
    MMusicPlayService *m_player = nullptr;
};

void TestMMusicPlayService::initTestCase()
{
    useSilentMediaOutput();
}

void TestMMusicPlayService::init()
{
    m_dir.reset(new TestWorkDir);
    m_player = MMusicPlayService::getInstance();
    m_player->setRepeatMode(MMusicPlayService::PlayOnce);
}

void TestMMusicPlayService::cleanup()
{
    m_player->stop();
    QTRY_VERIFY(!m_player->isPlaying());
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
    const QString path = tone(6000);
    QVERIFY(!path.isEmpty());
    QSignalSpy times(m_player, &MMusicPlayService::totalTimeChanged_signals);
    QSignalSpy done(MPlatformPlugin::getInstance()->getNotifier(), &MNotifier::mediaCompleted);
    m_player->loadAndPlay({path}, 0);
    QVERIFY2(!m_player->isSilentOutput(), "no sound back end: install phonon4qt5-backend-vlc");
    QCOMPARE(m_player->currentSource(), path);
    QTRY_VERIFY(m_player->isPlaying());
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 10000);
    QVERIFY(!m_player->isPlaying());
    QVERIFY(!times.isEmpty());
    qint64 previous = 0;
    for (const QList<QVariant> &report : qAsConst(times)) {
        QCOMPARE(report.at(0).toLongLong(), 6000);
        const qint64 position = report.at(1).toLongLong();
        QVERIFY2(position >= previous && position <= 6000, qPrintable(QString::number(position)));
        previous = position;
    }
    QCoreApplication::processEvents();
    QCOMPARE(done.size(), 1);   // told once, and not started again
}

void TestMMusicPlayService::pauseKeepsPosition()
{
    const QString path = tone(30000);
    QSignalSpy times(m_player, &MMusicPlayService::totalTimeChanged_signals);
    m_player->loadAndPlay({path}, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!times.isEmpty() && times.last().at(1).toLongLong() >= 2000, 10000);
    m_player->pause();
    QTRY_VERIFY(!m_player->isPlaying());
    const qint64 pausedAt = MPlatformPlugin::getInstance()->audioObject()->currentTime();
    QVERIFY(pausedAt >= 2000);

    int next = times.size();
    m_player->start();
    QTRY_VERIFY(m_player->isPlaying());
    const qint64 resumedAt = positionReported(times, next);
    QVERIFY2(resumedAt >= pausedAt, qPrintable(QString("%1 < %2").arg(resumedAt).arg(pausedAt)));

    next = times.size();
    m_player->loadAndPlay({path}, 0);   // loading again starts from the beginning
    const qint64 reloadedAt = positionReported(times, next);
    QVERIFY2(reloadedAt >= 0 && reloadedAt < pausedAt, qPrintable(QString::number(reloadedAt)));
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
    QCOMPARE(done.size(), 0);
    QTRY_COMPARE(done.size(), 1);
    QTRY_VERIFY(!m_player->isPlaying());
    QCoreApplication::processEvents();
    QCOMPARE(done.size(), 1);   // and it is not started again
}

void TestMMusicPlayService::repeatOneStartsAgain()
{
    const QString path = tone(300);
    m_player->setRepeatMode(MMusicPlayService::RepeatOne);
    QSignalSpy done(MPlatformPlugin::getInstance()->getNotifier(), &MNotifier::mediaCompleted);
    m_player->loadAndPlay({path}, 0);
    QTRY_VERIFY(done.size() >= 2);
    QCOMPARE(m_player->currentSource(), path);
    m_player->setRepeatMode(MMusicPlayService::PlayOnce);
}

QTEST_MAIN(TestMMusicPlayService)
#include "tst_mmusicplayservice.moc"
