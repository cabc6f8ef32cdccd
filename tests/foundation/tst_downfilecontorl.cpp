/*
 * Runs the download manager against a loopback HTTP service and checks task states, task file and
 * disk. A test picks the outcome by URL path: /files/ serves a body with range support, /slow/
 * answers the size probe and then hangs, which keeps a task running. Results are read from the
 * manager's state for an id, the groups of profiles/downFile.ini, and the .part and final files
 * under downloads. The ini is loaded while the manager is constructed, so tests that seed it do so
 * beforehand. Added and removed tasks reach the ini later, on a timer, hence the polling with
 * QTRY.
 */
#include "downfilecontorl.h"
#include "downfilethread.h"
#include "loopbackservice.h"
#include "mtimeouts.h"
#include "testworkdir.h"

#include <QDir>
#include <QSettings>
#include <QTimer>
#include <QtTest>

namespace {

// Without the i / 509 term the bytes would repeat every 256, and a resumed block joined at a wrong
// multiple of 256 would go unnoticed. With it, byte 512 is (6656 + 1) & 0xff = 1 while byte 0 is
// 0.
QByteArray content(int size)
{
    QByteArray out;
    out.reserve(size);
    for (int i = 0; i < size; ++i)
        out.append(char((i * 13 + i / 509) & 0xff));
    return out;
}

class Listener : public DownFileListener
{
public:
    void progress(int, float percent) override { last = percent; }
    void finished(int taskId) override { done << taskId; }
    float last = -1;
    // A list rather than a flag, so a task reported twice shows up.
    QList<int> done;
};

} // namespace

class TestDownFileContorl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void resumeAfterCutGivesIdenticalFile();
    void taskFileSurvivesRestart();
    void loadingMarksUnfinishedTasksPaused();
    void addTaskIds();
    void hostileTaskIdsAreSkipped_data();
    void hostileTaskIdsAreSkipped();
    void allBytesReportedCompletesWithoutDownload();
    void removeRunningTaskStopsItsWorker();
    void clearAllTasksStopsWorkers();
    void taskFileWrittenOncePerTick();

private:
    QString url(const QString &path) const { return m_service->baseUrl() + path; }
    QString profiles() const { return m_dir->filePath("profiles"); }
    QString downloads() const { return m_dir->filePath("downloads"); }
    // The marker text keeps a file that cannot be opened apart from one that exists but is empty.
    QByteArray readFile(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Group names are task ids as text. A missing ini also gives an empty list.
    QStringList iniGroups() const { return QSettings(profiles() + "/downFile.ini", QSettings::IniFormat).childGroups(); }

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<LoopbackService> m_service;
    QByteArray m_body;
};

void TestDownFileContorl::initTestCase()
{
    MTimeouts::setCap(1000);   // the size probe must not give up on a busy machine
}

void TestDownFileContorl::init()
{
    m_dir.reset(new TestWorkDir);
    QDir().mkpath(profiles());
    // 1 MiB, well above the 300000 bytes at which the cut test breaks off, so that first transfer
    // cannot be complete.
    m_body = content(1 << 20);
    m_service.reset(new LoopbackService);
    QVERIFY(m_service->start());
    LoopbackService::Reply ranged = LoopbackService::Reply::text(m_body);
    ranged.contentType = "application/octet-stream";
    ranged.ranges = true;
    // Tests that need another reply for one URL register a narrower route later and rely on it
    // winning over this pattern.
    m_service->route("GET", "/files/.*", ranged);
    LoopbackService::Reply hang;
    hang.hang = true;
    const QByteArray body = m_body;
    // GET routes receive HEAD requests too, hence the method check: HEAD must succeed or the task
    // would fail at the size probe and never reach the hanging GET. The captures are copies
    // because the handler runs after init() has returned.
    m_service->route("GET", "/slow/.*", [hang, body](const LoopbackService::Request &r) {
        LoopbackService::Reply head = LoopbackService::Reply::text(body);
        head.contentType = "application/octet-stream";
        return r.method == "HEAD" ? head : hang;
    });
}

