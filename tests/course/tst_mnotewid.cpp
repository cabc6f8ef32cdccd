// The notes tab of a course on a fresh store against a loopback account service: filling an
// empty store once, pull-to-refresh adding only unknown notes and ending also on failure, new
// notes on top with their own row id (or dropped when the service refuses them), edits kept in
// place and sent, swipe-and-tap deletion, init while the editor is open, and a refused change
// queued as the tab closes with another pupil signed in, which still goes to the pupil who
// made it.

#include "coursedatamagager.h"
#include "loopbackservice.h"
#include "mcbutton.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mnoteitem.h"
#include "mnotesfatory.h"
#include "mnotesmanager.h"
#include "mnotesstore.h"
#include "mnotesthread.h"
#include "mnotewid.h"
#include "toastwatch.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "mylistview_ver.h"
#include "myloadgtop.h"
#include "newnoteedit.h"
#include "testworkdir.h"

#include <QApplication>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextEdit>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {
const QString kList = QStringLiteral("/account/users/notes/cloud/zh/5001\\.json");
const QString kOne = QStringLiteral("/account/users/notes/cloud/zh/5001/\\d+\\.json");

QByteArray notesReply(const QList<qint64> &ids)
{
    QJsonArray data;
    for (qint64 id : ids)
        data.append(QJsonObject{{"id", id},
                                {"product_id", 5001},
                                {"n_type", "1"},
                                {"title", QStringLiteral("标题%1").arg(id)},
                                {"description", QStringLiteral("笔记%1 <b>粗</b>").arg(id)},
                                {"created", QStringLiteral("2026-09-%1 08:00:00").arg(id % 28 + 1, 2, 10, QLatin1Char('0'))},
                                {"modified", QStringLiteral("2026-09-%1 08:00:00").arg(id % 28 + 1, 2, 10, QLatin1Char('0'))}});
    return QJsonDocument(QJsonObject{{"statusText", "OK"}, {"data", data}}).toJson(QJsonDocument::Compact);
}

// Ends the editor's slides at once instead of waiting for them.
void finishSlides(MNoteWid *panel)
{
    for (QPropertyAnimation *slide : panel->findChildren<QPropertyAnimation *>())
        slide->setCurrentTime(slide->totalDuration());
}

QStringList serverIds(const MNoteWid &panel)
{
    QStringList ids;
    for (MNoteItem *row : panel.shownRows())
        ids << row->getData().serverId;
    return ids;
}
} // namespace

class TestMNoteWid : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        g_themePath = QStringLiteral(":/");
        MNotesThread::setPauseFactor(0);
    }
    void init();
    void cleanup();
    void fillsAnEmptyStoreOnce();
    void refresh_data();
    void refresh();
    void wideServerIds_data();
    void wideServerIds();
    void newNote_data();
    void newNote();
    void failedInsertKeepsNoOtherNotesId();
    void editKeepsItsPlaceAndIsSent();
    void swipeThenTapDeletes();
    void initWhileEditingCancels();
    void closedHalfWayKeepsEachNoteOnce_data();
    void closedHalfWayKeepsEachNoteOnce();
    void longListBuiltInSlices();
    void refusedChangeSentLater_data();
    void refusedChangeSentLater();
    void changeSentForThePupilWhoMadeIt_data();
    void changeSentForThePupilWhoMadeIt();

private:
    void makePanel();
    // Opens the tab on notes 11 and 12; edits and deletions get answer.
    void openTwoNotes(const LoopbackService::Handler &answer);
    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<LoopbackService> m_loop;
    CourseDataMagager *m_service = nullptr;
    MNoteWid *m_panel = nullptr;
};

void TestMNoteWid::init()
{
    MTimeouts::setCap(3000);
    m_dir = std::make_unique<TestWorkDir>();
    g_sdcardPath.clear();
    g_dataRootPath.clear();
    m_loop = std::make_unique<LoopbackService>();
    QVERIFY(m_loop->start());
    QVERIFY(m_loop->writeServicesFile(m_dir->filePath("services.ini")));
    MServiceConfig::reload();
    g_tarvelUid = QStringLiteral("10086");
    m_service = new CourseDataMagager(QStringLiteral("cloud/video/view/5001.json"), 653, false, nullptr);
    m_service->setAppId(QStringLiteral("5001"));
}

