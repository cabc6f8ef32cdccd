// The notes manager and its worker against a small notes service on the loopback with
// failures on demand; each scenario ends by comparing the rows on both sides: offline
// changes sent later, a reply lost to the time-out, a voice upload failing once, a note
// changed on both sides, a deletion not yet sent during a sync, a list cut after its first
// page, two items in one merge, and the signals of merges that bring nothing.

#include "loopbackservice.h"
#include "mdatabasemanager.h"
#include "mnotesfatory.h"
#include "mnotesthread.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "testworkdir.h"
#include "urltofilename.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <QSqlDriver>

#include <csignal>
#include <memory>
#include <sqlite3.h>

namespace {

using Reply = LoopbackService::Reply;
using Request = LoopbackService::Request;

// Builds on the service's own Reply::json and only adds the delay, so a handler can answer
// correctly and yet too late for the client's time-out.
Reply json(const QJsonObject &o, int delayMs = 0)
{
    Reply r = Reply::json(QJsonDocument(o).toJson(QJsonDocument::Compact));
    r.delayMs = delayMs;
    return r;
}

// The account service's notes of one user, with failures on demand.
struct FakeNotes {
    // Guards the notes and the counters, which the route handlers change while a test is running.
    // It is not recursive: add() and texts() take it themselves and must not be called with it
    // held, while find() leaves the locking to its caller.
    QMutex mutex;
    QList<QJsonObject> notes;
    // Raised before use, so the first id given out is 501. Tests that need a known id pass 700 to
    // 702, well clear of the 60 ids that the longest list draws.
    int nextId = 500;
    // Counts down with each refused add, so 1 means a single failure and 1000 means refused for
    // the whole of a test.
    int refuseAdds = 0;
    int addDelayMs = 0;
    bool holdAddReply = false;   // keep the note, never answer
    int refuseUploads = 0;
    bool failSecondPage = false;
    // Counts the adds that were kept, including those whose reply is late or never comes; refused
    // ones are left out. A value of 1 after a lost reply therefore proves that the note was not
    // sent twice.
    int adds = 0;
    // Counts accepted uploads and also numbers the returned address, so the first accepted one is
    // /files/v1.wav.
    int uploads = 0;

    // Returns a pointer into the list, or null for an unknown id. The caller must hold the mutex
    // and drop the pointer before notes are added or removed, since either can move the entries.
    QJsonObject *find(int id)
    {
        for (QJsonObject &n : notes)
            if (n.value("id").toInt() == id)
                return &n;
        return nullptr;
    }

    // Puts a note on the service as if another device had sent it, without touching the adds
    // counter. An id of 0 draws the next free one.
    void add(int product, const QString &text, const QString &modified, int id = 0)
    {
        QMutexLocker lock(&mutex);
        notes.append(QJsonObject{{"id", id ? id : ++nextId}, {"product_id", product}, {"app_id", 0}, {"n_type", "1"},
                                 {"description", text}, {"play_time", ""}, {"created", "2026-01-01 08:00:00"},
                                 {"modified", modified}});
    }

    // Gives the texts in the order they were stored, while localTexts() sorts; comparing the two
    // directly works for items with at most one note.
    QStringList texts(int product)
    {
        QMutexLocker lock(&mutex);
        QStringList list;
        for (const QJsonObject &n : notes)
            if (n.value("product_id").toInt() == product)
                list << n.value("description").toString();
        return list;
    }

    // Registers the normal answers. Some tests replace a route with a faulty reply and call this
    // again to bring the proper ones back. The handlers keep pointers to this object and to the
    // service, so the service has to go first, as cleanup() does it.
    void install(LoopbackService &s)
    {
        // Matches paths such as /account/users/notes/cloud/zh_CN/12: the kind, one language
        // segment and the item's number. Each route adds its own ending, so ".json" directly after
        // the number is an add, and a further number is a single note.
        const QString base = "/account/users/notes/(app|cloud)/[^/]+/(\\d+)";
        s.route("POST", base + "\\.json", [this](const Request &req) {
            QMutexLocker lock(&mutex);
            // The refusal comes before anything is stored or counted, so a refused add leaves no
            // trace on the service.
            if (refuseAdds > 0) {
                --refuseAdds;
                return json({{"statusText", "ERROR"}});
            }
            ++adds;
            const int id = ++nextId;
            // The item's number is cut from the path: the last segment "12.json" up to its first
            // dot gives 12. The creation time also serves as the time of change, so a later edit
            // is measured against it.
            notes.append(QJsonObject{{"id", id}, {"product_id", req.path.section('/', -1).section('.', 0, 0).toInt()},
                                     {"app_id", 0}, {"n_type", req.param("type")},
                                     {"description", req.param("description")}, {"play_time", req.param("play_time")},
                                     {"url", req.param("url")}, {"created", req.param("created")},
                                     {"modified", req.param("created")}});
            // The note is already stored when the reply is delayed or held back. That is the case
            // under test: the service has the note, but the client never learns its id.
            Reply reply = json({{"statusText", "OK"}, {"id", id}}, addDelayMs);
            reply.hang = holdAddReply;
            return reply;
        });
        s.route("POST", base + "/(\\d+)\\.json", [this](const Request &req) {
            QMutexLocker lock(&mutex);
            // The last path segment is the note's id here, not the item's. Times are compared as
            // text, which works because the format runs from year to second with fixed widths. An
            // equal time is accepted, and the row "same time keeps local" depends on that.
            QJsonObject *n = find(req.path.section('/', -1).section('.', 0, 0).toInt());
            // A change older than the stored text is refused.
            if (!n || n->value("modified").toString() > req.param("modified"))
                return json({{"statusText", "ERROR"}});
            n->insert("description", req.param("description"));
            n->insert("play_time", req.param("play_time"));
            n->insert("modified", req.param("modified"));
            return json({{"statusText", "OK"}});
        });
        // An id that is not in the list is answered with an error, so a delete repeated after it
        // went through looks like a refusal to the client.
        s.route("DELETE", base + "/(\\d+)\\.json", [this](const Request &req) {
            QMutexLocker lock(&mutex);
            const int id = req.path.section('/', -1).section('.', 0, 0).toInt();
            for (int i = 0; i < notes.size(); ++i)
                if (notes.at(i).value("id").toInt() == id) {
                    notes.removeAt(i);
                    return json({{"statusText", "OK"}});
                }
            return json({{"statusText", "ERROR"}});
        });
        s.route("GET", base + "/page:(\\d+)/limit:(\\d+)\\.json", [this](const Request &req) {
            // Takes the numbers from the end of the path, for example 12, 2 and 50 from
            // "/12/page:2/limit:50".
            const auto m = QRegularExpression("/(\\d+)/page:(\\d+)/limit:(\\d+)").match(req.path);
            const int product = m.captured(1).toInt();
            const int page = m.captured(2).toInt();
            const int limit = m.captured(3).toInt();
            QMutexLocker lock(&mutex);
            if (failSecondPage && page == 2)
                return Reply::text("down", 502);
            // The notes are filtered by item before they are cut into pages, so notes of other
            // items do not shorten a page.
            QJsonArray all;
            for (const QJsonObject &n : notes)
                if (n.value("product_id").toInt() == product)
                    all.append(n);
            QJsonArray data;
            // Pages count from 1: with 60 notes and a limit of 50, page 2 covers the indexes 50 to
            // 59. A page past the end is an empty list with status OK, not an error.
            for (int i = (page - 1) * limit; i < all.size() && i < page * limit; ++i)
                data.append(all.at(i));
            return json({{"statusText", "OK"}, {"data", data}});
        });
        // The uploaded bytes are not looked at; the tests only follow where the returned address
        // and md5 end up.
        s.route("POST", "/qa/online/uploadfile\\.json", [this, &s](const Request &) {
            QMutexLocker lock(&mutex);
            if (refuseUploads > 0) {
                --refuseUploads;
                return json({{"statusText", "ERROR"}});
            }
            ++uploads;
            return json({{"statusText", "OK"},
                         {"data", QJsonObject{{"url", s.baseUrl() + QString("/files/v%1.wav").arg(uploads)},
                                              {"md5", "0123456789abcdef0123456789abcdef"}}}});
        });
        // Both lists of items that have notes are empty by default, which signalsOfEmptyMerges()
        // relies on.
        const Reply empty = json({{"statusText", "OK"}, {"data", QJsonArray()}});
        s.route("GET", "/market/api/application/hasnotesapp\\.json", empty);
        s.route("GET", "/market/cloud/video/hasnotesclass\\.json", empty);
    }
};

// Builds a note as written on this device: the service id "0" means that the service has not given
// it one yet. Tests that need a note already known to the service overwrite notesId. The local id
// stays unset, as the store hands it out on insertion.
MyNotesObj textNote(const QString &parent, const QString &text, const QString &time)
{
    MyNotesObj n;
    n.notesId = "0";
    n.parentId = parent;
    n.appId = "0";
    n.type = "1";
    n.content = text;
    n.addDT = n.modifiedDT = time;
    n.hostType = "app";
    return n;
}

} // namespace

