// notes-sync: the notes manager of the client, driven from the command line.
// Usage: notes-sync --workdir DIR --uid UID [--add TEXT] [--item ID] [--market] [--sync]
//        [--churn] [--compare]
// Creates the notes tables in DIR/databases/divederere.db, adds a text note on the item (its
// sending is queued), sends every queued change, and with --sync fetches the item's notes
// and merges them. Prints the item's notes as they are stored afterwards.
// --churn adds, edits and deletes the item's notes at random, without end, while the worker
// sends them (for a kill loop: kill-loop.sh). --compare sends what waits, merges the item's
// notes and compares them with the service's list: exit status 0 when both sides hold the
// same notes and nothing waits, 1 otherwise.

#include "mnetworktool.h"
#include "mnotesfatory.h"
#include "mnotesservice.h"
#include "mnotesthread.h"
#include "mserviceconfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimer>

#include <functional>

namespace {

bool waitFor(const std::function<bool()> &done, int ms)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

int queuedTasks(MNotesFatory *notes)
{
    QSqlQuery q(notes->store().database());
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM myNotesTask")) && q.next() ? q.value(0).toInt() : -1;
}

// The item's notes on this device, every inner item included: "notesId<TAB>content", sorted.
QStringList localNotes(MNotesFatory *notes, const QString &itemId)
{
    QSqlQuery q(notes->store().database());
    q.prepare(QStringLiteral("SELECT notesId, content FROM myNotes WHERE parentId=:p AND userId=:u"));
    q.bindValue(QStringLiteral(":p"), itemId.toLongLong());
    q.bindValue(QStringLiteral(":u"), notes->store().userId().toLongLong());
    QStringList list;
    if (q.exec()) {
        while (q.next())
            list << q.value(0).toString() + QLatin1Char('\t') + q.value(1).toString();
    }
    list.sort();
    return list;
}

// The same list as the service has it; false when a page did not arrive.
bool serviceNotes(const QString &uid, const QString &itemId, bool market, QStringList &list)
{
    TarvelTools::MNetworkTool tool;
    MNotesService service(&tool, QStringLiteral("zh_CN"), uid);
    for (int page = 1; page <= MNotesService::kMaxPages; ++page) {
        QList<MyNotesObj> notes;
        if (!service.getNotes(itemId, QString(), page, market, notes))
            return false;
        for (const MyNotesObj &n : notes)
            list << n.notesId + QLatin1Char('\t') + n.content;
        if (notes.size() < MNotesService::kPageSize)
            break;
    }
    list.sort();
    return true;
}

// Changes the item's notes at random for ever: adds, edits and deletes, each sent by the
// worker in its own time.
[[noreturn]] void churn(MNotesFatory *notes, const QString &itemId, bool market)
{
    QRandomGenerator *random = QRandomGenerator::global();
    for (int step = 1;; ++step) {
        QList<MyNotesObj> list;
        notes->getAppNotesList(list, itemId, QStringLiteral("0"));
        const QString now = QDateTime::currentDateTime().toString(kNotesTimeFormat);
        const int pick = random->bounded(10);
        if (list.size() < 3 || pick < 3) {
            MyNotesObj n;
            n.notesId = QStringLiteral("0");
            n.parentId = itemId;
            n.appId = QStringLiteral("0");
            n.type = QStringLiteral("1");
            n.content = QStringLiteral("笔记 %1-%2").arg(QCoreApplication::applicationPid()).arg(step);
            n.addDT = n.modifiedDT = now;
            n.hostType = market ? QStringLiteral("market") : QStringLiteral("app");
            notes->addNote(n);
        } else if (pick < 7) {
            MyNotesObj n = list.at(random->bounded(list.size()));
            n.content = QStringLiteral("改过 %1-%2").arg(QCoreApplication::applicationPid()).arg(step);
            n.modifiedDT = now;
            notes->modifyNote(n);
        } else {
            notes->deleteNote(list.at(random->bounded(list.size())).id);
        }
        waitFor([] { return false; }, random->bounded(5, 60));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Adds and synchronises the pupil's notes of one item."));
    parser.addHelpOption();
    const QCommandLineOption workdir(QStringLiteral("workdir"), QStringLiteral("Working folder."), QStringLiteral("DIR"));
    const QCommandLineOption uid(QStringLiteral("uid"), QStringLiteral("Signed-in user id."), QStringLiteral("UID"));
    const QCommandLineOption add(QStringLiteral("add"), QStringLiteral("Text of a new note."), QStringLiteral("TEXT"));
    const QCommandLineOption item(QStringLiteral("item"), QStringLiteral("Item (package, course or class) id."),
                                  QStringLiteral("ID"), QStringLiteral("5001"));
    const QCommandLineOption market(QStringLiteral("market"), QStringLiteral("The item is a market package."));
    const QCommandLineOption sync(QStringLiteral("sync"), QStringLiteral("Fetch and merge the item's notes."));
    const QCommandLineOption churnOption(QStringLiteral("churn"),
                                         QStringLiteral("Add, edit and delete the item's notes at random until killed."));
    const QCommandLineOption compare(QStringLiteral("compare"),
                                     QStringLiteral("Send what waits, merge, and compare with the service's list."));
    parser.addOptions({workdir, uid, add, item, market, sync, churnOption, compare});
    parser.process(app);
    QTextStream out(stdout);
    if (!parser.isSet(workdir) || !parser.isSet(uid)) {
        parser.showHelp(2);
    }
    QDir().mkpath(parser.value(workdir));
    if (!QDir::setCurrent(parser.value(workdir)))
        return 2;
    MServiceConfig::reload();
    MNotesThread::setPauseFactor(0.1);

    auto *notes = new MNotesFatory;
    notes->setUserInfo(parser.value(uid), QStringLiteral("zh_CN"), QDir::currentPath() + QStringLiteral("/myNotes/"));
    const QString itemId = parser.value(item);
    if (parser.isSet(add)) {
        MyNotesObj n;
        n.notesId = QStringLiteral("0");
        n.parentId = itemId;
        n.appId = QStringLiteral("0");
        n.type = QStringLiteral("1");
        n.content = parser.value(add);
        n.addDT = n.modifiedDT = QDateTime::currentDateTime().toString(kNotesTimeFormat);
        n.hostType = parser.isSet(market) ? QStringLiteral("market") : QStringLiteral("app");
        out << (notes->addNote(n) ? "note stored\n" : "note not stored\n");
    }
    if (parser.isSet(churnOption))
        churn(notes, itemId, parser.isSet(market));
    notes->checkModefiedFromLocal_slots();
    waitFor([notes] { return !notes->worker()->isRunning(); }, 60000);
    if (parser.isSet(compare)) {
        // Passes until nothing waits (a task that failed waits for the next pass).
        for (int pass = 0; pass < 20 && queuedTasks(notes) > 0; ++pass) {
            notes->checkModefiedFromLocal_slots();
            waitFor([notes] { return !notes->worker()->isRunning(); }, 60000);
        }
    }
    if (parser.isSet(sync) || parser.isSet(compare)) {
        int merged = 0;
        QObject::connect(notes, &MNotesFatory::syncFinish_signals, [&merged] { ++merged; });
        notes->requestSync(itemId, QStringLiteral("-1"), parser.isSet(market));
        notes->checkModifiedFromServer_slots();
        waitFor([&merged] { return merged > 0; }, 60000);
    }
    int status = 0;
    if (parser.isSet(compare)) {
        const QStringList here = localNotes(notes, itemId);
        QStringList there;
        const bool listed = serviceNotes(parser.value(uid), itemId, parser.isSet(market), there);
        const int waiting = queuedTasks(notes);
        out << "notes here: " << here.size() << ", on the service: " << there.size() << ", queued: " << waiting << "\n";
        for (const QString &n : here)
            if (!there.contains(n))
                out << "only here:\t" << n << "\n";
        for (const QString &n : there)
            if (!here.contains(n))
                out << "only on the service:\t" << n << "\n";
        status = listed && here == there && waiting == 0 ? 0 : 1;
        out << (status == 0 ? "equal\n" : "different\n");
    } else {
        QList<MyNotesObj> list;
        notes->getNotesList(list, itemId, QStringLiteral("-1"));
        for (const MyNotesObj &n : list)
            out << n.id << "\t" << n.notesId << "\t" << n.appId << "\t" << n.content << "\n";
    }
    out.flush();
    notes->watiClose();
    waitFor([notes] { return !notes->worker()->isRunning(); }, 60000);
    delete notes;
    return status;
}
