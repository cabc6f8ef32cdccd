// The database manager inserting and selecting 10,000 favourite and picture-cache rows, beside
// the SQLite C library running the same statements with the same bound values on a file of
// the same schema, measured in the same run; the per-row times and their ratio are printed
// last. Both sides prepare each statement per call and commit each insert by itself, as the
// client does; the files live on a memory file system where there is one (/dev/shm), so the
// figure is the cost of the access layer rather than of the disk.

#include "mdatabasemanager.h"
#include "mdatabaseschema.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Runs each operation twice, once through MDatabaseManager and once through the SQLite C API, on
// two database files in one temporary directory. A shared fixture owns both sides and is built
// before timing starts. The insert benchmarks empty their table and refill it with kRows rows,
// which the select benchmarks then read and count, so registration order matters. The reporter
// files each time under its function name, and main pairs the names by their "project" and "raw"
// prefixes to print the ratios.
const int kRows = 10000;

// SQLite numbers named parameters in order of first appearance, so :mid is 1 and :uid is 8;
// rawFavoriteInsert binds by those positions. Reordering the names here means reordering the binds
// there. Only the raw side uses the two favourite statements, so they have to be kept in step with
// what the manager runs.
const char kFavoriteInsert[] =
    "insert into favorite (mid, categoryid, labtext, picturename, url, star, list, uid) values "
    "(:mid, :categoryid, :labtext, :picturename, :url, :star, :list, :uid)";
const char kFavoriteSelect[] =
    "select mid, labtext, picturename, url, star, list from favorite where categoryid = "
    ":categoryid and uid = :uid";
// Unlike the favourite statements, the two picture statements are handed to both sides, so one
// edit changes both.
const char kPictureInsert[] =
    "insert into onlinepicturecache (pathname, isFavorite, isHistory, size, time) values (?, ?, ?, ?, ?)";
const char kPictureSelect[] =
    "select pathname, size from onlinepicturecache where isFavorite = ? and isHistory = ? order by time asc";

QString mid(int i) { return QStringLiteral("m%1").arg(i); }
QString title(int i) { return QStringLiteral("Lesson %1").arg(i); }
QString picture(int i) { return QStringLiteral("/data/tarvel/doruv3/course/picture/p%1.png").arg(i); }
QString link(int i) { return QStringLiteral("http://market.example.org/series/%1.json").arg(i); }
double pictureSize(int i) { return 1000.0 + i; }
// Grows with i, so "order by time asc" returns the rows in the order they were inserted.
double pictureTime(int i) { return 1700000000000.0 + i; }

// The SQLite C library on its own file with the same tables.
class RawDatabase
{
public:
    explicit RawDatabase(const std::string &path)
    {
        sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // Creating the tables from the schema list, instead of from a copy here, keeps the raw
        // file in step when that list changes.
        for (const MDatabaseSchema::Table &t : MDatabaseSchema::tables())
            exec(t.statement.toStdString().c_str());
    }
    // sqlite3_close refuses to close while a statement is still open, so each user of handle() has
    // to finalize its statements first.
    ~RawDatabase() { sqlite3_close(m_db); }
    sqlite3 *handle() const { return m_db; }
    void exec(const char *sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3 *m_db = nullptr;
};

struct Fixture
{
    // QTemporaryDir replaces the XXXXXX with a unique suffix and removes the directory when the
    // static fixture is destroyed at exit. By then main has deleted both database objects.
    QTemporaryDir dir{QDir(QStringLiteral("/dev/shm")).exists()
                          ? QStringLiteral("/dev/shm/tarvel-bench-XXXXXX")
                          : QDir::tempPath() + QStringLiteral("/tarvel-bench-XXXXXX")};
    MDatabaseManager *manager = nullptr;
    RawDatabase *raw = nullptr;