// QtTest runs init() before and cleanup() after every test and every data row, so each one has its
// own folder, database, service and manager. The tests drive the manager through pass() and
// sync(), then compare localTexts(), the fake's notes and the number of queued tasks.
class TestNotesFatory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void offlineChangesReachTheService();
    void lateAddReplyMakesNoTwin();
    void voiceUploadFailingOnce();
    void changedOnBothSides_data();
    void changedOnBothSides();
    void unsentDeleteDuringSync();
    void cutListDeletesNothing();
    void twoItemsInOneMerge();
    void signalsOfEmptyMerges();
    void releaseWhileBusy();
    void killedWhileWaiting_data();
    void killedWhileWaiting();
    void listEntriesWithoutUsableId_data();
    void listEntriesWithoutUsableId();
    void addReplyWithoutUsableId_data();
    void addReplyWithoutUsableId();
    void uploadReplyWithoutUrl_data();
    void uploadReplyWithoutUrl();
    void listThatNeverEnds_data();
    void listThatNeverEnds();
    void noResendAfterListThatRepeats();
    void deleteAlreadyCarriedOut_data();
    void deleteAlreadyCarriedOut();
    void killedBetweenTwoWrites_data();
    void killedBetweenTwoWrites();
    void offlineNoteSentWhenServiceReturns_data();
    void offlineNoteSentWhenServiceReturns();
    void mediaIsOwnerOnly_data();
    void mediaIsOwnerOnly();
    void changeOfNoteGoneFromService_data();
    void changeOfNoteGoneFromService();
    void twoScreensSendOnce();

private:
    bool pass();
    bool sync(const QString &parent);
    QStringList localTexts(const QString &parent);
    int tasks();
    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<LoopbackService> m_loop;
    std::unique_ptr<FakeNotes> m_fake;
    // A plain pointer because several tests delete the manager, replace it or hand it to
    // release(). Whoever gives it up must set it to null or to a new manager before cleanup()
    // runs.
    MNotesFatory *m_notes = nullptr;
};

void TestNotesFatory::initTestCase()
{
    // The setting belongs to the process, so one call covers all tests; the child run is a process
    // of its own and has to make the same call.
    MNotesThread::setPauseFactor(0);
}

void TestNotesFatory::init()
{
    // Set again for every test, since some change it to 300 or 60000 ms and it would otherwise
    // carry over to the next one.
    MTimeouts::setCap(3000);
    m_dir.reset(new TestWorkDir);
    m_loop.reset(new LoopbackService);
    m_fake.reset(new FakeNotes);
    m_fake->install(*m_loop);
    // The order matters: the services file is written once the service is up, the configuration is
    // reloaded from that file, and only then is a manager made that works with those addresses.
    QVERIFY(m_loop->start());
    QVERIFY(m_loop->writeServicesFile(m_dir->filePath("services.ini")));
    MServiceConfig::reload();
    m_notes = new MNotesFatory;
    m_notes->setUserInfo("1001", "zh_CN", m_dir->filePath("myNotes/"));
}

void TestNotesFatory::cleanup()
{
    // Puts the waits back after the "timer" row shortened them; they are static and would
    // otherwise apply to the tests that follow.
    MNotesFatory::setRetryWaits(15000, 600000);
    if (m_notes) {
        // The worker has to be idle before its manager is deleted. After that the database
        // connection is released, so that nothing holds the file when the folder goes, and the
        // service is dropped before the fake that its handlers use.
        m_notes->watiClose();
        QTRY_VERIFY_WITH_TIMEOUT(!m_notes->worker()->isRunning(), 10000);
        delete m_notes;
        m_notes = nullptr;
    }
    MDatabaseManager::releaseConnection();
    m_loop.reset();
    m_fake.reset();
    m_dir.reset();
}

// Hands the queued changes to the worker and runs the event loop until the worker stops, for at
// most 10 seconds. True only says that the worker came to rest, not that anything was sent; tests
// look at tasks() for that.
bool TestNotesFatory::pass()
{
    m_notes->checkModefiedFromLocal_slots();
    return QTest::qWaitFor([this] { return !m_notes->worker()->isRunning(); }, 10000);
}

// Fetches the item's notes from the service and waits for the merge. It is false when the fetch
// does not start or when either wait runs past 10 seconds; a failed page is not reported here.
bool TestNotesFatory::sync(const QString &parent)
{
    // The spy has to exist before the request is made, or a signal sent early would be missed and
    // the wait below would run out.
    QSignalSpy done(m_notes, &MNotesFatory::syncFinish_signals);
    m_notes->requestSync(parent, "-1", false);
    if (!m_notes->checkModifiedFromServer_slots())
        return false;
    return QTest::qWaitFor([&done] { return done.count() > 0; }, 10000)
        && QTest::qWaitFor([this] { return !m_notes->worker()->isRunning(); }, 10000);
}

// Listing is not a pure read: it also hands queued changes to the worker. A test that expects
// tasks to be still waiting must count them before it calls this. The texts are sorted so that the
// order of the list does not matter.
QStringList TestNotesFatory::localTexts(const QString &parent)
{
    QList<MyNotesObj> list;
    m_notes->getAppNotesList(list, parent, "0");
    QStringList texts;
    for (const MyNotesObj &n : list)
        texts << n.content;
    texts.sort();
    return texts;
}