void TestMNoteWid::cleanup()
{
    // The change queue goes once its worker has ended, after the tab.
    QPointer<MNotesFatory> queue = m_panel ? m_panel->sendQueue() : nullptr;
    delete m_panel;
    m_panel = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(!queue, 10000);
    delete m_service;
    m_service = nullptr;
    m_loop.reset();
    QVERIFY(MDatabaseManager::releaseConnection());
    m_dir.reset();
    g_tarvelUid = QString();
    MServiceConfig::reload();
}

void TestMNoteWid::makePanel()
{
    m_panel = new MNoteWid(5001, m_service);
    m_panel->resize(800, 600);
    m_panel->show();
}

void TestMNoteWid::openTwoNotes(const LoopbackService::Handler &answer)
{
    m_loop->route("GET", kList, LoopbackService::Reply::json(notesReply({11, 12})));
    m_loop->route("POST", kOne, answer);
    m_loop->route("DELETE", kOne, answer);
    makePanel();
    m_panel->init();
}

void TestMNoteWid::fillsAnEmptyStoreOnce()
{
    m_loop->route("GET", kList, LoopbackService::Reply::json(notesReply({11, 12})));
    makePanel();
    QSignalSpy done(m_panel, &MNoteWid::loadDone_signals);
    m_panel->init();
    QCOMPARE(done.count(), 1);
    QCOMPARE(m_loop->requestsTo(kList).size(), 1);
    QCOMPARE(m_loop->requestsTo(kList).first().param("maxid"), QStringLiteral("0"));
    QCOMPARE(serverIds(*m_panel), QStringList({"12", "11"}));   // newest change first
    QCOMPARE(m_panel->shownRows().first()->text(), QStringLiteral("笔记12 <b>粗</b>"));
    const QList<MNoteItem *> rows = m_panel->rows();

    // The store holds notes of the kind now: no more service requests, and the rows are reused.
    m_panel->menuChanged_slots(0);
    QCOMPARE(m_loop->requestsTo(kList).size(), 1);
    QCOMPARE(m_panel->rows(), rows);
    QCOMPARE(serverIds(*m_panel), QStringList({"12", "11"}));
    QCOMPARE(done.count(), 2);
    m_panel->menuChanged_slots(9);   // no such kind
    QCOMPARE(done.count(), 2);
}

void TestMNoteWid::refresh_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("new note arrives, known one skipped") << 200 << QStringList({"13", "12", "11"});
    QTest::newRow("service fails") << 500 << QStringList({"12", "11"});
}

void TestMNoteWid::refresh()
{
    QFETCH(int, status);
    QFETCH(QStringList, shown);
    m_loop->route("GET", kList, LoopbackService::Reply::json(notesReply({11, 12})));
    makePanel();
    m_panel->init();
    m_loop->clearRoutes();
    m_loop->route("GET", kList, status == 200 ? LoopbackService::Reply::json(notesReply({12, 13}))
                                              : LoopbackService::Reply::text("<html>busy</html>", status));
    m_panel->listView()->header()->setState(MyLoadgTop::Loading);
    emit m_panel->listView()->startLoading_signals(2);   // not a refresh: nothing at all
    QCOMPARE(m_loop->requestsTo(kList).size(), 1);
    emit m_panel->listView()->startLoading_signals(1);
    QCOMPARE(m_loop->requestsTo(kList).size(), 2);
    QCOMPARE(m_loop->requestsTo(kList).last().param("maxid"), QStringLiteral("12"));
    QCOMPARE(serverIds(*m_panel), shown);
    QCOMPARE(m_panel->listView()->header()->state(), int(MyLoadgTop::Pull));
    QCOMPARE(m_panel->store()->listNotes(QString()).size(), shown.size());
}

void TestMNoteWid::wideServerIds_data()
{
    QTest::addColumn<qint64>("id");
    QTest::newRow("2^31") << qint64(2147483648LL);
    QTest::newRow("2^32 + 1") << qint64(4294967297LL);
    QTest::newRow("near 2^53") << qint64(9007199254740991LL);
}

