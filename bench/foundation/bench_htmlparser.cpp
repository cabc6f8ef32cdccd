// Tokenizer throughput on a 1 MB page, beside a plain byte scan of the same buffer (counting
// "<" and ">") measured in the same run; the ratio is printed last.

#include "htmlparser.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Times xcc::HtmlParser on a page held in memory against a loop that looks at each byte of the
// same buffer, so the ratio says how many plain scans one parse costs. The page is built once, by
// appending a whole block of markup until it reaches 1,048,576 bytes, so it ends on a complete
// block. Both benchmarks derive their throughput from its actual size, and main divides the times
// that RatioReporter kept by function name.
const std::string &page()
{
    static const std::string text = [] {
        const std::string unit =
            "<div class=\"item\"><a href='/series/12?x=1' title=\"Lesson\">Lesson one</a>\n"
            "<img src=\"pic/a.png\" width=120 height=80 /><p style=\"color:red\">Some text &amp; "
            "more text for pupils.</p><!-- note --><br/></div>\r\n";
        std::string out;
        while (out.size() < (1u << 20))
            out += unit;
        return out;
    }();
    return text;
}

class SplitAllParser : public xcc::HtmlParser
{
public:
    // Splits the attributes of every node passed to this hook, which puts that work inside the
    // measured time.
    void onParseAttributes(xcc::HtmlNode *node) override { parseAttributes(node); }
};

void tokenizer(benchmark::State &state)
{
    SplitAllParser parser;
    for (auto _ : state) {
        parser.parseHtml(page().c_str(), true);
        benchmark::DoNotOptimize(parser.getHtmlNodeCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page().size()));
}

void byteScan(benchmark::State &state)
{
    for (auto _ : state) {
        std::size_t marks = 0;
        // Stops at the terminating zero, so the markup must not contain a zero byte. Each
        // comparison adds 0 or 1: "<a>" counts 2.
        for (const char *p = page().c_str(); *p; ++p)
            marks += (*p == '<') + (*p == '>');
        benchmark::DoNotOptimize(marks);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page().size()));
}

BENCHMARK(tokenizer)->Unit(benchmark::kMillisecond);
BENCHMARK(byteScan)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Holds milliseconds despite its name, because both benchmarks are registered with that unit;
    // main prints the values unconverted.
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run> &runs) override
    {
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
    // A benchmark that was filtered out reads as 0 here, and the summary is then left out.
    const double ours = reporter.seconds["tokenizer"];
    const double reference = reporter.seconds["byteScan"];
    if (ours > 0 && reference > 0) {
        std::printf("tokenizer (1 MB page, attributes split): %.3f ms\n", ours);
        std::printf("plain byte scan of the same buffer:      %.3f ms\n", reference);
        std::printf("ratio tokenizer / byte scan:             %.1f\n", ours / reference);
    }
    return 0;
}