// Counts the rows that wait to be sent. A failed query gives -1, so it cannot pass for an empty
// queue.
int TestNotesFatory::tasks()
{
    QSqlQuery q(m_notes->store().database());
    return q.exec("SELECT COUNT(*) FROM myNotesTask") && q.next() ? q.value(0).toInt() : -1;
}

void TestNotesFatory::offlineChangesReachTheService()
{
    // The port is kept because the services file names it: the service must come back at the same
    // address for the running manager to find it.
    const int port = m_loop->port();
    m_loop->stop();
    QVERIFY(m_notes->addNote(textNote("12", QStringLiteral("第一条"), "2026-02-01 08:00:00")));
    QVERIFY(m_notes->addNote(textNote("12", QStringLiteral("第二条"), "2026-02-01 08:01:00")));
    QList<MyNotesObj> list;
    m_notes->getAppNotesList(list, "12", "0");
    QCOMPARE(list.size(), 2);
    // The two notes are told apart by their text, so the test does not depend on the order in
    // which the list returns them. They are read back because only the stored copies carry local
    // ids.
    MyNotesObj first = list.last().content == QStringLiteral("第一条") ? list.last() : list.first();
    MyNotesObj second = list.last().content == QStringLiteral("第一条") ? list.first() : list.last();
    first.content = QStringLiteral("第一条（改）");
    first.modifiedDT = "2026-02-01 09:00:00";
    QVERIFY(m_notes->modifyNote(first));
    QVERIFY(m_notes->deleteNote(second.id));
    QVERIFY(pass());   // offline: everything stays queued
    // Two adds, one edit and one delete: the queue keeps every step and does not fold the edit
    // into its add.
    QCOMPARE(tasks(), 4);

    QVERIFY(m_loop->start(port));
    // The pupil opens the item's notes again: that sends what waits.
    QList<MyNotesObj> shown;
    m_notes->getNotesList(shown, "12", QString());
    QTRY_COMPARE(tasks(), 0);
    QTRY_VERIFY(!m_notes->worker()->isRunning());
    QCOMPARE(m_fake->texts(12), QStringList{QStringLiteral("第一条（改）")});
    MyNotesObj stored;
    QVERIFY(m_notes->store().noteById(stored, first.id));
    // Ids from the fake start at 501, so a larger number than 500 shows that the service's id has
    // replaced the "0" of the unsent note.
    QVERIFY(stored.notesId.toInt() > 500);
    QCOMPARE(localTexts("12"), QStringList{QStringLiteral("第一条（改）")});

    // A second installation of the same pupil sees the note once, with the same id.
    QVERIFY(sync("12"));
    QCOMPARE(localTexts("12"), QStringList{QStringLiteral("第一条（改）")});
}

void TestNotesFatory::lateAddReplyMakesNoTwin()
{
    // With a cap of 300 ms and a reply delayed by 1500 ms, the client gives up long before the
    // answer, although the service stored the note at once.
    MTimeouts::setCap(300);
    m_fake->addDelayMs = 1500;   // the service keeps the note; its reply comes too late
    QVERIFY(m_notes->addNote(textNote("12", QStringLiteral("慢"), "2026-02-01 08:00:00")));
    QVERIFY(pass());
    // Adding the note and the pass each queue a commit; when the worker starts late both run in
    // this pass, and the second already finds the note in the service's list.
    QVERIFY(tasks() <= 1);
    m_fake->addDelayMs = 0;
    MTimeouts::setCap(3000);   // the list is answered in time again, also on a loaded machine
    QVERIFY(pass());
    QCOMPARE(tasks(), 0);
    // The proof that the client took over the note it found in the list: a second add would have
    // made this 2, with two equal texts on the service.
    QCOMPARE(m_fake->adds, 1);
    QCOMPARE(m_fake->texts(12), QStringList{QStringLiteral("慢")});
    QList<MyNotesObj> list;
    m_notes->getAppNotesList(list, "12", "0");
    QCOMPARE(list.size(), 1);
    // Only one add drew an id, so nextId is still the id of that note.
    QCOMPARE(list.first().notesId, QString::number(m_fake->nextId));
}

void TestNotesFatory::voiceUploadFailingOnce()
{
    // The note needs a real file to upload: 4 bytes of "RIFF" followed by 2000 filler bytes.
    QVERIFY(m_dir->writeFile("rec/v.wav", QByteArray("RIFF") + QByteArray(2000, 'w')));
    m_fake->refuseUploads = 1;
    MyNotesObj voice = textNote("12", QStringLiteral("录音"), "2026-02-01 08:00:00");
    voice.type = "3";
    voice.length = "4";
    voice.path = m_dir->filePath("rec/v.wav");
    QVERIFY(m_notes->addNote(voice));
    QVERIFY(pass());
    // The sound goes up before the note does, so a refused upload must hold the note back as well.
    QCOMPARE(m_fake->adds, 0);
    QVERIFY(pass());
    QCOMPARE(m_fake->uploads, 1);
    QCOMPARE(m_fake->adds, 1);
    QCOMPARE(tasks(), 0);
    QList<MyNotesObj> list;
    m_notes->getAppNotesList(list, "12", "0");
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().playUrl, m_loop->baseUrl() + "/files/v1.wav");
    // The md5 from the upload reply is kept in iconUrl. The path must go on naming the recording
    // on this device and not be replaced by the address on the service.
    QCOMPARE(list.first().iconUrl, QString("0123456789abcdef0123456789abcdef"));
    QCOMPARE(list.first().path, m_dir->filePath("rec/v.wav"));
    QMutexLocker lock(&m_fake->mutex);
    QCOMPARE(m_fake->notes.first().value("url").toString(), m_loop->baseUrl() + "/files/v1.wav");
    QCOMPARE(m_fake->notes.first().value("play_time").toString(), QString("4"));
}

void TestNotesFatory::changedOnBothSides_data()
{
    QTest::addColumn<QString>("serviceTime");
    QTest::addColumn<QString>("result");   // the text on both sides at the end

    // The local edit is always dated 2026-02-02. The rows put the service's change one day after
    // it, one day before it and at the same second.
    QTest::newRow("service later") << "2026-02-03 08:00:00" << "service";
    QTest::newRow("local later") << "2026-02-01 08:00:00" << "local";
    QTest::newRow("same time keeps local") << "2026-02-02 08:00:00" << "local";
}

void TestNotesFatory::changedOnBothSides()
{
    QFETCH(QString, serviceTime);
    QFETCH(QString, result);
    // Both sides first get the same note 700 through a sync, so what follows are two changes to
    // one note and not two separate notes.
    m_fake->add(12, "original", "2026-01-01 08:00:00", 700);
    QVERIFY(sync("12"));
    QList<MyNotesObj> list;
    m_notes->getAppNotesList(list, "12", "0");
    QCOMPARE(list.size(), 1);
    MyNotesObj mine = list.first();
    mine.content = "local";
    mine.modifiedDT = "2026-02-02 08:00:00";
    QVERIFY(m_notes->modifyNote(mine));   // queued, not sent yet
    {
        // The lock is confined to this block: the service's handlers need it, and the sync that
        // follows would get no list while it is held.
        QMutexLocker lock(&m_fake->mutex);
        m_fake->find(700)->insert("description", "service");
        m_fake->find(700)->insert("modified", serviceTime);
    }
    // The sync settles which text wins on this device, then the pass sends what is still queued.
    // With equal times the local text is kept, and the service takes it because it refuses only
    // older changes.
    QVERIFY(sync("12"));
    QVERIFY(pass());
    QCOMPARE(localTexts("12"), QStringList{result});
    QCOMPARE(m_fake->texts(12), QStringList{result});
    QCOMPARE(tasks(), 0);
}