void TestMNoteWid::wideServerIds()
{
    QFETCH(qint64, id);
    const QString text = QString::number(id);
    m_loop->route("GET", kList, LoopbackService::Reply::json(notesReply({1, id})));
    makePanel();
    m_panel->init();
    QCOMPARE(serverIds(*m_panel), QStringList({text, "1"}));
    QCOMPARE(m_panel->store()->getMaxServerId(QStringLiteral("1")), text);
    // A pull brings the same notes again: they are known, and the service is asked for newer ones.
    emit m_panel->listView()->startLoading_signals(1);
    QCOMPARE(m_loop->requestsTo(kList).size(), 2);
    QCOMPARE(m_loop->requestsTo(kList).last().param("maxid"), text);
    QCOMPARE(m_panel->store()->listNotes(QString()).size(), 2);
    QCOMPARE(serverIds(*m_panel), QStringList({text, "1"}));
}

void TestMNoteWid::newNote_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<int>("status");
    QTest::newRow("saved") << QByteArray(R"({"statusText":"OK","id":"77"})") << true << 200;
    QTest::newRow("refused") << QByteArray(R"({"statusText":"ERROR","message":"不行"})") << false << 200;
    QTest::newRow("cut reply") << QByteArray(R"({"statusText":"OK","id":)") << false << 200;
    QTest::newRow("error page") << QByteArray("<html>Bad gateway</html>") << false << 502;
}

void TestMNoteWid::newNote()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, kept);
    QFETCH(int, status);
    m_loop->route("GET", kList, LoopbackService::Reply::json(notesReply({11, 12})));
    m_loop->route("POST", kList, LoopbackService::Reply::json(reply, status));
    makePanel();
    m_panel->init();
    m_panel->newNote();
    QVERIFY(m_panel->editor()->isVisible());
    m_panel->editor()->textEdit()->setPlainText(QStringLiteral("新的笔记"));
    ToastWatch toast;
    m_panel->editor()->saveButton()->click();
    QCOMPARE(m_loop->requestsTo(kList).size(), 2);   // the first fill and the save
    QCOMPARE(m_loop->requestsTo(kList).last().param("description"), QStringLiteral("新的笔记"));
    if (!kept) {
        // Nothing is stored, and nothing typed is lost: the editor stays with the text and says why.
        QCOMPARE(toast.told, QStringLiteral("Your note could not be saved, please try again later"));
        QCOMPARE(serverIds(*m_panel), QStringList({"12", "11"}));
        QCOMPARE(m_panel->store()->listNotes(QString()).size(), 2);
        finishSlides(m_panel);
        QVERIFY(m_panel->editor()->isVisible());
        QCOMPARE(m_panel->editor()->textEdit()->toPlainText(), QStringLiteral("新的笔记"));
        QVERIFY(m_panel->editor()->saveButton()->isEnabled());
        // Saved again once the service takes it.
        m_loop->route("POST", kList, LoopbackService::Reply::json(R"({"statusText":"OK","id":"77"})"));
        m_panel->editor()->saveButton()->click();
        QCOMPARE(m_loop->requestsTo(kList).size(), 3);
        finishSlides(m_panel);
        QVERIFY(m_panel->editor()->isHidden());
    } else {
        QVERIFY(toast.told.isEmpty());
    }
    const QList<CourseNoteObj> stored = m_panel->store()->listNotes(QString());
    QCOMPARE(serverIds(*m_panel), QStringList({"77", "12", "11"}));
    const CourseNoteObj shown = m_panel->shownRows().first()->getData();
    QCOMPARE(shown.courseId, QStringLiteral("5001"));
    QCOMPARE(shown.appId, QStringLiteral("5001"));
    QCOMPARE(stored.size(), 3);
    for (const CourseNoteObj &n : stored)
        if (n.serverId == QLatin1String("77"))
            QCOMPARE(shown.localId, n.localId);
    // The rows below the new one take the looks of their new places, one under the other.
    const QList<MNoteItem *> rows = m_panel->shownRows();
    for (int i = 1; i < rows.size(); ++i)
        QCOMPARE(rows.at(i)->y(), rows.at(i - 1)->y() + rows.at(i - 1)->height());
}

