// The notes sync worker: its command stack while it is busy, a final stop from the GUI
// thread that ends a hanging request at once, and the task queue's attempts across commit
// passes (retries, one attempt per task and pass, downloads of one note removed together), and
// a notes list that repeats its first page or breaks off, which never tells that a note is
// missing on the service, the one sending pass at a time among workers when a waiting
// worker is stopped, two changes of one note reaching the service in the order they were
// made when one of them is turned away for a moment, a change sent for the pupil who made
// it, and a note added after the newest one was deleted, before the queue sent the delete.

#include "loopbackservice.h"
#include "mdatabasemanager.h"
#include "mnotesstore.h"
#include "mnotesthread.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "testworkdir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

class TestNotesThread : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pushRules_data();
    void pushRules();
    void retriesAcrossPasses();
    void onePassTriesEachTaskOnce();
    void oneTransferForBothDownloads();
    void pictureDownloads_data();
    void pictureDownloads();
    void partialListDecidesNothing_data();
    void partialListDecidesNothing();
    void stopWhileWaitingToSend();
    void newestTextEndsOnService_data();
    void newestTextEndsOnService();
    void changeGoesToItsOwnPupil();
    void newNoteAfterQueuedDelete_data();
    void newNoteAfterQueuedDelete();

private:
    QString addNote(const QString &notesId, const QString &playUrl = QString());
    QString exeTimes(const QString &taskId);
    bool runPass();
    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<LoopbackService> m_loop;
    std::unique_ptr<MNotesStore> m_store;
    std::unique_ptr<MNotesThread> m_worker;
};

void TestNotesThread::initTestCase()
{
    MNotesThread::setPauseFactor(0);
}

void TestNotesThread::init()
{
    MTimeouts::setCap(3000);
    m_dir.reset(new TestWorkDir);
    m_loop.reset(new LoopbackService);
    QVERIFY(m_loop->start());
    QVERIFY(m_loop->writeServicesFile(m_dir->filePath("services.ini")));
    MServiceConfig::reload();
    m_store.reset(new MNotesStore);
    m_store->setUserId("1001");
    m_store->setNotesDir(m_dir->filePath("myNotes/"));
    m_store->createTables();
    m_worker.reset(new MNotesThread);
    m_worker->setUserInfo("1001", "zh_CN", m_dir->filePath("myNotes/"));
}

void TestNotesThread::cleanup()
{
    m_worker->stopAll(true);
    QTRY_VERIFY_WITH_TIMEOUT(!m_worker->isRunning(), 10000);
    m_worker.reset();
    m_store.reset();
    MDatabaseManager::releaseConnection();
    m_loop.reset();
    m_dir.reset();
}

namespace {

// A text note of item 12.
MyNotesObj itemNote(const QString &notesId, const QString &content = QStringLiteral("笔记"),
                    const QString &added = QStringLiteral("2026-06-01 08:00:00"))
{
    MyNotesObj n;
    n.notesId = notesId;
    n.parentId = "12";
    n.appId = "0";
    n.type = "1";
    n.content = content;
    n.addDT = n.modifiedDT = added;
    return n;
}

} // namespace

QString TestNotesThread::addNote(const QString &notesId, const QString &playUrl)
{
    MyNotesObj n = itemNote(notesId);
    n.playUrl = playUrl;
    qint64 id = 0;
    return m_store->insertNote(n, &id) ? QString::number(id) : QString();
}

QString TestNotesThread::exeTimes(const QString &taskId)
{
    QSqlQuery q(m_store->database());
    q.prepare("SELECT exeTimes FROM myNotesTask WHERE id=?");
    q.addBindValue(taskId.toInt());
    if (!q.exec() || !q.next())
        return "deleted";
    return q.value(0).toString();
}

bool TestNotesThread::runPass()
{
    m_worker->commitData();
    return QTest::qWaitFor([this] { return !m_worker->isRunning(); }, 10000);
}

