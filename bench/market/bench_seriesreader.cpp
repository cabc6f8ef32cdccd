// Reading a series item page and a comment page into records: the service's JSON parsed and
// every element turned into an AppLinkObj or CommentObj, beside the bare JSON parse of the same
// bytes (QJsonDocument to QVariant) measured in the same run. Two sizes show that the reading
// grows linearly with the items; the ratio is printed last.

#include "mservicereply.h"
#include "seriesrecords.h"

#include <QByteArray>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Each element of data is itself an array holding a single object, which is why readItems has to
// unwrap an inner list. The blanks around the title and the broadcast_url are part of the test
// data.
QByteArray itemPage(int count)
{
    QByteArray body = "{\"status\":200,\"data\":[";
    for (int i = 0; i < count; ++i) {
        // The comma goes before each element but the first, so a count of 0 still gives valid JSON
        // with an empty data array.
        if (i)
            body += ',';
        body += "[{\"id\":" + QByteArray::number(i) + ",\"title\":\"  第" + QByteArray::number(i)
            + "集 小星星 \",\"face_path\":\"http://h/f" + QByteArray::number(i)
            + ".png\",\"broadcast_url\":\" http://h/redirect:subscribe/" + QByteArray::number(i)
            + ".mp3 \",\"lrc_path\":\"http://h/a.lrc\",\"aid\":\"0\",\"broadcast_url_arr\":[{\"broadcast_url\":\"http://cdn/a.mp3\"}]}]";
    }
    return body + "]}";
}

// Unlike itemPage, the objects lie directly in data, so readComments converts each entry without
// unwrapping it.
QByteArray commentPage(int count)
{
    QByteArray body = "{\"data\":[";
    for (int i = 0; i < count; ++i) {
        if (i)
            body += ',';
        body += "{\"id\":" + QByteArray::number(i) + ",\"pid\":0,\"uid\":7,\"uc_id\":1,\"zhName\":\"小明\","
                "\"content\":\"画面很漂亮，故事也很有意思。\",\"u_face\":\"http://h/f.png\",\"dateline\":\"2013-05-01\"}";
    }
    return body + "]}";
}

void readItems(benchmark::State &state)
{
    const QByteArray body = itemPage(int(state.range(0)));
    // The page is built before this loop and so stays out of the timing. The JSON parse is inside
    // it, so the figure holds parsing plus building the records.
    for (auto _ : state) {
        QList<AppLinkObj> out;
        for (const QVariant &entry : MServiceReply::dataList(MServiceReply::parseMap(body))) {
            const QVariantList inner = entry.toList();
            // An entry that is not a list converts to an empty one, and first() must not be called
            // on an empty list.
            if (!inner.isEmpty())
                out.append(AppLinkObj::fromMap(inner.first().toMap(), QStringLiteral("15")));
        }
        benchmark::DoNotOptimize(out.size());
    }
    state.SetComplexityN(state.range(0));
}

void readComments(benchmark::State &state)
{
    const QByteArray body = commentPage(int(state.range(0)));
    for (auto _ : state) {
        QList<CommentObj> out;
        for (const QVariant &entry : MServiceReply::dataList(MServiceReply::parseMap(body)))
            out.append(CommentObj::fromMap(entry.toMap()));
        benchmark::DoNotOptimize(out.size());
    }
}

void parseOnly(benchmark::State &state)
{
    const QByteArray body = itemPage(int(state.range(0)));
    for (auto _ : state) {
        // toVariant converts the whole document, so the reference also pays for the variant tree.
        const QVariant v = QJsonDocument::fromJson(body).toVariant();
        benchmark::DoNotOptimize(v.isValid());
    }
}

BENCHMARK(readItems)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(readComments)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(parseOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Keyed by function name and argument, such as "readItems/1000". The values are in each
    // benchmark's own unit, here milliseconds, so ratios need the same unit on both sides.
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // The base class prints the usual table; without this call only the summary from main
        // would appear.
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark left out by a command-line filter has no entry, so the lookup yields 0 and the
    // check below skips the summary.
    const double small = reporter.seconds["readItems/1000"];
    const double ours = reporter.seconds["readItems/10000"];
    const double reference = reporter.seconds["parseOnly/10000"];
    if (ours > 0 && reference > 0 && small > 0) {
        std::printf("series items read (10000 items):      %.3f ms\n", ours);
        std::printf("bare JSON parse of the same page:     %.3f ms\n", reference);
        // Linear reading gives about 10: 2 ms for 1000 items and 20 ms for 10000 print 10.0 x.
        std::printf("growth 1000 -> 10000 items:           %.1f x\n", ours / small);
        std::printf("ratio read / bare parse:              %.2f\n", ours / reference);
    }
    return 0;
}