void TestMNoteWid::failedInsertKeepsNoOtherNotesId()
{
    m_loop->route("GET", kList, LoopbackService::Reply::json(notesReply({11})));
    m_loop->route("POST", kList, LoopbackService::Reply::json(R"({"statusText":"OK","id":"78"})"));
    m_loop->route("DELETE", kOne, LoopbackService::Reply::json(R"({"statusText":"OK"})"));
    makePanel();
    m_panel->init();
    // The store cannot take the new note: it must not borrow note 11's row id.
    QSqlQuery(QSqlDatabase::database(MDatabaseManager::connectionName(), false)).exec("ALTER TABLE notes RENAME TO gone");
    m_panel->newNote();
    m_panel->editor()->textEdit()->setPlainText(QStringLiteral("存不下"));
    m_panel->editor()->saveButton()->click();
    MNoteItem *row = m_panel->shownRows().first();
    QCOMPARE(row->getData().serverId, QStringLiteral("78"));
    QCOMPARE(row->getData().localId, QStringLiteral("-1"));
    QSqlQuery(QSqlDatabase::database(MDatabaseManager::connectionName(), false)).exec("ALTER TABLE gone RENAME TO notes");
    row->leftRightMove_slots();
    emit row->clicked_signals();
    QCOMPARE(m_panel->store()->listNotes(QString()).size(), 1);   // note 11 survives
}

void TestMNoteWid::editKeepsItsPlaceAndIsSent()
{
    m_loop->route("GET", kList, LoopbackService::Reply::json(notesReply({11, 12, 13})));
    m_loop->route("POST", kOne, LoopbackService::Reply::json(R"({"statusText":"OK","id":"12"})"));
    makePanel();
    m_panel->init();
    QCOMPARE(serverIds(*m_panel), QStringList({"13", "12", "11"}));
    MNoteItem *middle = m_panel->shownRows().at(1);
    emit middle->clicked_signals();
    QVERIFY(m_panel->editor()->isVisible());
    QCOMPARE(m_panel->editor()->textEdit()->toPlainText(), QStringLiteral("笔记12 <b>粗</b>"));
    m_panel->editor()->textEdit()->setPlainText(QStringLiteral("改过的笔记"));
    m_panel->editor()->saveButton()->click();

    QCOMPARE(serverIds(*m_panel), QStringList({"13", "12", "11"}));
    QCOMPARE(m_panel->shownRows().at(1)->text(), QStringLiteral("改过的笔记"));
    const QList<LoopbackService::Request> sent = m_loop->requestsTo(kOne);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().path, QStringLiteral("/account/users/notes/cloud/zh/5001/12.json"));
    QCOMPARE(sent.first().param("isUpdate"), QStringLiteral("1"));
    QCOMPARE(sent.first().param("description"), QStringLiteral("改过的笔记"));
    // The store has it too: newest change first on the next build of the list.
    finishSlides(m_panel);
    QVERIFY(m_panel->editor()->isHidden());
    m_panel->menuChanged_slots(0);
    QCOMPARE(serverIds(*m_panel), QStringList({"12", "13", "11"}));
}

void TestMNoteWid::swipeThenTapDeletes()
{
    m_loop->route("GET", kList, LoopbackService::Reply::json(notesReply({11, 12, 13})));
    m_loop->route("DELETE", kOne, LoopbackService::Reply::json(R"({"statusText":"OK"})"));
    makePanel();
    m_panel->init();
    MNoteItem *first = m_panel->shownRows().first();
    // Two swipes put the row back: a tap then opens the note.
    first->leftRightMove_slots();
    first->leftRightMove_slots();
    QVERIFY(!first->isDeleteMode());
    first->leftRightMove_slots();
    QVERIFY(first->isDeleteMode());
    emit first->clicked_signals();
    QVERIFY(!m_panel->editor());
    QCOMPARE(serverIds(*m_panel), QStringList({"12", "11"}));
    QCOMPARE(m_panel->rows().last(), first);   // kept for reuse at the end
    QCOMPARE(m_panel->shownRows().first()->y(), 0);
    const QList<LoopbackService::Request> sent = m_loop->requestsTo(kOne);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().method, QByteArray("DELETE"));
    QCOMPARE(sent.first().path, QStringLiteral("/account/users/notes/cloud/zh/5001/13.json"));
    QCOMPARE(m_panel->store()->listNotes(QString()).size(), 2);
}