void TestNotesThread::pushRules_data()
{
    QTest::addColumn<QStringList>("pushes");    // "command|argument|argument"
    QTest::addColumn<QStringList>("pending");   // bottom first; the top runs first

    QTest::newRow("one commit waits at a time")
        << QStringList{"CommitData", "CommitData", "CommitData"} << QStringList{"CommitData@"};
    QTest::newRow("only the newest notes sync")
        << QStringList{"SyncData|5|-1|false", "CommitData", "SyncData|6|1|true"}
        << QStringList{"CommitData@", "SyncData@6@1@true"};
    QTest::newRow("downloads in request order, a later search first")
        << QStringList{"DownloadFile|u1|p1", "DownloadFile|u2|p2", "DownloadFile|u3|p3", "SearchApp|古诗"}
        << QStringList{"DownloadFile@u3@p3", "DownloadFile@u2@p2", "DownloadFile@u1@p1", "SearchApp@古诗"};
    QTest::newRow("the same search once, another one again")
        << QStringList{"SearchApp|a", "SearchApp|a", "SearchApp|b"} << QStringList{"SearchApp@a", "SearchApp@b"};
    QTest::newRow("an empty search beside a queued one")
        << QStringList{"SearchApp|a", "SearchApp|"} << QStringList{"SearchApp@a"};
    QTest::newRow("the same item page once")
        << QStringList{"SyncNotesApps|1|10", "SyncNotesApps|1|10", "SyncNotesApps|2|10"}
        << QStringList{"SyncNotesApps@1@10", "SyncNotesApps@2@10"};
}

void TestNotesThread::pushRules()
{
    QFETCH(QStringList, pushes);
    QFETCH(QStringList, pending);

    // The worker waits on a list request that never ends, so everything else stays queued.
    LoopbackService::Reply hang;
    hang.hang = true;
    m_loop->route("GET", "/account/users/notes/cloud/zh_CN/999/.*", hang);
    MTimeouts::setCap(60000);
    m_worker->syncNotes("999", "", false);
    QTRY_COMPARE(m_loop->requests().size(), 1);
    QCOMPARE(m_worker->state(), int(MNotesThread::SyncingNotes));

    for (const QString &push : pushes) {
        const QStringList f = push.split('|');
        if (f[0] == "CommitData")
            m_worker->commitData();
        else if (f[0] == "SyncData")
            m_worker->syncNotes(f[1], f[2], f[3] == "true");
        else if (f[0] == "DownloadFile")
            m_worker->downloadFile(f[1], f[2]);
        else if (f[0] == "SearchApp")
            m_worker->searchApp(f[1]);
        else if (f[0] == "SyncNotesApps")
            m_worker->syncNotesApps(f[1].toInt(), f[2].toInt());
    }
    QCOMPARE(m_worker->pendingCommands(), pending);
    QVERIFY(m_worker->takeNotes().isEmpty());   // still being filled

    // A final stop from this thread ends the hanging request at once; nothing starts later.
    m_worker->stopAll(true);
    QVERIFY(QTest::qWaitFor([this] { return !m_worker->isRunning(); }, 5000));
    QVERIFY(m_worker->pendingCommands().isEmpty());
    m_worker->commitData();
    m_worker->searchApp("x");
    QVERIFY(!m_worker->isRunning());
    QVERIFY(m_worker->pendingCommands().isEmpty());
}

void TestNotesThread::retriesAcrossPasses()
{
    std::atomic<int> adds{0};
    m_loop->route("POST", "/account/users/notes/cloud/zh_CN/12\\.json", [&adds](const LoopbackService::Request &) {
        return ++adds <= 2 ? LoopbackService::Reply::json(R"({"statusText":"ERROR"})")
                           : LoopbackService::Reply::json(R"({"statusText":"OK","id":"501"})");
    });
    m_loop->route("GET", "/account/users/notes/cloud/zh_CN/12/page:1/limit:50\\.json",
                  LoopbackService::Reply::json(R"({"statusText":"OK","data":[]})"));
    QSignalSpy updates(m_worker.get(), &MNotesThread::updateNotes_signals);
    QSignalSpy completes(m_worker.get(), &MNotesThread::commitComplete_signals);
    const QString dbId = addNote("0");
    QVERIFY(m_store->addTaskRow("add", dbId));
    NotesTaskObj task;
    QVERIFY(m_store->nextTask(task));
    QCOMPARE(exeTimes(task.id), QString("0"));

    QStringList seen;
    for (int pass = 0; pass < 3; ++pass) {
        QVERIFY(runPass());
        seen << exeTimes(task.id);
    }
    // Odd after each failed pass (the next pass makes it even again), then gone.
    QCOMPARE(seen, (QStringList{"1", "3", "deleted"}));
    QCOMPARE(adds.load(), 3);
    MyNotesObj note;
    QVERIFY(m_store->noteById(note, dbId));
    QCOMPARE(note.notesId, QString("501"));   // written by the worker with the task's removal
    QTRY_COMPARE(updates.count(), 1);
    QCOMPARE(updates.first().at(0).toString(), dbId);
    QCOMPARE(updates.first().at(1).toMap().value("notesId").toLongLong(), 501LL);
    QTRY_COMPARE(completes.count(), 1);
    QCOMPARE(completes.first().at(0).toString(), QString("add"));
}