    Fixture()
    {
        // Neither checkDatabase nor the manager is given a path, so the temporary directory has to
        // be current before they run.
        QDir::setCurrent(dir.path());
        QString fatal;
        if (!checkDatabase(&fatal))
            std::fprintf(stderr, "database: %s\n", qPrintable(fatal));
        manager = new MDatabaseManager;
        raw = new RawDatabase((dir.path() + QStringLiteral("/raw.db")).toStdString());
    }
};

Fixture &fixture()
{
    // Built on the first call, which main makes after creating the application object and before
    // running the benchmarks. Setup therefore stays out of the timings, and every benchmark shares
    // the same two databases.
    static Fixture f;
    return f;
}

void bindText(sqlite3_stmt *stmt, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // The index counts from 1. SQLITE_TRANSIENT makes SQLite take its own copy, which is needed
    // because utf8 is gone when this function returns, before the statement is stepped.
    sqlite3_bind_text(stmt, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt *stmt, int column)
{
    // The column counts from 0, unlike the bind index. SQLite's pointer is valid only until the
    // next step or finalize, so the text is copied into a QString here.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

// ---- favourites ---------------------------------------------------------------------------

void projectFavoriteInsert(benchmark::State &state)
{
    MDatabaseManager &db = *fixture().manager;
    for (auto _ : state) {
        // Clearing the table is not timed. It also keeps the table at kRows rows however many
        // iterations the library chooses, which the select benchmarks check for.
        state.PauseTiming();
        db.execSql(QStringLiteral("delete from favorite"));
        state.ResumeTiming();
        for (int i = 0; i < kRows; ++i)
            db.insertRecoderToFavorite(mid(i), QStringLiteral("5"), title(i), picture(i), link(i),
                                       QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("7"));
    }
}

void rawFavoriteInsert(benchmark::State &state)
{
    sqlite3 *db = fixture().raw->handle();
    for (auto _ : state) {
        state.PauseTiming();
        fixture().raw->exec("delete from favorite");
        state.ResumeTiming();
        for (int i = 0; i < kRows; ++i) {
            sqlite3_stmt *stmt = nullptr;
            sqlite3_prepare_v2(db, kFavoriteInsert, -1, &stmt, nullptr);
            // Values and their order match the call in projectFavoriteInsert; category "5" and uid
            // "7" are also what both selects filter on.
            bindText(stmt, 1, mid(i));
            bindText(stmt, 2, QStringLiteral("5"));
            bindText(stmt, 3, title(i));
            bindText(stmt, 4, picture(i));
            bindText(stmt, 5, link(i));
            bindText(stmt, 6, QStringLiteral("4"));
            bindText(stmt, 7, QStringLiteral("0"));
            bindText(stmt, 8, QStringLiteral("7"));
            // No transaction is open, so the step that runs the insert also commits it.
            sqlite3_step(stmt);
            sqlite3_finalize(stmt);
        }
    }
}

void projectFavoriteSelect(benchmark::State &state)
{
    MDatabaseManager &db = *fixture().manager;
    QStringList rows;
    for (auto _ : state) {
        db.selectRecoderFromFavorite(rows, QStringLiteral("5"), QStringLiteral("7"));
        benchmark::DoNotOptimize(rows.size());
    }
    // Fails when the inserts were filtered out on the command line, for example. The error keeps
    // the run out of RatioReporter's map, so no ratio is printed for it. The check also needs each
    // select to replace the list, not append to it, since rows is reused across iterations.
    if (rows.size() != kRows)
        state.SkipWithError("favourite rows missing");
}

void rawFavoriteSelect(benchmark::State &state)
{
    sqlite3 *db = fixture().raw->handle();
    QStringList rows;
    // Each row becomes one string of six columns and five separators, so that this side also
    // builds a list with one entry per row. The row for i = 0 starts "m0?@?Lesson 0?@?" and ends
    // "?@?4?@?0".
    const QString sep = QStringLiteral("?@?");
    for (auto _ : state) {
        rows.clear();
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, kFavoriteSelect, -1, &stmt, nullptr);
        bindText(stmt, 1, QStringLiteral("5"));
        bindText(stmt, 2, QStringLiteral("7"));
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QString row = columnText(stmt, 0);
            for (int c = 1; c < 6; ++c)
                row += sep + columnText(stmt, c);
            rows.append(row);
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(rows.size());
    }
    if (rows.size() != kRows)
        state.SkipWithError("favourite rows missing");
}

// ---- picture cache ------------------------------------------------------------------------

void projectPictureInsert(benchmark::State &state)
{
    MDatabaseManager &db = *fixture().manager;
    const QString sql = QLatin1String(kPictureInsert);
    for (auto _ : state) {
        state.PauseTiming();
        db.execSql(QStringLiteral("delete from onlinepicturecache"));
        state.ResumeTiming();
        for (int i = 0; i < kRows; ++i) {
            bool ok = false;
            // The list fills the question marks in order. Both flags are the text "false", not
            // booleans, and the picture selects have to filter on the same text to find these
            // rows.
            db.execSql(sql, &ok,
                       {picture(i), QStringLiteral("false"), QStringLiteral("false"), pictureSize(i),
                        pictureTime(i)});
        }
    }
}

void rawPictureInsert(benchmark::State &state)
{
    sqlite3 *db = fixture().raw->handle();
    for (auto _ : state) {
        state.PauseTiming();
        fixture().raw->exec("delete from onlinepicturecache");
        state.ResumeTiming();
        for (int i = 0; i < kRows; ++i) {
            sqlite3_stmt *stmt = nullptr;
            sqlite3_prepare_v2(db, kPictureInsert, -1, &stmt, nullptr);
            bindText(stmt, 1, picture(i));
            bindText(stmt, 2, QStringLiteral("false"));
            bindText(stmt, 3, QStringLiteral("false"));
            sqlite3_bind_double(stmt, 4, pictureSize(i));
            sqlite3_bind_double(stmt, 5, pictureTime(i));
            sqlite3_step(stmt);
            sqlite3_finalize(stmt);
        }
    }
}

void projectPictureSelect(benchmark::State &state)
{
    MDatabaseManager &db = *fixture().manager;
    const QString sql = QLatin1String(kPictureSelect);
    int count = 0;
    // As the picture-cache trim reads them: each row in place, no variant per column.
    for (auto _ : state) {
        // Reset in each iteration, so the check after the loop sees the rows of the last one only.
        count = 0;
        double total = 0;
        db.selectEach(sql, {QStringLiteral("false"), QStringLiteral("false")},
                      [&](const MDatabaseManager::Row &row) {
                          const QString path = row.text(0);
                          // Using both columns forces each to be read and converted. The row for i
                          // = 0 adds 1000 for its size and 41 for the length of its path, 1041 in
                          // all.
                          total += row.number(1) + path.size();
                          ++count;
                          return true;
                      });
        benchmark::DoNotOptimize(total);
    }
    if (count != kRows)
        state.SkipWithError("picture rows missing");
}

void rawPictureSelect(benchmark::State &state)
{
    sqlite3 *db = fixture().raw->handle();
    int count = 0;
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, kPictureSelect, -1, &stmt, nullptr);
        bindText(stmt, 1, QStringLiteral("false"));
        bindText(stmt, 2, QStringLiteral("false"));
        count = 0;
        double total = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // Converted to a QString although only its length is used, so this side pays for the
            // same text conversion as the manager's.
            const QString path = columnText(stmt, 0);
            total += sqlite3_column_double(stmt, 1) + path.size();
            ++count;
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(total);
    }
    if (count != kRows)
        state.SkipWithError("picture rows missing");
}