void TestMNoteWid::initWhileEditingCancels()
{
    m_loop->route("GET", kList, LoopbackService::Reply::json(notesReply({11})));
    m_loop->route("POST", kList, LoopbackService::Reply::json(R"({"statusText":"OK","id":"90"})"));
    makePanel();
    m_panel->init();
    m_panel->newNote();
    m_panel->editor()->textEdit()->setPlainText(QStringLiteral("还没保存"));
    QSignalSpy done(m_panel, &MNoteWid::loadDone_signals);
    QSignalSpy quit(m_panel->editor(), &NewNoteEdit::quit_signals);
    m_panel->init();
    QCOMPARE(done.count(), 1);
    QCOMPARE(quit.count(), 1);
    QCOMPARE(quit.first().at(0).toBool(), false);
    QCOMPARE(m_loop->requests().size(), 1);   // neither saved nor reloaded
    QCOMPARE(serverIds(*m_panel), QStringList({"11"}));
    finishSlides(m_panel);
    QVERIFY(m_panel->editor()->isHidden());
    QVERIFY(m_panel->listView()->isVisible());
}

void TestMNoteWid::closedHalfWayKeepsEachNoteOnce_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("closed while the service answers") << "request";
    QTest::newRow("closed while the rows are built") << "rows";
}

// The tab is closed half way through its first fill: each note the service sent (one of them
// twice) is in the store once, and the tab opened again shows them all without asking again.
void TestMNoteWid::closedHalfWayKeepsEachNoteOnce()
{
    QFETCH(QString, when);
    QList<qint64> ids;
    for (qint64 id = 1; id <= 300; ++id)
        ids << id;
    ids << 7;
    LoopbackService::Reply reply = LoopbackService::Reply::json(notesReply(ids));
    reply.delayMs = when == "request" ? 200 : 0;
    m_loop->route("GET", kList, reply);
    makePanel();
    QPointer<MNoteWid> panel(m_panel);
    if (when == "request")   // runs in the wait for the reply
        QTimer::singleShot(0, m_panel, [this] { delete m_panel; });
    m_panel->init();
    QCOMPARE(panel.isNull(), when == "request");
    delete panel.data();   // closed with its first rows built, the rest still to come
    m_panel = nullptr;
    QCoreApplication::processEvents();

    QSqlQuery count(QSqlDatabase::database(MDatabaseManager::connectionName()));
    QVERIFY(count.exec("SELECT COUNT(*), COUNT(DISTINCT ServerId) FROM notes"));
    QVERIFY(count.next());
    QCOMPARE(count.value(0).toInt(), 300);
    QCOMPARE(count.value(1).toInt(), 300);

    makePanel();
    QSignalSpy done(m_panel, &MNoteWid::loadDone_signals);
    m_panel->init();
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(m_panel->shownRows().size(), 300);
    QCOMPARE(m_loop->requestsTo(kList).size(), 1);
}