void TestNotesThread::onePassTriesEachTaskOnce()
{
    std::atomic<int> posts{0};
    m_loop->route("POST", ".*", [&posts](const LoopbackService::Request &) {
        ++posts;
        return LoopbackService::Reply::text("<html>busy</html>", 503);
    });
    QStringList tasks;
    for (int i = 0; i < 3; ++i) {
        const QString dbId = addNote(QString::number(40 + i));
        QVERIFY(m_store->addTaskRow("modified", dbId));
    }
    QVERIFY(runPass());
    QCOMPARE(posts.load(), 3);
    QSqlQuery q(m_store->database());
    QVERIFY(q.exec("SELECT exeTimes FROM myNotesTask"));
    int rows = 0;
    while (q.next()) {
        QCOMPARE(q.value(0).toInt(), 1);
        ++rows;
    }
    QCOMPARE(rows, 3);
    QVERIFY(runPass());
    QCOMPARE(posts.load(), 6);
}

void TestNotesThread::oneTransferForBothDownloads()
{
    const QByteArray media(20000, 'v');
    m_loop->route("GET", "/media/a\\.mp3", LoopbackService::Reply::text(media));
    const QString dbId = addNote("40", m_loop->baseUrl() + "/media/a.mp3");
    QVERIFY(m_store->addTaskRow("download", dbId));
    QVERIFY(m_store->addTaskRow("download", dbId));
    QVERIFY(m_store->addTaskRow("modified", dbId));
    m_loop->route("POST", ".*", LoopbackService::Reply::json(R"({"statusText":"OK"})"));
    QSignalSpy updates(m_worker.get(), &MNotesThread::updateNotes_signals);
    QVERIFY(runPass());
    QCOMPARE(m_loop->requestsTo("/media/a\\.mp3").size(), 1);
    QSqlQuery q(m_store->database());
    QVERIFY(q.exec("SELECT COUNT(*) FROM myNotesTask"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    const QString path = m_dir->filePath("myNotes/") + "http127.0.0.1" + QString::number(m_loop->port()) + "mediaa.mp3";
    QCOMPARE(m_dir->readFile(path.mid(m_dir->path().size() + 1)), media);
    QTRY_COMPARE(updates.count(), 1);
    QCOMPARE(updates.first().at(1).toMap().value("path").toString(), path);
}

void TestNotesThread::pictureDownloads_data()
{
    QTest::addColumn<QString>("remote");   // under the service
    QTest::addColumn<QString>("local");    // under the working folder
    QTest::addColumn<bool>("saved");

    QTest::newRow("an address with @ stays whole") << "/pics/icon@2x.png" << "myNotes/icon@2x.png" << true;
    QTest::newRow("Chinese name") << "/pics/图片.png" << "myNotes/图片.png" << true;
    QTest::newRow("outside the notes folder") << "/pics/a.png" << "elsewhere/a.png" << false;
    QTest::newRow("climbing out of the notes folder") << "/pics/a.png" << "myNotes/../a.png" << false;
    QTest::newRow("cut picture") << "/pics/cut.png" << "myNotes/cut.png" << false;
}

void TestNotesThread::pictureDownloads()
{
    QFETCH(QString, remote);
    QFETCH(QString, local);
    QFETCH(bool, saved);
    const QByteArray picture(3000, 'p');
    m_loop->route("GET", "/pics/[^/]+", LoopbackService::Reply::text(picture));
    m_loop->routeFailures("/pics");
    QDir().mkpath(m_dir->filePath("myNotes"));
    QDir().mkpath(m_dir->filePath("elsewhere"));
    QSignalSpy finished(m_worker.get(), &MNotesThread::downloadFinish_signals);
    const QString url = m_loop->baseUrl() + remote;
    m_worker->downloadFile(url, m_dir->filePath(local));
    QVERIFY(QTest::qWaitFor([this] { return !m_worker->isRunning(); }, 10000));
    QCOMPARE(QFile::exists(m_dir->filePath(local)), saved);
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), saved ? 1 : 0);
    if (saved) {
        QCOMPARE(m_dir->readFile(local), picture);
        QCOMPARE(finished.first().at(0).toString(), url);
    }
}