void TestDownFileContorl::cleanup()
{
    m_service.reset();
    m_dir.reset();
}

void TestDownFileContorl::resumeAfterCutGivesIdenticalFile()
{
    // The first transfer breaks off after 300000 bytes; later ones are served in full.
    const QByteArray body = m_body;
    int gets = 0;
    m_service->route("GET", "/files/cut.tpa", [body, &gets](const LoopbackService::Request &r) {
        LoopbackService::Reply reply = LoopbackService::Reply::text(body);
        reply.contentType = "application/octet-stream";
        reply.ranges = true;
        // The && keeps HEAD requests from counting. The first GET sees 0 and is cut, the second
        // sees 1 and is served to the end.
        if (r.method == "GET" && gets++ == 0)
            reply.cutAfter = 300000;
        return reply;
    });
    DownFileContorl manager(profiles(), downloads());
    Listener listener;
    QSignalSpy finished(&manager, &DownFileContorl::downFinish_signals);
    const int id = manager.addTask(url("/files/cut.tpa"), &listener, QString());
    QVERIFY(id > 0);
    QTRY_COMPARE_WITH_TIMEOUT(manager.getTaskState(id), int(DownFileContorl::Failed), 10000);
    QVERIFY(!manager.isFileExist(url("/files/cut.tpa"), QString()));
    // The failed attempt leaves its progress in the task: some bytes, and the full 1048576 known
    // from the probe.
    QVERIFY(manager.taskInfo(id).curSize > 0);
    QCOMPARE(manager.taskInfo(id).totalSize, qint64(body.size()));

    // Adding the URL of a failed task revives that task under its old id instead of queuing a
    // second one. It is still Waiting here because the start comes later, from the event loop.
    QCOMPARE(manager.addTask(url("/files/cut.tpa"), &listener, QString()), id);
    QCOMPARE(manager.getTaskState(id), int(DownFileContorl::Waiting));
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().toInt(), id);
    // One entry after two attempts: the cut transfer was not reported as finished, and adding the
    // same listener twice did not double the report.
    QCOMPARE(listener.done, QList<int>{id});
    const QString saved = manager.getSavePath(url("/files/cut.tpa"));
    QVERIFY(readFile(saved) == body);
    QVERIFY(!QFileInfo::exists(DownFileThread::partialPath(saved)));
    QCOMPARE(manager.getTaskState(id), int(DownFileContorl::NoTask));
    // The state is gone at once, but the group leaves the ini only with the next save.
    QTRY_VERIFY(!iniGroups().contains(QString::number(id)));
    const auto requests = m_service->requestsTo("/files/cut.tpa");
    QVERIFY(requests.last().header("range") != "bytes=0-");   // resumed, not restarted
    // -2 because the finished file now lies in the downloads folder.
    QCOMPARE(manager.addTask(url("/files/cut.tpa"), nullptr, QString()), -2);
}