// A list far longer than the view: the rows in view come at once, the rest on later turns of
// the event loop; a note deleted meanwhile leaves no gap, and a new fill ends the one running.
void TestMNoteWid::longListBuiltInSlices()
{
    QList<qint64> ids;
    for (qint64 id = 1; id <= 400; ++id)
        ids << id;
    m_loop->route("GET", kList, LoopbackService::Reply::json(notesReply(ids)));
    makePanel();
    QSignalSpy done(m_panel, &MNoteWid::loadDone_signals);
    m_panel->init();
    const int first = m_panel->shownRows().size();
    QVERIFY2(first > 0 && first < 400, qPrintable(QString::number(first)));
    QCOMPARE(done.count(), 0);

    MNoteItem *top = m_panel->shownRows().first();
    const QString deleted = top->getData().serverId;
    m_loop->route("DELETE", kOne, LoopbackService::Reply::json(R"({"statusText":"OK"})"));
    top->leftRightMove_slots();
    emit top->clicked_signals();
    QTRY_COMPARE(done.count(), 1);

    const QList<MNoteItem *> shown = m_panel->shownRows();
    QCOMPARE(shown.size(), 399);
    QSet<QString> seen;
    int y = 0;
    for (MNoteItem *row : shown) {
        QCOMPARE(row->y(), y);
        y += row->height();
        seen.insert(row->getData().serverId);
    }
    QCOMPARE(seen.size(), 399);
    QVERIFY(!seen.contains(deleted));
    QVERIFY(m_panel->listView()->contentHeight() >= y);

    // A second fill started while one runs: the list is that of the second, once.
    m_panel->menuChanged_slots(0);
    m_panel->menuChanged_slots(0);
    QTRY_COMPARE(done.count(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(done.count(), 2);
    QCOMPARE(m_panel->shownRows().size(), 399);
}

void TestMNoteWid::refusedChangeSentLater_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("edit") << "edit";
    QTest::newRow("delete") << "delete";
    QTest::newRow("second edit waits behind the first") << "edit twice";
}

// The service refuses an edit or a deletion: the tab shows the pupil's change and keeps it in
// its store, the change waits in the notes' queue (a pull to refresh does not bring a deleted
// note back), and when the tab is opened again and the service takes changes, it is sent and
// leaves the queue. A later edit of a note whose change still waits is queued behind it, so
// the service ends with the newest text.
void TestMNoteWid::refusedChangeSentLater()
{
    QFETCH(QString, change);
    auto accept = std::make_shared<std::atomic<bool>>(false);
    const auto answer = [accept](const LoopbackService::Request &) {
        return accept->load() ? LoopbackService::Reply::json(R"({"statusText":"OK"})")
                              : LoopbackService::Reply::json(R"({"statusText":"ERROR","message":"busy"})");
    };
    openTwoNotes(answer);
    QCOMPARE(serverIds(*m_panel), QStringList({"12", "11"}));
    const auto edit = [this](const QString &text) {
        emit m_panel->shownRows().first()->clicked_signals();
        m_panel->editor()->textEdit()->setPlainText(text);
        m_panel->editor()->saveButton()->click();
        finishSlides(m_panel);
    };
    const auto queued = [] {
        QStringList tasks;
        QSqlQuery q(QSqlDatabase::database(MDatabaseManager::connectionName(), false));
        q.exec("SELECT command, notesId, content FROM myNotesTask ORDER BY id");
        while (q.next())
            tasks << q.value(0).toString() + " " + q.value(1).toString() + " " + q.value(2).toString();
        return tasks;
    };
    QStringList waiting;
    if (change == "delete") {
        MNoteItem *first = m_panel->shownRows().first();
        first->leftRightMove_slots();
        emit first->clicked_signals();
        waiting << "delete 12 笔记12 <b>粗</b>";
    } else {
        edit(QStringLiteral("离线改的笔记"));
        waiting << QStringLiteral("modified 12 离线改的笔记");
    }
    // The tab's own request (it sends "created") went at once and was refused.
    const auto tabSent = [this](const QString &text) {
        for (const LoopbackService::Request &r : m_loop->requestsTo(kOne))
            if (r.param("description") == text && !r.param("created").isEmpty())
                return true;
        return false;
    };
    QVERIFY(!m_loop->requestsTo(kOne).isEmpty());
    if (change != "delete")
        QVERIFY(tabSent(QStringLiteral("离线改的笔记")));
    QCOMPARE(queued(), waiting);
    if (change == "edit twice") {
        edit(QStringLiteral("第二次改的笔记"));
        QVERIFY(!tabSent(QStringLiteral("第二次改的笔记")));   // never sent past the waiting one
        waiting << QStringLiteral("modified 12 第二次改的笔记");
        QCOMPARE(queued(), waiting);
    }

    // The pupil's change stands here, also after a pull to refresh.
    QVERIFY(QMetaObject::invokeMethod(m_panel, "refreshNotes_slots", Q_ARG(int, 1)));
    QStringList texts;
    for (const CourseNoteObj &n : m_panel->store()->listNotes(QString()))
        texts << n.serverId + " " + n.text;
    texts.sort();
    const QString last = change == "edit twice" ? QStringLiteral("第二次改的笔记") : QStringLiteral("离线改的笔记");
    QCOMPARE(texts, change == "delete" ? QStringList({"11 笔记11 <b>粗</b>"}) : QStringList({"11 笔记11 <b>粗</b>", "12 " + last}));
    QCOMPARE(serverIds(*m_panel), change == "delete" ? QStringList({"11"}) : QStringList({"12", "11"}));

    // The next opening, with a service that takes changes again.
    accept->store(true);
    QPointer<MNotesFatory> queue = m_panel->sendQueue();
    delete m_panel;
    m_panel = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(!queue, 10000);
    makePanel();
    m_panel->init();
    QTRY_VERIFY_WITH_TIMEOUT(queued().isEmpty(), 10000);
    const QList<LoopbackService::Request> sent = m_loop->requestsTo(kOne);
    QCOMPARE(sent.last().path, QStringLiteral("/account/users/notes/cloud/zh/5001/12.json"));
    QCOMPARE(sent.last().param("uid"), QStringLiteral("10086"));
    if (change == "delete") {
        QCOMPARE(sent.last().method, QByteArray("DELETE"));
    } else {
        QCOMPARE(sent.last().param("isUpdate"), QStringLiteral("1"));
        QCOMPARE(sent.last().param("description"), last);
    }
}

void TestMNoteWid::changeSentForThePupilWhoMadeIt_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("edit") << "edit";
    QTest::newRow("delete") << "delete";
}