void TestNotesThread::partialListDecidesNothing_data()
{
    QTest::addColumn<QString>("command");   // "delete" refused by the service, "add" unanswered before
    QTest::addColumn<QString>("list");      // "repeat": every page the same full page; "cut": page 2 fails;
                                            // "whole": one short page
    QTest::addColumn<bool>("decided");      // the delete counts as done / the add is sent again

    QTest::newRow("refused delete, repeating list") << "delete" << "repeat" << false;
    QTest::newRow("refused delete, cut list") << "delete" << "cut" << false;
    QTest::newRow("refused delete, whole list") << "delete" << "whole" << true;
    QTest::newRow("unanswered add, repeating list") << "add" << "repeat" << false;
    QTest::newRow("unanswered add, cut list") << "add" << "cut" << false;
    QTest::newRow("unanswered add, whole list") << "add" << "whole" << true;
}

// The service's list of item 12 never holds the task's note in what arrives; only a list read
// to its short last page shows that the service lacks it.
void TestNotesThread::partialListDecidesNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, list);
    QFETCH(bool, decided);

    QStringList page;
    const int size = list == "whole" ? 3 : 50;
    for (int i = 0; i < size; ++i)
        page << QString(R"({"id":"%1","product_id":"12","app_id":"0","n_type":"1","description":"其他",)"
                        R"("created":"2026-05-01 08:00:00","modified":"2026-05-01 08:00:00"})")
                    .arg(1000 + i);
    const QByteArray full = QString(R"({"statusText":"OK","data":[%1]})").arg(page.join(',')).toUtf8();
    m_loop->route("GET", "/account/users/notes/cloud/zh_CN/12/page:1/limit:50\\.json", LoopbackService::Reply::json(full));
    if (list == "repeat")
        m_loop->route("GET", "/account/users/notes/cloud/zh_CN/12/page:[0-9]+/limit:50\\.json",
                      LoopbackService::Reply::json(full));
    else if (list == "cut")
        m_loop->route("GET", "/account/users/notes/cloud/zh_CN/12/page:2/limit:50\\.json",
                      LoopbackService::Reply::text("<html>busy</html>", 503));
    std::atomic<int> adds{0};
    m_loop->route("POST", "/account/users/notes/cloud/zh_CN/12\\.json", [&adds](const LoopbackService::Request &) {
        ++adds;
        return LoopbackService::Reply::json(R"({"statusText":"OK","id":"601"})");
    });
    m_loop->route("DELETE", "/account/users/notes/cloud/zh_CN/12/2000\\.json",
                  LoopbackService::Reply::json(R"({"statusText":"ERROR"})"));

    const QString dbId = addNote(command == "delete" ? "2000" : "0");
    QVERIFY(m_store->addTaskRow(command, dbId));
    NotesTaskObj task;
    QVERIFY(m_store->nextTask(task));
    if (command == "add")
        QVERIFY(m_store->addTimes(task.id, 1));   // sent once; the answer never came

    QVERIFY(runPass());
    if (command == "delete") {
        QCOMPARE(exeTimes(task.id), decided ? QString("deleted") : QString("1"));
    } else {
        QCOMPARE(adds.load(), decided ? 1 : 0);
        MyNotesObj note;
        QVERIFY(m_store->noteById(note, dbId));
        QCOMPARE(note.notesId, decided ? QString("601") : QString("0"));
    }
}

