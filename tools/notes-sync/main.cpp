// notes-sync: the notes manager of the client, driven from the command line.
// Usage: notes-sync --workdir DIR --uid UID [--add TEXT] [--item ID] [--market] [--sync]
// Creates the notes tables in DIR/databases/divederere.db, adds a text note on the item (its
// sending is queued), sends every queued change, and with --sync fetches the item's notes
// and merges them. Prints the item's notes as they are stored afterwards.

#include "mnotesfatory.h"
#include "mnotesthread.h"
#include "mserviceconfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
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
    parser.addOptions({workdir, uid, add, item, market, sync});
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
    notes->checkModefiedFromLocal_slots();
    waitFor([notes] { return !notes->worker()->isRunning(); }, 60000);
    if (parser.isSet(sync)) {
        int merged = 0;
        QObject::connect(notes, &MNotesFatory::syncFinish_signals, [&merged] { ++merged; });
        notes->requestSync(itemId, QStringLiteral("-1"), parser.isSet(market));
        notes->checkModifiedFromServer_slots();
        waitFor([&merged] { return merged > 0; }, 60000);
    }
    QList<MyNotesObj> list;
    notes->getNotesList(list, itemId, QStringLiteral("-1"));
    for (const MyNotesObj &n : list)
        out << n.id << "\t" << n.notesId << "\t" << n.appId << "\t" << n.content << "\n";
    out.flush();
    notes->watiClose();
    waitFor([notes] { return !notes->worker()->isRunning(); }, 60000);
    delete notes;
    return 0;
}