// Pupil 10086 changes a note; while the service takes its time to refuse it, pupil 20000 signs
// in and the tab closes. The change waits in the queue as 10086's and is sent for 10086 when
// 20000 opens the tab; 20000's account never receives it.
void TestMNoteWid::changeSentForThePupilWhoMadeIt()
{
    QFETCH(QString, change);
    auto accept = std::make_shared<std::atomic<bool>>(false);
    auto arrived = std::make_shared<std::atomic<bool>>(false);
    const auto answer = [accept, arrived](const LoopbackService::Request &) {
        if (accept->load())
            return LoopbackService::Reply::json(R"({"statusText":"OK"})");
        arrived->store(true);
        LoopbackService::Reply busy = LoopbackService::Reply::json(R"({"statusText":"ERROR","message":"busy"})");
        busy.delayMs = 300;   // room for the tab to close meanwhile
        return busy;
    };
    openTwoNotes(answer);
    QCOMPARE(serverIds(*m_panel), QStringList({"12", "11"}));

    // Once the tab's own request is out: the other pupil signs in and the tab closes.
    QTimer closer;
    closer.setInterval(1);
    connect(&closer, &QTimer::timeout, this, [&] {
        if (!arrived->load() || !m_panel)
            return;
        closer.stop();
        g_tarvelUid = QStringLiteral("20000");
        delete m_panel;
        m_panel = nullptr;
    });
    closer.start();
    MNoteItem *first = m_panel->shownRows().first();
    if (change == "delete") {
        first->leftRightMove_slots();
        emit first->clicked_signals();
    } else {
        emit first->clicked_signals();
        m_panel->editor()->textEdit()->setPlainText(QStringLiteral("第一个学生改的"));
        m_panel->editor()->saveButton()->click();
    }
    QTRY_VERIFY(!m_panel);
    closer.stop();

    QSqlQuery q(QSqlDatabase::database(MDatabaseManager::connectionName(), false));
    QVERIFY(q.exec("SELECT command, userId, notesId FROM myNotesTask"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), change == "delete" ? QString("delete") : QString("modified"));
    QCOMPARE(q.value(1).toString(), QString("10086"));
    QCOMPARE(q.value(2).toString(), QString("12"));
    QVERIFY(!q.next());
    q.finish();

    accept->store(true);
    const int before = m_loop->requestsTo(kOne).size();
    makePanel();
    m_panel->init();
    QTRY_VERIFY_WITH_TIMEOUT(!MNotesStore().hasQueuedTasks(), 10000);
    const QList<LoopbackService::Request> sent = m_loop->requestsTo(kOne);
    QCOMPARE(sent.size(), before + 1);
    QCOMPARE(sent.last().path, QStringLiteral("/account/users/notes/cloud/zh/5001/12.json"));
    QCOMPARE(sent.last().param("uid"), QStringLiteral("10086"));
    if (change == "edit")
        QCOMPARE(sent.last().param("description"), QStringLiteral("第一个学生改的"));
    for (const LoopbackService::Request &r : sent)
        QCOMPARE(r.param("uid"), QStringLiteral("10086"));
}

QTEST_MAIN(TestMNoteWid)
#include "tst_mnotewid.moc"