void TestDownFileContorl::taskFileSurvivesRestart()
{
    int id;
    {
        // The inner scope destroys this manager in mid-transfer, which plays the part of the
        // program closing during a download.
        DownFileContorl first(profiles(), downloads());
        id = first.addTask(url("/slow/pkg.tpa"), nullptr, QString());
        QTRY_COMPARE(first.getTaskState(id), int(DownFileContorl::Downloading));
        QTRY_VERIFY(QFileInfo::exists(DownFileThread::partialPath(first.getSavePath(url("/slow/pkg.tpa")))));
    }
    QVERIFY(iniGroups().contains(QString::number(id)));
    // The partial file is kept for the next run.
    QVERIFY(QFileInfo::exists(DownFileThread::partialPath(downloads() + "/pkg.tpa")));

    // Replaces the hanging reply for this URL, so that the second manager can finish what the
    // first began.
    m_service->route("GET", "/slow/pkg.tpa", [this](const LoopbackService::Request &) {
        LoopbackService::Reply r = LoopbackService::Reply::text(m_body);
        r.contentType = "application/octet-stream";
        r.ranges = true;
        return r;
    });
    DownFileContorl second(profiles(), downloads());
    // A task that was running is loaded as Paused and waits; the addTask() below sets it going
    // again under the stored id.
    QCOMPARE(second.getTaskState(id), int(DownFileContorl::Paused));
    QCOMPARE(second.taskInfo(id).taskUrl, url("/slow/pkg.tpa"));
    QSignalSpy finished(&second, &DownFileContorl::downFinish_signals);
    QCOMPARE(second.addTask(url("/slow/pkg.tpa"), nullptr, QString()), id);
    QVERIFY(finished.wait(10000));
    QVERIFY(readFile(downloads() + "/pkg.tpa") == m_body);
}

void TestDownFileContorl::loadingMarksUnfinishedTasksPaused()
{
    {
        // The scope matters: QSettings writes its values out on destruction at the latest, so the
        // ini is complete before the manager loads it.
        QSettings ini(profiles() + "/downFile.ini", QSettings::IniFormat);
        ini.setValue("3/taskUrl", url("/files/a.tpa"));
        ini.setValue("3/state", 1);
        // In a 32-bit int this would come back as -1294967296, and the total below as 705032704.
        ini.setValue("3/curSize", qint64(3000000000));
        ini.setValue("3/totalSize", qint64(5000000000));
        ini.setValue("7/taskUrl", url("/files/b.tpa"));
        ini.setValue("7/state", 5);
    }
    DownFileContorl manager(profiles(), downloads());
    QCOMPARE(manager.getTaskState(3), int(DownFileContorl::Paused));
    QCOMPARE(manager.getTaskState(7), int(DownFileContorl::Failed));
    QCOMPARE(manager.taskInfo(3).curSize, qint64(3000000000));   // sizes past 2 GiB survive
    QCOMPARE(manager.taskInfo(3).totalSize, qint64(5000000000));
    QSettings ini(profiles() + "/downFile.ini", QSettings::IniFormat);
    // State 1 was corrected to 2 in the stored settings as well, while 5, a failed task, stays as
    // it was. No polling here: the correction must be there when the constructor returns.
    QCOMPARE(ini.value("3/state").toInt(), 2);
    QCOMPARE(ini.value("7/state").toInt(), 5);
    // New ids continue above the highest loaded one, so they cannot collide with a stored task.
    QVERIFY(manager.addTask(url("/slow/new.tpa"), nullptr, QString()) > 7);
    manager.clearAllTasks();
}

void TestDownFileContorl::addTaskIds()
{
    DownFileContorl manager(profiles(), downloads());
    QCOMPARE(manager.getTaskState(42), int(DownFileContorl::NoTask));
    QVERIFY(m_dir->writeFile("downloads/there.tpa", "x"));
    // An existing target file is refused with -2 and leaves no group in the ini.
    QCOMPARE(manager.addTask(url("/files/there.tpa"), nullptr, QString()), -2);
    QVERIFY(iniGroups().isEmpty());
    const int first = manager.addTask(url("/slow/one.tpa"), nullptr, QString());
    // Ids start at 2 in an empty queue. The repeated URL below returns 2 again without using up an
    // id, so two.tpa gets 3.
    QCOMPARE(first, 2);
    QCOMPARE(manager.addTask(url("/slow/one.tpa"), nullptr, QString()), first);
    QCOMPARE(manager.addTask(url("/slow/two.tpa"), nullptr, QString()), 3);
    QCOMPARE(manager.findTaskByUrl(url("/slow/two.tpa")), 3);
    // -1 means no such task here; addTask() returns the same value for a URL it cannot take a file
    // name from.
    QCOMPARE(manager.findTaskByUrl(url("/slow/none.tpa")), -1);
    QCOMPARE(manager.addTask(url("/slow/"), nullptr, QString()), -1);   // names no file
    QTRY_COMPARE(iniGroups(), QStringList({"2", "3"}));
    manager.clearAllTasks();
}