void TestNotesFatory::unsentDeleteDuringSync()
{
    m_fake->add(12, "keep", "2026-01-01 08:00:00", 701);
    m_fake->add(12, "gone", "2026-01-01 08:00:00", 702);
    QVERIFY(sync("12"));
    MyNotesObj gone;
    // The service knows the note as 702, while deleteNote() wants the local id, so the note is
    // looked up first.
    QVERIFY(m_notes->store().noteByNotesId(gone, "702"));
    QVERIFY(m_notes->deleteNote(gone.id));
    QVERIFY(sync("12"));   // the service still lists it
    QCOMPARE(localTexts("12"), QStringList{"keep"});
    QVERIFY(pass());
    QCOMPARE(m_fake->texts(12), QStringList{"keep"});
    QCOMPARE(tasks(), 0);
}

void TestNotesFatory::cutListDeletesNothing()
{
    // Sixty notes at 50 to a page make one full page and a second one with ten, so there is a
    // second page to fail.
    for (int i = 0; i < 60; ++i)
        m_fake->add(12, QString("n%1").arg(i, 2, 10, QChar('0')), "2026-01-01 08:00:00");
    // Two notes that the service does not list, for opposite reasons: "stale" has a service id and
    // counts as deleted elsewhere once a complete list lacks it; "unsent" still has the id "0" and
    // must survive any list.
    MyNotesObj stale = textNote("12", "stale", "2026-01-01 08:00:00");
    stale.notesId = "9999";
    QVERIFY(m_notes->store().insertNote(stale));
    MyNotesObj unsent = textNote("12", "unsent", "2026-01-01 08:00:00");
    QVERIFY(m_notes->store().insertNote(unsent));

    m_fake->failSecondPage = true;
    QVERIFY(sync("12"));
    QCOMPARE(localTexts("12").size(), 50 + 2);   // the first page, and nothing deleted

    m_fake->failSecondPage = false;
    QVERIFY(sync("12"));
    const QStringList texts = localTexts("12");
    // The complete list brings all 60 notes. Of the two local extras only the unsent one is left,
    // since now the absence of 9999 means something.
    QCOMPARE(texts.size(), 60 + 1);
    QVERIFY(!texts.contains("stale"));
    QVERIFY(texts.contains("unsent"));
}

void TestNotesFatory::twoItemsInOneMerge()
{
    m_fake->add(12, "a12", "2026-01-01 08:00:00");
    m_fake->add(13, "a13", "2026-01-01 08:00:00");
    // Each item gets a note with a service id that its list will not contain, so a merge that
    // handled only one of the two items would leave a stale text behind.
    for (const auto &p : {qMakePair(QString("12"), QString("7771")), qMakePair(QString("13"), QString("7772"))}) {
        MyNotesObj stale = textNote(p.first, "stale" + p.first, "2026-01-01 08:00:00");
        stale.notesId = p.second;
        QVERIFY(m_notes->store().insertNote(stale));
    }
    // Both fetches end before the merge runs.
    disconnect(m_notes->worker(), &MNotesThread::syncData_signals, m_notes, &MNotesFatory::delaySync_slots);
    // The worker is called directly, one item after the other. With the connection cut, both
    // results stay collected until the test starts the merge itself.
    for (const QString &parent : {QString("12"), QString("13")}) {
        m_notes->worker()->syncNotes(parent, "-1", false);
        QVERIFY(QTest::qWaitFor([this] { return !m_notes->worker()->isRunning(); }, 10000));
    }
    QSignalSpy done(m_notes, &MNotesFatory::syncFinish_signals);
    m_notes->compareSyncData_slots();
    // One merge sends one signal for both items, and its second argument says that something
    // changed.
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first().at(1).toBool(), true);
    QCOMPARE(localTexts("12"), QStringList{"a12"});
    QCOMPARE(localTexts("13"), QStringList{"a13"});
}

void TestNotesFatory::signalsOfEmptyMerges()
{
    // Both signals write to one list, so their order is checked along with their arguments.
    // Booleans come out as 0 and 1.
    QStringList order;
    connect(m_notes, &MNotesFatory::syncAppsFinish_signals, this, [&order](bool check, bool changed) {
        order << QString("apps %1 %2").arg(check).arg(changed);
    });
    connect(m_notes, &MNotesFatory::syncFinish_signals, this, [&order](const QString &id, bool changed) {
        order << QString("notes %1 %2").arg(id).arg(changed);
    });
    QVERIFY(sync("12"));   // the service has no notes for the item
    // A merge that brings nothing still sends both signals, the one for the items first. The id
    // reported is "0", not the item 12 that was asked for, so a listener cannot tell the item from
    // it.
    QCOMPARE(order, (QStringList{"apps 0 0", "notes 0 0"}));

    order.clear();
    m_notes->syncNotesApps(1, 10);   // both item lists empty: only the page marker comes back
    QVERIFY(QTest::qWaitFor([&order] { return order.size() == 2; }, 10000));
    QCOMPARE(order, (QStringList{"apps 1 0", "notes 0 0"}));
}

void TestNotesFatory::releaseWhileBusy()
{
    // A list request that never ends: the screen closes meanwhile.
    Reply hang;
    hang.hang = true;
    m_loop->route("GET", "/account/users/notes/cloud/zh_CN/99/.*", hang);
    // The cap is far above the 5 seconds allowed at the end, so the request cannot run out by
    // itself in that time: release() has to bring it to an end.
    MTimeouts::setCap(60000);
    m_notes->requestSync("99", "-1", false);
    QVERIFY(m_notes->checkModifiedFromServer_slots());
    // Waits until the request has reached the service, so that the worker is really busy when the
    // manager is released.
    QTRY_COMPARE(m_loop->requestsTo("/account/.*/99/.*").size(), 1);
    // A QPointer becomes null when its object is deleted. It shows here that the manager outlives
    // the call to release() and is deleted later without further help.
    QPointer<MNotesFatory> gone(m_notes);
    // Stands for the closing screen. release() has to detach the manager from it, or the manager
    // would be deleted together with its parent while the worker still runs.
    QObject owner;
    m_notes->setParent(&owner);
    MNotesFatory::release(m_notes);   // returns at once
    QVERIFY(gone);
    QCOMPARE(m_notes->parent(), nullptr);
    m_notes = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(!gone, 5000);
}

void TestNotesFatory::killedWhileWaiting_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("while the service holds the add reply") << "add";
    QTest::newRow("during a media download") << "download";
}