void TestNotesThread::stopWhileWaitingToSend()
{
    // Each round: one worker sends a change the service never answers while others wait for
    // their turn to send; the waiting ones are stopped, then the sending one, so the turn comes
    // free while the waiting ones are being stopped. Stopped, none of them may keep the turn.
    LoopbackService::Reply hang;
    hang.hang = true;
    m_loop->route("POST", ".*", hang);
    MTimeouts::setCap(60000);
    QVERIFY(m_store->addTaskRow("modified", addNote("40")));
    NotesTaskObj task;
    QVERIFY(m_store->nextTask(task));
    const auto newWorker = [this] {
        auto *worker = new MNotesThread;
        worker->setUserInfo("1001", "zh_CN", m_dir->filePath("myNotes/"));
        return std::unique_ptr<MNotesThread>(worker);
    };
    for (int round = 0; round < 3; ++round) {
        const int posts = m_loop->requestsTo(".*/12/40\\.json").size();
        std::unique_ptr<MNotesThread> sending = newWorker();
        sending->commitData();
        QTRY_COMPARE_WITH_TIMEOUT(m_loop->requestsTo(".*/12/40\\.json").size(), posts + 1, 30000);
        std::vector<std::unique_ptr<MNotesThread>> waiting;
        for (int i = 0; i < 6; ++i) {
            waiting.push_back(newWorker());
            waiting.back()->commitData();
        }
        for (const auto &worker : waiting)
            QTRY_COMPARE_WITH_TIMEOUT(worker->state(), int(MNotesThread::Committing), 30000);
        for (const auto &worker : waiting)
            worker->stopAll(true);
        sending->stopAll(true);
        for (const auto &worker : waiting)
            QTRY_VERIFY_WITH_TIMEOUT(!worker->isRunning(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!sending->isRunning(), 30000);
    }
    // The next pass sends.
    m_loop->route("POST", ".*", LoopbackService::Reply::json(R"({"statusText":"OK"})"));
    m_worker->commitData();
    QTRY_COMPARE_WITH_TIMEOUT(exeTimes(task.id), QString("deleted"), 30000);
}

namespace {

// One note (40 of item 12) on a service that keeps whatever text it is sent last, busy (503)
// once for the text refuseOnce; the list of item 12 holds the note for the pupil owner only.
struct OneNoteService {
    QMutex mutex;
    QString owner = QStringLiteral("1001");
    QString text = QStringLiteral("原来的笔记");
    QString modified = QStringLiteral("2026-06-01 08:00:00");
    QString refuseOnce;
    int busyStatus = 503;
    QStringList accepted;

    void install(LoopbackService &loop)
    {
        loop.route("POST", "/account/users/notes/cloud/zh_CN/12/40\\.json", [this](const LoopbackService::Request &r) {
            QMutexLocker lock(&mutex);
            if (!refuseOnce.isEmpty() && r.param("description") == refuseOnce) {
                refuseOnce.clear();
                return busyStatus == 200 ? LoopbackService::Reply::json(R"({"statusText":"ERROR","message":"busy"})")
                                         : LoopbackService::Reply::text("<html>busy</html>", busyStatus);
            }
            text = r.param("description");
            modified = r.param("modified");
            accepted << text;
            return LoopbackService::Reply::json(R"({"statusText":"OK"})");
        });
        loop.route("GET", "/account/users/notes/cloud/zh_CN/12/page:1/limit:50\\.json",
                   [this](const LoopbackService::Request &r) {
            QMutexLocker lock(&mutex);
            QJsonArray data;
            if (r.param("uid") == owner)
                data.append(QJsonObject{{"id", "40"}, {"product_id", "12"}, {"app_id", "0"}, {"n_type", "1"},
                                        {"uid", owner}, {"description", text},
                                        {"created", "2026-06-01 08:00:00"}, {"modified", modified}});
            return LoopbackService::Reply::json(
                QJsonDocument(QJsonObject{{"statusText", "OK"}, {"data", data}}).toJson(QJsonDocument::Compact));
        });
    }
};

} // namespace

void TestNotesThread::newestTextEndsOnService_data()
{
    QTest::addColumn<bool>("courseNote");   // queued by a course's notes tab, else a note of the table
    QTest::addColumn<QString>("refused");   // the change the service turns away once

    QTest::newRow("older refused once") << false << QStringLiteral("older change");
    QTest::newRow("newer refused once") << false << QStringLiteral("newer change");
    QTest::newRow("course note, older refused once") << true << QStringLiteral("older change");
    QTest::newRow("course note, newer refused once") << true << QStringLiteral("newer change");
}

// Two changes of one note wait in the queue; the service is busy for one of them once. Each
// change reaches the service in the order it was made, so it ends with the newer text, and the
// next sync leaves that text here.
void TestNotesThread::newestTextEndsOnService()
{
    QFETCH(bool, courseNote);
    QFETCH(QString, refused);
    OneNoteService service;
    service.refuseOnce = refused;
    service.install(*m_loop);

    const QString dbId = addNote("40");
    MyNotesObj note;
    QVERIFY(m_store->noteById(note, dbId));
    note.userId = "1001";
    note.content = "older change";
    note.modifiedDT = "2026-06-01 09:00:00";
    QVERIFY(courseNote ? m_store->addOutsideTask("modified", note) : m_store->updateNoteWithTask(note));
    note.content = "newer change";
    note.modifiedDT = "2026-06-01 09:00:05";
    QVERIFY(courseNote ? m_store->addOutsideTask("modified", note) : m_store->updateNoteWithTask(note));

    for (int pass = 0; pass < 4 && m_store->hasQueuedTasks(); ++pass)
        QVERIFY(runPass());
    QVERIFY(!m_store->hasQueuedTasks());
    {
        QMutexLocker lock(&service.mutex);
        QVERIFY(service.refuseOnce.isEmpty());   // it was turned away once
        QCOMPARE(service.accepted, (QStringList{"older change", "newer change"}));
        QCOMPARE(service.text, QString("newer change"));
    }
    if (courseNote)
        return;
    m_worker->syncNotes("12", "", false);
    QVERIFY(QTest::qWaitFor([this] { return !m_worker->isRunning(); }, 10000));
    const QList<MyNotesObj> synced = m_worker->takeNotes();
    QCOMPARE(synced.size(), 1);
    m_store->saveServerNote(synced.first());
    QVERIFY(m_store->noteById(note, dbId));
    QCOMPARE(note.content, QString("newer change"));
}

// Pupil 2002's change of a course note is queued while pupil 1001 is the store's user and is
// sent by 1001's worker: it is kept and sent for 2002, and what the worker reads to judge a
// refusal is 2002's list too, which still holds the note, so the change is sent again.
void TestNotesThread::changeGoesToItsOwnPupil()
{
    OneNoteService service;
    service.owner = "2002";
    service.refuseOnce = QStringLiteral("别人的改动");
    service.busyStatus = 200;   // an answer that turns the change down
    service.install(*m_loop);

    MyNotesObj change;
    change.notesId = "40";
    change.parentId = "12";
    change.appId = "0";
    change.userId = "2002";
    change.type = "1";
    change.content = QStringLiteral("别人的改动");
    change.addDT = "2026-06-01 08:00:00";
    change.modifiedDT = "2026-06-01 09:00:00";
    change.hostType = "app";
    QVERIFY(m_store->addOutsideTask("modified", change));
    NotesTaskObj task;
    QVERIFY(m_store->nextTask(task));
    QCOMPARE(task.userId, QString("2002"));
    change.userId.clear();   // a change nobody made is not queued
    QVERIFY(!m_store->addOutsideTask("modified", change));

    QVERIFY(runPass());
    QCOMPARE(exeTimes(task.id), QString("1"));
    QVERIFY(runPass());
    QCOMPARE(exeTimes(task.id), QString("deleted"));
    {
        QMutexLocker lock(&service.mutex);
        QCOMPARE(service.text, QStringLiteral("别人的改动"));
    }
    const QList<LoopbackService::Request> sent = m_loop->requests();
    QVERIFY(sent.size() >= 3);   // refused, its list read, sent again
    for (const LoopbackService::Request &r : sent)
        QCOMPARE(r.param("uid"), QString("2002"));
}

namespace {

// The notes of item 12 on a service that keeps what it is sent: an add takes the next id, a
// delete removes its note (an unknown one is refused), and the list shows what is kept.
struct KeepingService {
    QMutex mutex;
    QMap<qlonglong, QString> notes;   // service id -> text
    qlonglong nextId = 700;

    void install(LoopbackService &loop)
    {
        loop.route("POST", "/account/users/notes/cloud/zh_CN/12\\.json", [this](const LoopbackService::Request &r) {
            QMutexLocker lock(&mutex);
            const qlonglong id = nextId++;
            notes.insert(id, r.param("description"));
            return LoopbackService::Reply::json(QString(R"({"statusText":"OK","id":"%1"})").arg(id).toUtf8());
        });
        loop.route("DELETE", "/account/users/notes/cloud/zh_CN/12/[0-9]+\\.json", [this](const LoopbackService::Request &r) {
            QMutexLocker lock(&mutex);
            const qlonglong id = QRegularExpression("([0-9]+)\\.json$").match(r.path).captured(1).toLongLong();
            return notes.remove(id) > 0 ? LoopbackService::Reply::json(R"({"statusText":"OK"})")
                                        : LoopbackService::Reply::json(R"({"statusText":"ERROR"})");
        });
        loop.route("GET", "/account/users/notes/cloud/zh_CN/12/page:1/limit:50\\.json",
                   [this](const LoopbackService::Request &) {
            QMutexLocker lock(&mutex);
            QJsonArray data;
            for (auto it = notes.constBegin(); it != notes.constEnd(); ++it)
                data.append(QJsonObject{{"id", QString::number(it.key())}, {"product_id", "12"}, {"app_id", "0"},
                                        {"n_type", "1"}, {"description", it.value()},
                                        {"created", "2026-06-01 08:00:00"}, {"modified", "2026-06-01 08:00:00"}});
            return LoopbackService::Reply::json(
                QJsonDocument(QJsonObject{{"statusText", "OK"}, {"data", data}}).toJson(QJsonDocument::Compact));
        });
    }
    QStringList texts()
    {
        QMutexLocker lock(&mutex);
        return notes.values();
    }
};

} // namespace

void TestNotesThread::newNoteAfterQueuedDelete_data()
{
    QTest::addColumn<bool>("olderNote");          // a note written before A stays beside them
    QTest::addColumn<bool>("sentBeforeDelete");   // A reached the service before it was deleted

    QTest::newRow("A never sent") << false << false;
    QTest::newRow("A sent, its delete still queued") << false << true;
    QTest::newRow("A never sent, an older note kept") << true << false;
    QTest::newRow("A sent, an older note kept") << true << true;
}

// The pupil adds note A, deletes it and adds B while A's changes still wait in the queue. A's
// changes go out for A alone (the delete drops the changes queued under A's local id): the
// service ends with B, never with A, and B here holds B's service id.
void TestNotesThread::newNoteAfterQueuedDelete()
{
    QFETCH(bool, olderNote);
    QFETCH(bool, sentBeforeDelete);
    KeepingService service;
    service.install(*m_loop);
    const auto note = [](const QString &content, const QString &added) { return itemNote("0", content, added); };

    QStringList expected;
    if (olderNote) {
        QVERIFY(m_store->insertNoteWithTask(note(QStringLiteral("早先的笔记"), "2026-06-01 07:00:00")));
        expected << QStringLiteral("早先的笔记");
    }
    QString a;
    QVERIFY(m_store->insertNoteWithTask(note(QStringLiteral("笔记甲"), "2026-06-01 08:00:00"), &a));
    if (sentBeforeDelete) {
        QVERIFY(runPass());
        QVERIFY(!m_store->hasQueuedTasks());
        QVERIFY(service.texts().contains(QStringLiteral("笔记甲")));
    }
    QVERIFY(m_store->deleteNoteWithTask(a));
    QString b;
    QVERIFY(m_store->insertNoteWithTask(note(QStringLiteral("笔记乙"), "2026-06-01 08:00:05"), &b));
    expected << QStringLiteral("笔记乙");

    for (int pass = 0; pass < 4 && m_store->hasQueuedTasks(); ++pass)
        QVERIFY(runPass());
    QVERIFY(!m_store->hasQueuedTasks());
    QCOMPARE(service.texts(), expected);
    MyNotesObj stored;
    QVERIFY(!m_store->noteById(stored, a));
    QVERIFY(m_store->noteById(stored, b));
    QCOMPARE(stored.content, QStringLiteral("笔记乙"));
    QMutexLocker lock(&service.mutex);
    QCOMPARE(service.notes.value(stored.notesId.toLongLong()), QStringLiteral("笔记乙"));
}

QTEST_MAIN(TestNotesThread)
#include "tst_mnotesthread.moc"