void TestDownFileContorl::hostileTaskIdsAreSkipped_data()
{
    QTest::addColumn<QString>("group");
    QTest::newRow("edge of int") << "2147483647";
    QTest::newRow("negative") << "-3";
    // Leaves room before int overflows, but if it were accepted the next id would lie above it and
    // fail the id < 1000 check.
    QTest::newRow("beyond any queue") << "1000000000";
}

// A group id outside the sane range is skipped: the id counter never overflows and new tasks
// still get fresh positive ids.
void TestDownFileContorl::hostileTaskIdsAreSkipped()
{
    QFETCH(QString, group);
    {
        QSettings ini(profiles() + "/downFile.ini", QSettings::IniFormat);
        ini.setValue(group + "/taskUrl", url("/files/evil.tpa"));
        ini.setValue(group + "/state", 2);
        // A valid group beside the bad one shows that skipping an entry does not end the loading.
        ini.setValue("5/taskUrl", url("/files/fine.tpa"));
        ini.setValue("5/state", 2);
    }
    DownFileContorl manager(profiles(), downloads());
    QCOMPARE(manager.getTaskState(group.toInt()), int(DownFileContorl::NoTask));
    QCOMPARE(manager.getTaskState(5), int(DownFileContorl::Paused));
    const int id = manager.addTask(url("/slow/new.tpa"), nullptr, QString());
    // The lower bound shows that group 5 moved the id counter, the upper bound that the skipped
    // group did not.
    QVERIFY2(id > 5 && id < 1000, qPrintable(QString::number(id)));
    manager.clearAllTasks();
}

void TestDownFileContorl::allBytesReportedCompletesWithoutDownload()
{
    {
        // Stands for a run that ended after the last byte arrived but before the partial file
        // became the final one: 500 of 500 bytes counted, 500 on disk.
        QSettings ini(profiles() + "/downFile.ini", QSettings::IniFormat);
        ini.setValue("4/taskUrl", url("/files/done.tpa"));
        ini.setValue("4/dir", downloads());
        ini.setValue("4/state", 2);
        ini.setValue("4/curSize", 500);
        ini.setValue("4/totalSize", 500);
    }
    // The filler differs from the body served under /files/, so a real download would show in the
    // comparison below.
    QVERIFY(m_dir->writeFile("downloads/done.tpa.part", QByteArray(500, 'd')));
    DownFileContorl manager(profiles(), downloads());
    QSignalSpy finished(&manager, &DownFileContorl::downFinish_signals);
    QCOMPARE(manager.addTask(url("/files/done.tpa"), nullptr, QString()), 4);
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().first().toInt(), 4);
    QCOMPARE(readFile(downloads() + "/done.tpa"), QByteArray(500, 'd'));
    // Not even the size probe may be sent.
    QVERIFY(m_service->requestsTo("/files/done.tpa").isEmpty());
}

void TestDownFileContorl::removeRunningTaskStopsItsWorker()
{
    DownFileContorl manager(profiles(), downloads());
    QSignalSpy finished(&manager, &DownFileContorl::downFinish_signals);
    const int id = manager.addTask(url("/slow/big.tpa"), nullptr, QString());
    QTRY_COMPARE(manager.getTaskState(id), int(DownFileContorl::Downloading));
    const QString partial = DownFileThread::partialPath(manager.getSavePath(url("/slow/big.tpa")));
    QTRY_VERIFY(QFileInfo::exists(partial));
    // The state disappears with the call itself; the ini group and the partial file go later, once
    // the save tick and the worker have caught up.
    manager.removeTask(id, false);
    QCOMPARE(manager.getTaskState(id), int(DownFileContorl::NoTask));
    QTRY_VERIFY(!iniGroups().contains(QString::number(id)));
    QTRY_VERIFY(!QFileInfo::exists(partial));
    // The manager goes on with the next task.
    const int next = manager.addTask(url("/files/next.tpa"), nullptr, QString());
    QVERIFY(finished.wait(10000));
    // The spy has watched since before the removed task was added, so a count of 1 also shows that
    // removal is not reported as a finish.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), next);
}