void TestNotesFatory::killedWhileWaiting()
{
    QFETCH(QString, mode);
    // The child is this program run again, on the same working folder and services.
    delete m_notes;
    m_notes = nullptr;
    MDatabaseManager::releaseConnection();
    const QByteArray media(40000, 'm');
    LoopbackService::Reply stalled;
    stalled.hang = true;
    m_loop->route("GET", "/media/clip\\.mp4", stalled);
    // Set for both rows. In the "download" row the child queues no add, so there it has no effect.
    m_fake->holdAddReply = true;

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARVEL_NOTES_CHILD", mode);
    env.insert("TARVEL_NOTES_MEDIA", m_loop->baseUrl() + "/media/clip.mp4");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForStarted());
    const QString waitedFor = mode == "add" ? "/account/.*" : "/media/clip\\.mp4";
    // The kill must hit while the child waits for an answer, so the parent first sees the request
    // arrive. The limit is generous because the child has to start up first.
    QVERIFY(QTest::qWaitFor([&] { return !m_loop->requestsTo(waitedFor).isEmpty(); }, 20000));
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(10000));

    // A fresh manager on the same folder, the service answering again.
    m_fake->holdAddReply = false;
    m_loop->route("GET", "/media/clip\\.mp4", LoopbackService::Reply::text(media));
    m_notes = new MNotesFatory;
    m_notes->setUserInfo("1001", "zh_CN", m_dir->filePath("myNotes/"));
    const QString file = m_dir->filePath("myNotes/") + urlToFileName(m_loop->baseUrl() + "/media/clip.mp4");
    QVERIFY(!QFile::exists(file));   // never a cut file under the media's name
    // In the "add" row the note is on the service but has no id here. The sync and the pass must
    // join the two copies instead of sending the note again.
    QVERIFY(sync("12"));
    QVERIFY(pass());
    QCOMPARE(tasks(), 0);
    QList<MyNotesObj> list;
    m_notes->getAppNotesList(list, "12", "0");
    QCOMPARE(list.size(), 1);
    QVERIFY(list.first().notesId.toInt() > 0);
    QMutexLocker lock(&m_fake->mutex);
    if (mode == "add") {
        QCOMPARE(m_fake->notes.size(), 1);
        QCOMPARE(m_fake->adds, 1);
        QCOMPARE(list.first().notesId, QString::number(m_fake->notes.first().value("id").toInt()));
    } else {
        // The fake never held note 700, so there is nothing to compare on the service; the local
        // note must keep its id all the same.
        QCOMPARE(list.first().notesId, QString("700"));
        // The download runs on after the pass: the note names its file once the file is whole.
        lock.unlock();
        // The notes are listed again on every try, because the path is filled in only after the
        // download. On an empty list value(0) gives a blank note, so the comparison fails and is
        // tried again.
        QTRY_COMPARE([&] {
            QList<MyNotesObj> now;
            m_notes->getAppNotesList(now, "12", "0");
            return now.value(0).path;
        }(), file);
        // readFile() takes a path relative to the work folder, so the folder's name and the slash
        // after it are cut off.
        QCOMPARE(m_dir->readFile(file.mid(m_dir->path().size() + 1)), media);
    }
}

void TestNotesFatory::listEntriesWithoutUsableId_data()
{
    QTest::addColumn<QByteArray>("data");          // the "data" of the item's notes list
    QTest::addColumn<QStringList>("afterwards");   // the item's local notes after the sync

    const QStringList mine{QStringLiteral("已同步"), QStringLiteral("未发送")};
    // The id is put into the text as it stands, so a row can pass a number, a quoted string or
    // something that does not fit an integer.
    auto entry = [](const QByteArray &id) {
        return "{\"id\":" + id + ",\"product_id\":12,\"app_id\":0,\"n_type\":\"1\",\"description\":\"远端\","
               "\"created\":\"2026-01-01 08:00:00\",\"modified\":\"2026-01-01 08:00:00\"}";
    };
    QTest::newRow("id that is no number") << "[" + entry("\"x1\"") + "]" << mine;
    // Twenty digits: the value lies above 18446744073709551615, the largest that 64 bits can hold,
    // so a conversion fails and must not end up as some other id.
    QTest::newRow("id past 64 bits") << "[" + entry("\"99999999999999999999\"") + "]" << mine;
    QTest::newRow("id 00") << "[" + entry("\"00\"") + "]" << mine;
    QTest::newRow("negative id") << "[" + entry("-3") + "]" << mine;
    QTest::newRow("entries that are no notes") << QByteArray(R"([{"foo":1},7,"x"])") << mine;
    // The usable entry is still taken in. Note 700 is not in this list either, yet it stays: a
    // list with an unreadable entry is not proof that a note was deleted.
    QTest::newRow("a note beside an entry without id")
        << "[" + entry("701") + "," + entry("\"x1\"") + "]" << (mine + QStringList{QStringLiteral("远端")});
}

void TestNotesFatory::listEntriesWithoutUsableId()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, afterwards);
    // A note the service has (with a change queued) and a note written offline (its "add"
    // queued); the service refuses both for now, so both stay queued.
    m_fake->refuseAdds = 1000;
    MyNotesObj synced = textNote("12", QStringLiteral("已同步"), "2026-01-01 08:00:00");
    synced.notesId = "700";
    qint64 syncedId = 0;
    // The notes go straight into the store, without the manager's own addNote(), so the test
    // decides when the queue is worked on. The task row refers to the local id that the insertion
    // returned.
    QVERIFY(m_notes->store().insertNote(synced, &syncedId));
    QVERIFY(m_notes->store().addTaskRow("modified", QString::number(syncedId)));
    QVERIFY(m_notes->store().insertNoteWithTask(textNote("12", QStringLiteral("未发送"), "2026-01-02 08:00:00")));
    // Covers only this item's first page; other requests still reach the routes that install() set
    // up.
    m_loop->route("GET", "/account/users/notes/cloud/zh_CN/12/page:1/limit:50\\.json",
                  Reply::json("{\"statusText\":\"OK\",\"data\":" + data + "}"));

    QVERIFY(sync("12"));
    // Counted before the notes are listed: listing them hands the queued changes to the worker.
    QCOMPARE(tasks(), 2);
    QStringList expected = afterwards;
    expected.sort();
    QCOMPARE(localTexts("12"), expected);
}

void TestNotesFatory::addReplyWithoutUsableId_data()
{
    // All rows claim success through their status text, but none carries a number above 0 that
    // could serve as the note's id.
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("id that is no number") << QByteArray(R"({"statusText":"OK","id":"abc"})");
    QTest::newRow("id past 64 bits") << QByteArray(R"({"statusText":"OK","id":"99999999999999999999"})");
    QTest::newRow("negative id") << QByteArray(R"({"statusText":"OK","id":-3})");
    QTest::newRow("id 0") << QByteArray(R"({"statusText":"OK","id":0})");
    QTest::newRow("no id") << QByteArray(R"({"statusText":"OK"})");
}

