// Merging 2,000 service notes (half new, half changed, 100 for each of 20 items) into a store
// of 10,000 notes through the notes manager, beside the same look-ups, updates and inserts
// bound on the same connection in one transaction, measured in the same run. The manager also
// checks queued deletions and unsent twins and lets the screen handle its events every few
// dozen rows. Files live on a memory file system where there is one. Printed last: the time per
// merged note of each and their ratio (goal: within 3).

#include "../benchratio.h"
#include "mdatabasemanager.h"
#include "mnotesfatory.h"
#include "mnotesthread.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The sizes must stay in step: kMerged has to divide evenly by kItems (2000 / 20 = 100 notes an
// item), and kStored must stay below 50000, where the ids of the new notes begin.
const int kStored = 10000;
const int kItems = 20;
const int kMerged = 2000;
const QString kUser = QStringLiteral("1001");

// Turns a minute count from the start of 2026 into the note time text, so a larger count is a
// later time: when(1) is 00:01 on 1 January, when(10000) is 22:40 on 7 January.
QString when(int minute)
{
    return QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(minute * 60).toString(kNotesTimeFormat);
}

// State shared by both benchmarks: the manager, its filled store and the batches to merge. The
// batches are built once and only read afterwards, so both sides merge identical notes.
struct Fixture
{
    // Initialized before the constructor body, which needs its path. The directory is removed with
    // its contents when the fixture is destroyed.
    QTemporaryDir dir{QDir(QStringLiteral("/dev/shm")).exists()
                          ? QStringLiteral("/dev/shm/tarvel-bench-XXXXXX")
                          : QDir::tempPath() + QStringLiteral("/tarvel-bench-XXXXXX")};
    // Not freed by the fixture, which has no destructor of its own; main hands it to
    // deleteLater().
    MNotesFatory *notes = nullptr;
    QList<NotesSyncBatch> batches;

    Fixture()
    {
        // Done before the manager is created, so relative paths opened from here on resolve inside
        // the temporary directory.
        QDir::setCurrent(dir.path());
        MNotesThread::setPauseFactor(0);
        notes = new MNotesFatory;
        notes->setUserInfo(kUser, QStringLiteral("zh_CN"), dir.path() + QStringLiteral("/myNotes/"));
        notes->worker()->stopAll(true);   // the merge alone is measured
        QSqlDatabase db = notes->store().database();
        // One transaction around all the inserts, so filling the store doesn't pay for a commit
        // per note.
        db.transaction();
        for (int i = 1; i <= kStored; ++i) {
            MyNotesObj n;
            n.notesId = QString::number(i);
            // Spreads the notes evenly over parents 100 to 119, 500 each. The batches below rely
            // on this i % kItems rule to find notes of their own item.
            n.parentId = QString::number(100 + i % kItems);
            n.appId = QString::number(i % 7);
            n.type = QStringLiteral("1");
            n.title = QStringLiteral("第%1课").arg(i % 7);
            n.content = QStringLiteral("笔记内容 %1：床前明月光，疑是地上霜。").arg(i);
            n.addDT = n.modifiedDT = when(i);
            n.hostType = QStringLiteral("app");
            notes->store().insertNote(n);
        }
        db.commit();
        // A snapshot of the filled table, taken after the commit and before any merge; reset()
        // copies it back.
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE seed AS SELECT * FROM myNotes"));

        for (int item = 0; item < kItems; ++item) {
            NotesSyncBatch batch;
            batch.parentId = QString::number(100 + item);
            for (int k = 0; k < kMerged / kItems; ++k) {
                MyNotesObj n;
                const bool changed = k % 2 == 0;
                // A changed note is one of the item's stored notes, with a later text.
                const int stored = item + kItems * (k + 1);
                // Even k picks a stored note: item 3 with k = 2 gives 3 + 20 * 3 = 63, and 63 % 20
                // = 3, so the parent matches. The k + 1 avoids id 0, which was never stored. Odd k
                // makes a new id, such as 53001 for item 3 with k = 1; the step of 1000 keeps
                // items apart.
                n.notesId = changed ? QString::number(stored) : QString::number(50000 + item * 1000 + k);
                n.id = QStringLiteral("-1");
                n.parentId = batch.parentId;
                n.appId = QString::number(k % 7);
                n.type = QStringLiteral("1");
                n.content = QStringLiteral("服务上的笔记 %1").arg(n.notesId);
                n.addDT = when(k);
                // Minute 10100 or later, past the last stored note at minute 10000, so every
                // changed note is newer than its stored row.
                n.modifiedDT = when(kStored + 100 + k);
                n.hostType = QStringLiteral("app");
                batch.notes.append(n);
            }
            batches.append(batch);
        }
    }

