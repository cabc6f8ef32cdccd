// The learning report's statistics page over the loopback service: a grade of knowledge points
// asked for, shown, then the page resized, up to the painted list; beside a plain QPainter loop
// drawing the same names, bars and percentages into an image of the list's size in the same run.
// At 60 points (the request's limit) and at ten times it; prints each figure, the reference and
// their ratio, and the time at 600 beside the time at 60. The compared figure runs from the
// loopback service's answer to the painted list (the request itself is printed beside it).

#include "mreportinfowid.h"
#include "mreportresultitem.h"
#include "mylistview_ver.h"
#include "serviceenvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <cstdio>

namespace {

const int kRounds = 5;
const QStringList kConditions = {QStringLiteral("数学@11"), QStringLiteral("人教版@22"), QStringLiteral("一年级@33")};

struct Point {
    QString name;
    bool heading;
    double ratio;
};

// Headings of four children each; every ninth child's name is long enough to wrap.
QList<Point> makePoints(int count)
{
    QList<Point> points;
    for (int i = 0; i < count; ++i) {
        const bool heading = i % 5 == 0;
        QString name = heading ? QStringLiteral("第%1单元 数与代数").arg(i / 5 + 1)
                               : QStringLiteral("知识点 %1 两位数加减法").arg(i);
        if (i % 9 == 4)
            name += QStringLiteral(" 进位与退位的计算和应用题练习");
        points.append({name, heading, heading ? 0 : (i * 37 % 101) / 100.0});
    }
    return points;
}

QByteArray statisticsReply(const QList<Point> &points)
{
    QJsonArray data;
    QJsonObject parent;
    QJsonArray children;
    const auto flush = [&] {
        if (parent.isEmpty())
            return;
        parent.insert(QStringLiteral("children"), children);
        data.append(parent);
        parent = QJsonObject();
        children = QJsonArray();
    };
    for (int i = 0; i < points.size(); ++i) {
        const Point &p = points.at(i);
        QJsonObject entry{{QStringLiteral("id"), i + 1},
                          {QStringLiteral("name"), p.name},
                          {QStringLiteral("isparent"), p.heading ? QStringLiteral("true") : QStringLiteral("false")},
                          {QStringLiteral("tstatis"), QString::number(p.ratio)}};
        if (p.heading) {
            flush();
            parent = entry;
        } else if (parent.isEmpty()) {
            data.append(entry);
        } else {
            children.append(entry);
        }
    }
    flush();
    return QJsonDocument(QJsonObject{{QStringLiteral("statusText"), QStringLiteral("OK")}, {QStringLiteral("data"), data}})
        .toJson(QJsonDocument::Compact);
}

struct Steps {
    double answered = 0, loaded = 0, resized = 0, painted = 0;
};

// The page shown at its first size, asked for the grade, resized, and its list painted.
double pageMs(const QByteArray &reply, QSize *listSize, Steps *steps, double *fromAnswer)
{
    ServiceEnvironment env(QStringLiteral("7"), QStringLiteral("o"));
    QElapsedTimer clock;
    // The service answers on this thread: the moment it hands the reply over is kept, so the
    // page's own work (reading the reply, rows, resize, painting) can be told from the request.
    env.service.route("GET", QStringLiteral("/exam/plan/categorystatistics/.*"),
                      [&reply, &clock, steps](const LoopbackService::Request &) {
                          steps->answered = clock.nsecsElapsed() / 1e6;
                          return LoopbackService::Reply::json(reply);
                      });
    QWidget host;
    host.resize(990, 900);
    auto *page = new MReportInfoWid(QStringLiteral(":/other/statistics/"), &host);
    page->resize(host.size());
    host.show();
    QApplication::processEvents();

    clock.start();
    page->setConditions(kConditions);
    page->startLoading();
    steps->loaded = clock.nsecsElapsed() / 1e6;
    host.resize(1180, 860);
    page->resize(host.size());
    QApplication::processEvents();
    steps->resized = clock.nsecsElapsed() / 1e6;
    page->listView()->repaint();
    const double ms = clock.nsecsElapsed() / 1e6;
    steps->painted = ms;
    *fromAnswer = ms - steps->answered;
    *listSize = page->listView()->size();
    delete page;
    return ms;
}

// The same names, bars and percentages drawn row by row into an image of the list's size.
double painterMs(const QList<Point> &points, const QSize &listSize)
{
    QElapsedTimer clock;
    clock.start();
    QImage image(listSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = QApplication::font();
    font.setPixelSize(26);
    QFont bold = font;
    bold.setBold(true);
    const int rowH = 80;
    const int w = listSize.width();
    const double s = 0.47 * w;
    const double b = 0.44 * w;
    for (int i = 0; i < points.size(); ++i) {
        const Point &p = points.at(i);
        const int top = i * rowH;
        painter.fillRect(QRect(0, top, w, rowH), i % 2 ? QColor(242, 243, 245) : QColor(Qt::white));
        painter.setFont(p.heading ? bold : font);
        painter.setPen(QColor(61, 71, 80));
        painter.drawText(QRect(20, top, int(s - 20), rowH), Qt::AlignVCenter | Qt::TextWordWrap, p.name);
        if (p.heading)
            continue;
        const int h = painter.fontMetrics().height();
        const int y0 = top + rowH / 2 - h / 2;
        painter.fillRect(QRect(int(s), y0, int(b), h), QColor(220, 222, 226));
        painter.fillRect(QRect(int(s), y0, int(b * p.ratio), h), QColor(73, 138, 243));
        painter.setPen(QColor(146, 146, 146));
        painter.drawText(QRect(int(s + b), top, int(w - s - b), rowH), Qt::AlignCenter,
                         MReportResultItem::percentText(p.ratio * 100));
    }
    painter.end();
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    double at60 = 0;
    for (int count : {60, 600}) {
        const QList<Point> points = makePoints(count);
        const QByteArray reply = statisticsReply(points);
        double ours = 1e9, reference = 1e9, page = 1e9;
        Steps best;
        for (int round = 0; round < kRounds; ++round) {
            QSize listSize;
            Steps steps;
            double fromAnswer = 0;
            const double ms = pageMs(reply, &listSize, &steps, &fromAnswer);
            if (ms < page)
                best = steps;
            page = qMin(page, ms);
            ours = qMin(ours, fromAnswer);
            reference = qMin(reference, painterMs(points, listSize));
        }
        std::printf("\n%d knowledge points shown, the page resized, the list painted (best of %d)\n", count, kRounds);
        std::printf("  %-34s %9.3f ms (the request included)\n", "statistics page", page);
        std::printf("  %-34s %9.3f ms answered, %.3f ms shown, %.3f ms resized, %.3f ms list painted\n", "",
                    best.answered, best.loaded - best.answered, best.resized - best.loaded,
                    best.painted - best.resized);
        std::printf("  %-34s %9.3f ms\n", "from the answer to the painted list", ours);
        std::printf("  %-34s %9.3f ms\n", "QPainter loop into an image", reference);
        if (count == 60) {
            std::printf("  %-34s ratio %.2f (goal 3.0)%s\n", "", ours / reference, ours / reference <= 3 ? "" : "  MISSED");
            at60 = ours;
        } else {
            std::printf("  %-34s ratio %.2f\n", "", ours / reference);
            std::printf("  %-34s %.2f times the time of 60 (goal at most 10)%s\n", "600 points", ours / at60,
                        ours / at60 <= 10 ? "" : "  MISSED");
        }
    }
    return 0;
}