void TestNotesFatory::addReplyWithoutUsableId()
{
    QFETCH(QByteArray, reply);
    // Takes the add away from the fake, so these replies store no note and leave its counter at 0.
    // The 1 at the end therefore comes from the proper add alone.
    m_loop->route("POST", "/account/users/notes/cloud/zh_CN/12\\.json", Reply::json(reply));
    QVERIFY(m_notes->store().insertNoteWithTask(textNote("12", QStringLiteral("待发送"), "2026-02-01 08:00:00")));
    QVERIFY(pass());
    QCOMPARE(tasks(), 1);   // not taken for sent
    QList<MyNotesObj> list;
    m_notes->getAppNotesList(list, "12", "0");
    QCOMPARE(list.size(), 1);
    // The "0" must stay: an unusable id taken over here would make the note look as if the service
    // had it, and its later changes would go to no existing note.
    QCOMPARE(list.first().notesId, QString("0"));

    m_fake->install(*m_loop);   // the service answers properly again
    QVERIFY(pass());
    QCOMPARE(tasks(), 0);
    QCOMPARE(m_fake->adds, 1);
    list.clear();
    m_notes->getAppNotesList(list, "12", "0");
    QCOMPARE(list.value(0).notesId, QString::number(m_fake->nextId));
}

void TestNotesFatory::uploadReplyWithoutUrl_data()
{
    // Replies that report success but give no address. The url of one blank is there because it is
    // not empty as a string, yet it is no more use than a missing one.
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("no data") << QByteArray(R"({"statusText":"OK"})");
    QTest::newRow("md5 alone") << QByteArray(R"({"statusText":"OK","data":{"md5":"0123"}})");
    QTest::newRow("empty url") << QByteArray(R"({"statusText":"OK","data":{"url":" ","md5":"0123"}})");
    QTest::newRow("data a list") << QByteArray(R"({"statusText":"OK","data":[]})");
}

void TestNotesFatory::uploadReplyWithoutUrl()
{
    QFETCH(QByteArray, reply);
    QVERIFY(m_dir->writeFile("rec/v.wav", QByteArray("RIFF") + QByteArray(2000, 'w')));
    m_loop->route("POST", "/qa/online/uploadfile\\.json", Reply::json(reply));
    MyNotesObj voice = textNote("12", QStringLiteral("录音"), "2026-02-01 08:00:00");
    voice.type = "3";
    voice.length = "4";
    voice.path = m_dir->filePath("rec/v.wav");
    QVERIFY(m_notes->store().insertNoteWithTask(voice));
    QVERIFY(pass());
    QCOMPARE(m_fake->adds, 0);   // a voice note without its sound is not sent
    QCOMPARE(tasks(), 1);

    m_fake->install(*m_loop);
    QVERIFY(pass());
    QCOMPARE(m_fake->adds, 1);
    QCOMPARE(tasks(), 0);
    QMutexLocker lock(&m_fake->mutex);
    // It is v1 because the faulty replies went past the fake's handler and did not raise its
    // upload counter.
    QCOMPARE(m_fake->notes.first().value("url").toString(), m_loop->baseUrl() + "/files/v1.wav");
}

// A notes list page of 50 entries: with ids from first on, or (first 0) entries that are no
// notes, each with a text of its own.
static QByteArray fullPage(int first, int page)
{
    QJsonArray data;
    for (int i = 0; i < 50; ++i) {
        QJsonObject n{{"product_id", 12}, {"app_id", 0}, {"n_type", "1"},
                      {"description", QString("p%1-%2").arg(page).arg(i)},
                      {"created", "2026-01-01 08:00:00"}, {"modified", "2026-01-01 08:00:00"}};
        // Ids run from first to first + 49, so fullPage(1, 1) holds 1 to 50. Without an id the
        // entries cannot be stored, which keeps the 200-page row from filling the database.
        if (first > 0)
            n.insert("id", first + i);
        data.append(n);
    }
    return QJsonDocument(QJsonObject{{"statusText", "OK"}, {"data", data}}).toJson(QJsonDocument::Compact);
}

void TestNotesFatory::listThatNeverEnds_data()
{
    QTest::addColumn<bool>("samePage");   // else a new page for every number
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("notes");       // the item's local notes afterwards

    // The second answer equals the first, so the client stops after 2 requests and keeps those 50
    // notes beside the local one.
    QTest::newRow("the same full page for every number") << true << 2 << 50 + 1;
    // Every page differs, so only a limit of 200 pages ends the fetch. Its entries have no id,
    // which leaves just the local note.
    QTest::newRow("a new full page for every number") << false << 200 << 1;
}

void TestNotesFatory::listThatNeverEnds()
{
    QFETCH(bool, samePage);
    QFETCH(int, requests);
    QFETCH(int, notes);
    MyNotesObj synced = textNote("12", QStringLiteral("本地"), "2026-01-01 08:00:00");
    // A service id that no page contains: if the list were taken for complete, this note would be
    // removed as deleted elsewhere.
    synced.notesId = "9999";
    QVERIFY(m_notes->store().insertNote(synced));
    m_loop->route("GET", "/account/users/notes/cloud/zh_CN/12/page:\\d+/limit:50\\.json", [samePage](const Request &req) {
        const int page = QRegularExpression("page:(\\d+)").match(req.path).captured(1).toInt();
        // The page number goes into the texts of the entries ("p3-0", "p4-0"), which is what makes
        // each page of the second row different from the one before.
        return Reply::json(samePage ? fullPage(1, 1) : fullPage(0, page));
    });
    QVERIFY(sync("12"));
    QCOMPARE(m_loop->requestsTo("/account/.*/12/page:.*").size(), requests);
    // An endless list is no complete list: the local note it lacks stays.
    QCOMPARE(localTexts("12").size(), notes);
    QVERIFY(localTexts("12").contains(QStringLiteral("本地")));
}

void TestNotesFatory::noResendAfterListThatRepeats()
{
    // An attempt of the add was made before (its answer never came), so the service's list is
    // looked through before the note goes again; the service answers every page with the same
    // 50 notes. Such a list may hold the note further on: it is not sent again, the task waits.
    m_loop->route("GET", "/account/users/notes/cloud/zh_CN/12/page:\\d+/limit:50\\.json", Reply::json(fullPage(1, 1)));
    QVERIFY(m_notes->store().insertNoteWithTask(textNote("12", QStringLiteral("再发"), "2026-02-01 08:00:00")));
    // The earlier attempt is staged in the store: the waiting task is fetched and its count of
    // tries raised, without any request having been made.
    NotesTaskObj task;
    QVERIFY(m_notes->store().nextTask(task));
    QVERIFY(m_notes->store().addTimes(task.id, 2));
    QVERIFY(pass());
    // Page 2 repeats page 1, and that is enough to give up the search. No add follows, because the
    // note might already be on the service.
    QCOMPARE(m_loop->requestsTo("/account/.*/12/page:.*").size(), 2);
    QCOMPARE(m_fake->adds, 0);
    QCOMPARE(tasks(), 1);
}

void TestNotesFatory::deleteAlreadyCarriedOut_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("listed");   // the service still lists the note
    QTest::addColumn<int>("tasksLeft");

    // The refusal alone does not say whether the note is gone; the client has to look at the
    // service's list. That is why the same kind of error ends the task in one row and keeps it in
    // another.
    QTest::newRow("refused, the note gone")
        << QByteArray(R"({"statusText":"ERROR","message":"笔记不存在"})") << 200 << false << 0;
    QTest::newRow("404, the note gone") << QByteArray("<html>not found</html>") << 404 << false << 0;
    QTest::newRow("refused, the note still listed") << QByteArray(R"({"statusText":"ERROR"})") << 200 << true << 1;
}

