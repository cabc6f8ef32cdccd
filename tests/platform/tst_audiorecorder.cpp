/*
 * Drives the voice recorder through start, heartbeat, done and stop with a replaced clock, so the
 * recorded lengths can be compared to the exact millisecond. The clock reads m_now from the test
 * object: a test moves m_now forward and then calls the recorder, which acts on the new time. Each
 * test gets a fresh work folder that holds the recorder's save folder, and results are read from
 * the signals and from the files left on disk.
 */
#include "audiorecorder.h"
#include "silentaudio.h"
#include "testworkdir.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

// The voice recorder on the silent input with a driven clock: heartbeats, the limit, done
// and stop, the files and their durations.
class TestAudioRecorder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void limitEndsRecording();
    void doneReportsAfterReturn_data();
    void doneReportsAfterReturn();
    void stopLeavesNothing();
    void refusals();
    void durationOfOtherFiles();

private:
    qint64 m_now = 0;
    QScopedPointer<TestWorkDir> m_dir;
    // Usable only between init() and cleanup(), because m_dir is null outside them.
    QString folder() const { return m_dir->filePath(QStringLiteral("recorder/")); }
};

void TestAudioRecorder::initTestCase()
{
    useSilentAudioInput();
    // The clock is static and shared by all recorders. It captures this and reads m_now at each
    // call, so changing the field is enough to let time pass.
    AudioRecorder::setClock([this]() { return m_now; });
}

void TestAudioRecorder::init()
{
    m_now = 1000;
    m_dir.reset(new TestWorkDir);
}

void TestAudioRecorder::cleanup()
{
    m_dir.reset();
}

void TestAudioRecorder::limitEndsRecording()
{
    AudioRecorder recorder;
    recorder.setDefSaveDir(folder());
    QSignalSpy beats(&recorder, &AudioRecorder::heartbeating_signals);
    // Both signals write into one list because two separate spies could not show which came first.
    QStringList order;
    connect(&recorder, &AudioRecorder::end_signals, this, [&order]() { order << "end"; });
    connect(&recorder, &AudioRecorder::done_signals, this,
            [&order](const QString &p) { order << "done:" + p; });
    QVERIFY(recorder.start(2000));
    // The mask 0x0077 keeps the permission bits of group and others, so the folder must be open to
    // its owner alone. The recorded file is held to the same rule below.
    QCOMPARE(QFileInfo(folder()).permissions() & 0x0077, QFileDevice::Permissions());

    m_now += 500;
    recorder.heartbeat();
    QCOMPARE(beats.count(), 1);
    // 500 ms of the 2000 ms limit give 0.25, which a float holds exactly.
    QCOMPARE(beats.last().first().toFloat(), 0.25f);
    QVERIFY(order.isEmpty());

    m_now += 5000; // late heartbeat: the share stops at 1 and the file at the limit
    recorder.heartbeat();
    QCOMPARE(beats.last().first().toFloat(), 1.0f);
    // Reaching the limit reports inside heartbeat() itself, without a turn of the event loop,
    // unlike done().
    QCOMPARE(order.size(), 2);
    QCOMPARE(order.first(), QStringLiteral("end"));
    // Skips the five characters of "done:" to leave the bare path.
    const QString path = order.last().mid(5);
    QVERIFY(path.startsWith(folder()));
    QVERIFY(path.endsWith(QLatin1String(".wav")));
    QCOMPARE(recorder.getFileDuration(path), 2000);
    QCOMPARE(QFileInfo(path).permissions() & 0x0077, QFileDevice::Permissions());
    QVERIFY(!recorder.isRecording());
    recorder.heartbeat(); // nothing more after the end
    QCOMPARE(order.size(), 2);
}

void TestAudioRecorder::doneReportsAfterReturn_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<QString>("target");
    QTest::newRow("no limit") << 0 << 700 << QString();
    QTest::newRow("under the limit") << 60000 << 1250 << QString();
    QTest::newRow("named target") << 60000 << 300 << QStringLiteral("语音.wav");
    // Even with no time elapsed, done() must still report a file, with duration 0.
    QTest::newRow("at once") << 60000 << 0 << QString();
}

void TestAudioRecorder::doneReportsAfterReturn()
{
    QFETCH(int, limit);
    QFETCH(int, elapsed);
    QFETCH(QString, target);
    AudioRecorder recorder;
    recorder.setDefSaveDir(folder());
    QSignalSpy done(&recorder, &AudioRecorder::done_signals);
    QSignalSpy ended(&recorder, &AudioRecorder::end_signals);
    QVERIFY(recorder.start(limit));
    QVERIFY(!recorder.start(limit)); // one recording at a time
    m_now += elapsed;
    const QString named = target.isEmpty() ? QString() : m_dir->filePath(target);
    recorder.done(named, false);
    // Nothing may arrive before done() has returned; the signal comes only once wait() runs the
    // event loop. The end signal belongs to the limit and must stay silent here.
    QCOMPARE(done.count(), 0);
    QVERIFY(done.wait(1000));
    QCOMPARE(ended.count(), 0);
    const QString path = done.first().first().toString();
    if (!named.isEmpty())
        QCOMPARE(path, named);
    QCOMPARE(recorder.getFileDuration(path), elapsed);
    // With a named target the recording ends up there and no copy may remain in the save folder.
    QCOMPARE(QDir(folder()).entryList(QDir::Files).size(), named.isEmpty() ? 1 : 0);
}

void TestAudioRecorder::stopLeavesNothing()
{
    AudioRecorder recorder;
    recorder.setDefSaveDir(folder());
    QSignalSpy done(&recorder, &AudioRecorder::done_signals);
    QVERIFY(recorder.start(60000));
    m_now += 900;
    recorder.stop();
    recorder.done(QString(), false);
    recorder.heartbeat();
    // Gives a deferred done signal the chance to arrive; without this the count of 0 would prove
    // nothing.
    QCoreApplication::processEvents();
    QCOMPARE(done.count(), 0);
    QVERIFY(QDir(folder()).entryList(QDir::Files).isEmpty());
}

void TestAudioRecorder::refusals()
{
    AudioRecorder noFolder;
    QVERIFY(!noFolder.start(1000));
    // A file where the folder should be.
    QVERIFY(m_dir->writeFile(QStringLiteral("blocked"), "x"));
    AudioRecorder blocked;
    blocked.setDefSaveDir(m_dir->filePath(QStringLiteral("blocked")));
    QVERIFY(!blocked.start(1000));
}

void TestAudioRecorder::durationOfOtherFiles()
{
    AudioRecorder recorder;
    QVERIFY(m_dir->writeFile(QStringLiteral("a.amr"), "#!AMR\n0123456789"));
    QVERIFY(m_dir->writeFile(QStringLiteral("short.wav"), "RIFF"));
    // A duration of 0 also stands for a file that is no complete WAV or does not exist, so it does
    // not by itself mean an empty recording.
    QCOMPARE(recorder.getFileDuration(m_dir->filePath(QStringLiteral("a.amr"))), 0);
    QCOMPARE(recorder.getFileDuration(m_dir->filePath(QStringLiteral("short.wav"))), 0);
    QCOMPARE(recorder.getFileDuration(m_dir->filePath(QStringLiteral("missing.wav"))), 0);
}

QTEST_MAIN(TestAudioRecorder)
#include "tst_audiorecorder.moc"