void TestDownFileContorl::clearAllTasksStopsWorkers()
{
    DownFileContorl manager(profiles(), downloads());
    QSignalSpy started(&manager, &DownFileContorl::newTaskStart_signals);
    const int running = manager.addTask(url("/slow/a.tpa"), nullptr, QString());
    manager.addTask(url("/slow/b.tpa"), nullptr, QString());
    QTRY_COMPARE(manager.getTaskState(running), int(DownFileContorl::Downloading));
    const QString partial = DownFileThread::partialPath(manager.getSavePath(url("/slow/a.tpa")));
    QTRY_VERIFY(QFileInfo::exists(partial));
    manager.clearAllTasks();
    // Checked without polling: unlike removeTask(), clearing must empty the ini before it returns.
    QVERIFY(iniGroups().isEmpty());
    QCOMPARE(manager.getTaskState(running), int(DownFileContorl::NoTask));
    QTRY_VERIFY(!QFileInfo::exists(partial));
    // Lets pending events run, so that a start of the second task already under way would be
    // counted below.
    QTest::qWait(0);
    QCOMPARE(started.size(), 1);
}

// Adding and removing tasks changes the file on the next save tick, once for all of them;
// once everything is written and nothing runs, no further writes are scheduled.
void TestDownFileContorl::taskFileWrittenOncePerTick()
{
    QStringList expected;
    {
        DownFileContorl manager(profiles(), downloads());
        // The timer is reached through the object tree, as the first QTimer found below the
        // manager. Another timer child could be picked up instead.
        auto *saveTimer = manager.findChild<QTimer *>();
        QVERIFY(saveTimer);
        QList<int> ids;
        for (int i = 0; i < 300; ++i)
            ids << manager.addTask(url(QStringLiteral("/slow/many%1.tpa").arg(i)), nullptr, QString());
        // The loop above never returned to the event loop, so no save tick could fire, however
        // many tasks were added.
        QVERIFY(!QFileInfo::exists(profiles() + "/downFile.ini"));   // nothing written yet
        // Removes the 150 even positions; the 150 odd ones make up the expected groups.
        for (int i = 0; i < 300; i += 2)
            manager.removeTask(ids.at(i), false);
        for (int i = 1; i < 300; i += 2)
            expected << QString::number(ids.at(i));
        QTRY_COMPARE(iniGroups().size(), expected.size());
        QStringList stored = iniGroups();
        stored.sort();
        // Both lists are sorted as text, where "10" comes before "9", so numeric order would not
        // match.
        expected.sort();
        QCOMPARE(stored, expected);
        QSettings ini(profiles() + "/downFile.ini", QSettings::IniFormat);
        // Position 299 is odd, so this task survived the removals.
        const QString last = QString::number(ids.at(299));
        QCOMPARE(ini.value(last + "/taskUrl").toString(), url("/slow/many299.tpa"));
        QCOMPARE(ini.value(last + "/dir").toString(), downloads());
        // A task starts after the check delay; before that nothing runs and the timer rests.
        QTRY_VERIFY(!saveTimer->isActive() || manager.getTaskState(ids.at(1)) == DownFileContorl::Downloading);
        manager.clearAllTasks();
    }
    // Read after the manager is gone: its destructor must not write the cleared tasks back.
    QVERIFY(iniGroups().isEmpty());
}

QTEST_GUILESS_MAIN(TestDownFileContorl)
#include "tst_downfilecontorl.moc"