void TestNotesFatory::deleteAlreadyCarriedOut()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    QFETCH(bool, listed);
    QFETCH(int, tasksLeft);
    if (listed)
        m_fake->add(12, "still", "2026-01-01 08:00:00", 700);
    // Replaces only the DELETE for note 700. The list still comes from the fake, which holds the
    // note just when the row says so.
    m_loop->route("DELETE", "/account/users/notes/cloud/zh_CN/12/700\\.json", Reply::text(reply, status));
    MyNotesObj synced = textNote("12", "still", "2026-01-01 08:00:00");
    synced.notesId = "700";
    qint64 id = 0;
    QVERIFY(m_notes->store().insertNote(synced, &id));
    QVERIFY(m_notes->deleteNote(QString::number(id)));
    QVERIFY(pass());
    QVERIFY(pass());
    QCOMPARE(tasks(), tasksLeft);
    // The note disappears here as soon as the pupil deletes it, even in the row where the service
    // goes on refusing.
    QVERIFY(localTexts("12").isEmpty());
}

void TestNotesFatory::killedBetweenTwoWrites_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("editing a note") << "modify";
    QTest::newRow("deleting a note") << "delete";
}

void TestNotesFatory::killedBetweenTwoWrites()
{
    QFETCH(QString, mode);
    // The child looks up note 700 in the store and gives up with code 3 if it is missing, so it
    // has to be there before the child starts.
    m_fake->add(12, "original", "2026-01-01 08:00:00", 700);
    QVERIFY(sync("12"));
    delete m_notes;
    m_notes = nullptr;
    MDatabaseManager::releaseConnection();

    // The child changes the note and is killed inside the second of the change's writes.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARVEL_NOTES_CHILD", mode);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(20000));
    // Death by a signal is reported as CrashExit. If the child returned one of its codes 3, 4 or
    // 5, the exit would count as normal and the test would fail here instead of passing without a
    // kill.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    m_notes = new MNotesFatory;
    m_notes->setUserInfo("1001", "zh_CN", m_dir->filePath("myNotes/"));
    // A new text stored without its task would never be sent, and the two sides would differ for
    // good. So both writes must have taken effect or neither.
    QVERIFY(pass());
    // Whatever the kill cut, this device and the service agree, and nothing waits.
    QCOMPARE(localTexts("12"), m_fake->texts(12));
    QCOMPARE(tasks(), 0);
}

void TestNotesFatory::offlineNoteSentWhenServiceReturns_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("the item's notes listed") << "list";
    QTest::newRow("one inner item's notes opened") << "open";
    QTest::newRow("the items with notes shown") << "group";
    QTest::newRow("the next start") << "start";
    QTest::newRow("the waits while changes are queued") << "timer";
}

void TestNotesFatory::offlineNoteSentWhenServiceReturns()
{
    QFETCH(QString, trigger);
    // Waits of 100 to 400 ms keep the test short. They are set before the service goes away, so
    // they already apply to the first failed attempt.
    if (trigger == "timer")
        MNotesFatory::setRetryWaits(100, 400);
    const int port = m_loop->port();
    m_loop->stop();
    QVERIFY(m_notes->addNote(textNote("12", QStringLiteral("离线写的"), "2026-02-01 08:00:00")));
    QVERIFY(pass());
    QCOMPARE(tasks(), 1);
    if (trigger == "timer") {
        // While the service stays away the waits grow, up to the longest.
        QTRY_COMPARE(m_notes->retryWait(), 400);
    }
    QVERIFY(m_loop->start(port));

    // No change of any note follows: the pupil only looks again, or the client waits.
    QList<MyNotesObj> list;
    if (trigger == "list") {
        m_notes->getNotesList(list, "12", QString());
    } else if (trigger == "open") {
        m_notes->getAppNotesList(list, "12", "0");
    } else if (trigger == "group") {
        m_notes->getNotesGroupByApp(list, "12");
    } else if (trigger == "start") {
        // The same closing order as in cleanup(), so the new manager knows of the waiting note
        // only from the database.
        m_notes->watiClose();
        QTRY_VERIFY(!m_notes->worker()->isRunning());
        delete m_notes;
        MDatabaseManager::releaseConnection();
        m_notes = new MNotesFatory;
        m_notes->setUserInfo("1001", "zh_CN", m_dir->filePath("myNotes/"));
    }
    // There is no pass() after the service returns: the trigger of the row alone must get the note
    // sent.
    QTRY_COMPARE(tasks(), 0);
    QCOMPARE(m_fake->texts(12), QStringList{QStringLiteral("离线写的")});
}

void TestNotesFatory::mediaIsOwnerOnly_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a note's media downloaded") << "media";
    QTest::newRow("a picture downloaded") << "picture";
    QTest::newRow("left by an earlier version") << "earlier";
}

void TestNotesFatory::mediaIsOwnerOnly()
{
    QFETCH(QString, how);
    const QFile::Permissions folderOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions fileOnly = QFile::ReadOwner | QFile::WriteOwner;
    // The bits that nobody but the owner should get. They serve both to loosen the old files and
    // to mask the result.
    const QFile::Permissions everyone = QFile::ReadOther | QFile::ReadGroup | QFile::ExeOther | QFile::ExeGroup;
    const QString dir = m_dir->filePath("myNotes/");
    QString file;
    if (how == "media") {
        // The name is not plain ASCII, so the row also checks that such an address is requested
        // and stored under a usable file name.
        m_loop->route("GET", "/media/声音\\.mp3", Reply::text(QByteArray(3000, 's')));
        MyNotesObj voice = textNote("12", QStringLiteral("声音"), "2026-02-01 08:00:00");
        voice.notesId = "700";
        voice.type = "2";
        voice.playUrl = m_loop->baseUrl() + QStringLiteral("/media/声音.mp3");
        qint64 id = 0;
        QVERIFY(m_notes->store().insertNote(voice, &id));
        // The path is known before the download is done, so the test waits further down until the
        // file exists.
        file = m_notes->getNoteFile(QString::number(id));
    } else if (how == "picture") {
        // A small picture is encoded in memory, so that the service returns real PNG data.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(4, 4, QImage::Format_RGB32).save(&buffer, "PNG");
        m_loop->route("GET", "/pics/a\\.png", Reply::text(png));
        file = m_notes->getIconPath(m_loop->baseUrl() + "/pics/a.png");
    } else {
        // A new run finds the folder and a recording as an earlier version left them.
        delete m_notes;
        m_notes = nullptr;
        MDatabaseManager::releaseConnection();
        QVERIFY(QDir().mkpath(dir));
        // The folder and the recording are opened to others while no manager exists; setting the
        // user on the new one has to tighten both.
        QFile::setPermissions(dir, folderOnly | everyone);
        file = dir + "record_1.wav";
        QVERIFY(m_dir->writeFile("myNotes/record_1.wav", "RIFF"));
        QFile::setPermissions(file, fileOnly | QFile::ReadGroup | QFile::ReadOther);
        m_notes = new MNotesFatory;
        m_notes->setUserInfo("1001", "zh_CN", dir);
    }
    QVERIFY(!file.isEmpty());
    QTRY_VERIFY(QFileInfo::exists(file));
    QTRY_VERIFY(!m_notes->worker()->isRunning());
    // On Unix Qt also reports the bits of the current user, which repeat those of the owner. The
    // mask leaves them out, so the comparison covers just the owner's bits and those that must be
    // gone.
    QCOMPARE(QFileInfo(QDir::cleanPath(dir)).permissions() & (folderOnly | everyone), folderOnly);
    QCOMPARE(QFileInfo(file).permissions() & (fileOnly | everyone), fileOnly);
}