    // Empties and refills the table instead of recreating it, so its schema stays. SELECT *
    // matches columns by position, so seed must keep the column order of myNotes.
    void reset()
    {
        QSqlQuery q(notes->store().database());
        q.exec(QStringLiteral("DELETE FROM myNotes"));
        q.exec(QStringLiteral("INSERT INTO myNotes SELECT * FROM seed"));
    }
};

// Built on the first call and reused after that. A global object would be constructed before main
// has created the QCoreApplication.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

void projectMerge(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, later rounds would find the new notes already stored and the changed ones
        // already up to date.
        f.reset();
        for (const NotesSyncBatch &b : f.batches)
            f.notes->worker()->appendSyncedNotes(b);
        state.ResumeTiming();
        // Called directly, not through a queued signal, so the work it does before returning falls
        // inside the timed part.
        f.notes->compareSyncData_slots();
    }
}

// The baseline: for each note one look-up, then one update or insert, all within a single
// transaction. Each statement is prepared afresh for every note, and that cost is part of the
// figure.
void referenceMerge(benchmark::State &state)
{
    Fixture &f = fixture();
    QSqlDatabase db = f.notes->store().database();
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        db.transaction();
        for (const NotesSyncBatch &b : f.batches) {
            for (const MyNotesObj &n : b.notes) {
                QSqlQuery find(db);
                find.prepare(QStringLiteral("SELECT * FROM myNotes WHERE notesId = :notesId and userId = :userId"));
                find.bindValue(QStringLiteral(":notesId"), n.notesId.toLongLong());
                find.bindValue(QStringLiteral(":userId"), kUser.toLongLong());
                find.exec();
                QSqlQuery write(db);
                if (find.next()) {
                    // Compares the times as text; an equal time counts as up to date and is
                    // skipped. After reset() no note of these batches takes this path.
                    if (find.value(QStringLiteral("modifiedDT")).toString() >= n.modifiedDT)
                        continue;
                    write.prepare(QStringLiteral("UPDATE myNotes SET content=:content,modifiedDT=:modifiedDT,length=:length,"
                                                 "path=:path WHERE id=:id and userId=:userId"));
                    write.bindValue(QStringLiteral(":content"), n.content);
                    write.bindValue(QStringLiteral(":modifiedDT"), n.modifiedDT);
                    write.bindValue(QStringLiteral(":length"), n.length);
                    write.bindValue(QStringLiteral(":path"), QString());
                    // The row is addressed by the id the look-up returned, so find must stay on
                    // its row until this value is read.
                    write.bindValue(QStringLiteral(":id"), find.value(QStringLiteral("id")));
                    write.bindValue(QStringLiteral(":userId"), kUser.toLongLong());
                } else {
                    write.prepare(QStringLiteral("INSERT INTO myNotes (userId ,notesId ,appId ,parentId ,type ,title ,content ,"
                                                 "modifiedDT ,addDT ,hostType) VALUES (:userId, :notesId, :appId, :parentId, "
                                                 ":type, :title, :content, :modifiedDT, :addDT, :hostType)"));
                    write.bindValue(QStringLiteral(":userId"), kUser.toLongLong());
                    write.bindValue(QStringLiteral(":notesId"), n.notesId.toLongLong());
                    write.bindValue(QStringLiteral(":appId"), n.appId.toLongLong());
                    write.bindValue(QStringLiteral(":parentId"), n.parentId.toLongLong());
                    write.bindValue(QStringLiteral(":type"), n.type);
                    write.bindValue(QStringLiteral(":title"), n.title);
                    write.bindValue(QStringLiteral(":content"), n.content);
                    write.bindValue(QStringLiteral(":modifiedDT"), n.modifiedDT);
                    write.bindValue(QStringLiteral(":addDT"), n.addDT);
                    write.bindValue(QStringLiteral(":hostType"), n.hostType);
                }
                write.exec();
            }
        }
        // Inside the timed part, so the cost of committing is counted too.
        db.commit();
    }
}

} // namespace

// The iteration count becomes part of the reported name ("projectMerge/iterations:5"), which main
// uses as its key. Change the two together.
BENCHMARK(projectMerge)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(referenceMerge)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);   // the GUI thread's connection is "tarvel"
    benchmark::Initialize(&argc, argv);
    // Builds the store before any benchmark runs, so the seeding isn't timed.
    fixture();
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.times["projectMerge/iterations:5"];
    const double reference = reporter.times["referenceMerge/iterations:5"];
    std::printf("\n%-36s %14s %16s %8s\n", "per merged note", "manager (us)", "one txn (us)", "ratio");
    // Both figures are needed for the ratio, so a run that yields only one prints just the header.
    // Times are in milliseconds for a whole merge: 40 ms gives 40 * 1000 / 2000 = 20 us per note.
    if (ours > 0 && reference > 0)
        std::printf("%-36s %14.2f %16.2f %8.2f\n", "2,000 notes into 10,000", ours * 1000.0 / kMerged,
                    reference * 1000.0 / kMerged, ours / reference);
    fixture().notes->deleteLater();
    return 0;
}