// Inserts run first and leave their 10,000 rows for the selects.
BENCHMARK(projectFavoriteInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(rawFavoriteInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(projectFavoriteSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(rawFavoriteSelect)->Unit(benchmark::kMillisecond);
// The picture benchmarks have their own table, so only their insert-before-select order matters,
// not their place after the favourites.
BENCHMARK(projectPictureInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(rawPictureInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(projectPictureSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(rawPictureSelect)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Real time per iteration, in milliseconds because every benchmark is registered with that
    // unit. If a name is reported more than once, the last value stays.
    std::map<std::string, double> milliseconds;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // Keeps the usual console table; the override only adds the recording.
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (!run.error_occurred)
                milliseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // the GUI thread's connection is "tarvel"
    benchmark::Initialize(&argc, argv);
    std::printf("database files in %s\n", qPrintable(fixture().dir.path()));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const char *const operations[][2] = {{"FavoriteInsert", "insert 10,000 favourites"},
                                         {"FavoriteSelect", "select 10,000 favourites"},
                                         {"PictureInsert", "insert 10,000 picture rows"},
                                         {"PictureSelect", "select 10,000 picture rows"}};
    std::printf("\n%-28s %16s %16s %8s\n", "per row", "manager (us)", "raw SQLite (us)", "ratio");
    for (const auto &op : operations) {
        // "FavoriteInsert" becomes "projectFavoriteInsert", so the benchmark functions have to
        // keep this naming. A name that was not run or ended in an error reads as 0 from the map,
        // and its line is skipped.
        const double ours = reporter.milliseconds["project" + std::string(op[0])];
        const double raw = reporter.milliseconds["raw" + std::string(op[0])];
        // One iteration covers kRows rows, so milliseconds times 1000 over 10,000 gives
        // microseconds per row: 50 ms prints as 5.000.
        if (ours > 0 && raw > 0)
            std::printf("%-28s %16.3f %16.3f %8.2f\n", op[1], ours * 1000.0 / kRows,
                        raw * 1000.0 / kRows, ours / raw);
    }
    // Both objects are deleted here, while the application object still exists, instead of at
    // static destruction. The manager goes before the connection is released.
    delete fixture().manager;
    delete fixture().raw;
    MDatabaseManager::releaseConnection();
    return 0;
}