void TestNotesFatory::changeOfNoteGoneFromService_data()
{
    QTest::addColumn<bool>("deletedHere");   // else on another device
    QTest::newRow("an edit refused, then the note's delete went through") << true;
    QTest::newRow("an edit of a note deleted on another device") << false;
}

void TestNotesFatory::changeOfNoteGoneFromService()
{
    QFETCH(bool, deletedHere);
    // In the other row the fake has no note 700 at all, so its normal handler refuses the edit.
    // Either way the client gets an error for a change that can no longer be made.
    if (deletedHere) {
        m_fake->add(12, "original", "2026-01-01 08:00:00", 700);
        // The service turns the edit down this time (busy), and takes the delete.
        m_loop->route("POST", "/account/users/notes/cloud/zh_CN/12/700\\.json",
                      Reply::json(R"({"statusText":"ERROR","message":"busy"})"));
    }
    MyNotesObj note = textNote("12", "original", "2026-01-01 08:00:00");
    note.notesId = "700";
    qint64 id = 0;
    QVERIFY(m_notes->store().insertNote(note, &id));
    note.id = QString::number(id);
    note.content = QStringLiteral("改过");
    note.modifiedDT = "2026-02-01 08:00:00";
    QVERIFY(m_notes->modifyNote(note));
    if (deletedHere)
        QVERIFY(m_notes->deleteNote(note.id));
    QVERIFY(pass());
    QVERIFY(pass());
    QCOMPARE(tasks(), 0);   // nothing is tried for ever
    // The edit must not bring the note back either, for instance by being sent as a new note.
    QVERIFY(m_fake->texts(12).isEmpty());
}

void TestNotesFatory::twoScreensSendOnce()
{
    // My Notes and the notes panel each have a manager; both send what waits when they list.
    m_fake->add(12, "original", "2026-01-01 08:00:00", 700);
    QVERIFY(sync("12"));
    // The replaced route does not touch the fake; it only counts how often the edit arrives.
    QAtomicInt changes;
    m_loop->route("POST", "/account/users/notes/cloud/zh_CN/12/700\\.json", [&changes](const Request &) {
        changes.ref();
        // The 300 ms hold the first request open long enough for the second manager to find the
        // same task still queued.
        return json({{"statusText", "OK"}}, 300);
    });
    MyNotesObj note;
    QVERIFY(m_notes->store().noteByNotesId(note, "700"));
    note.content = QStringLiteral("改过");
    note.modifiedDT = "2026-02-01 08:00:00";
    // Written straight to the store, so neither manager is told of it. One finds the task when its
    // user is set, the other when its notes are listed.
    QVERIFY(m_notes->store().updateNoteWithTask(note));
    MNotesFatory other;
    other.setUserInfo("1001", "zh_CN", m_dir->filePath("myNotes/"));   // sends at start-up
    QList<MyNotesObj> list;
    m_notes->getNotesList(list, "12", QString());
    QTRY_COMPARE(tasks(), 0);
    QTRY_VERIFY(!m_notes->worker()->isRunning() && !other.worker()->isRunning());
    QCOMPARE(changes.loadAcquire(), 1);
    // This manager lives on the stack, so its worker must have stopped before the test returns and
    // destroys it.
    other.watiClose();
    QTRY_VERIFY(!other.worker()->isRunning());
}

// Kills the program from inside the statement that runs it (the child's second write).
static void haltHere(sqlite3_context *, int, sqlite3_value **)
{
    ::raise(SIGKILL);
}

// The child run: stores a note (or a note whose media is missing), starts sending and waits
// until it is killed.
static int childRun(int argc, char *argv[], const QByteArray &mode)
{
    // Does by hand what init() does for a test, but on the services file and folder that the
    // parent has prepared. The folder is reached through the current directory, which a QProcess
    // child inherits from its parent.
    QCoreApplication app(argc, argv);
    MServiceConfig::reload();
    MNotesThread::setPauseFactor(0);
    MNotesFatory notes;
    notes.setUserInfo("1001", "zh_CN", QDir::currentPath() + "/myNotes/");
    if (mode == "modify" || mode == "delete") {
        MyNotesObj note;
        if (!notes.store().noteByNotesId(note, "700"))
            return 3;
        QSqlDatabase db = notes.store().database();
        // The driver's handle is a QVariant that holds an sqlite3 pointer; data() points at that
        // pointer, hence the cast and the dereference. The function is then known to this
        // connection only, the one the store writes through.
        auto *handle = *static_cast<sqlite3 **>(db.driver()->handle().data());
        sqlite3_create_function(handle, "halt", 0, SQLITE_UTF8, nullptr, haltHere, nullptr, nullptr);
        QSqlQuery q(db);
        // An edit writes the note first and its task second; a delete queues its task first and
        // removes the note second. BEFORE stops the second write while the first has already run.
        // TEMP triggers end with the connection, so the parent's manager never meets them.
        const bool armed = mode == "modify"
            ? q.exec("CREATE TEMP TRIGGER halt_second BEFORE INSERT ON main.myNotesTask BEGIN SELECT halt(); END")
            : q.exec("CREATE TEMP TRIGGER halt_second BEFORE DELETE ON main.myNotes BEGIN SELECT halt(); END");
        if (!armed)
            return 4;
        if (mode == "modify") {
            note.content = QStringLiteral("改过");
            note.modifiedDT = "2026-03-01 08:00:00";
            notes.modifyNote(note);
        } else {
            notes.deleteNote(note.id);
        }
        return 5;   // not reached: the second write kills the program
    }
    if (mode == "add") {
        // The note is stored and queued here, and the held reply keeps the child waiting until the
        // parent kills it.
        notes.addNote(textNote("12", QStringLiteral("被打断的笔记"), "2026-03-01 08:00:00"));
    } else {
        MyNotesObj video = textNote("12", QStringLiteral("视频"), "2026-03-01 08:00:00");
        // With a service id and no task the note is not sent, so the stalled download is what the
        // child waits for.
        video.notesId = "700";
        video.type = "0";
        video.playUrl = qEnvironmentVariable("TARVEL_NOTES_MEDIA");
        qint64 id = 0;
        notes.store().insertNote(video, &id);
        notes.getNoteFile(QString::number(id));
    }
    notes.checkModefiedFromLocal_slots();
    return app.exec();
}

int main(int argc, char *argv[])
{
    // Decided before QtTest starts, so the child runs its single job and not the whole test
    // program again. childRun() makes its own application object, as a process may have only one.
    const QByteArray child = qgetenv("TARVEL_NOTES_CHILD");
    if (!child.isEmpty())
        return childRun(argc, argv, child);
    QCoreApplication app(argc, argv);
    TestNotesFatory test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mnotesfatory.moc"
