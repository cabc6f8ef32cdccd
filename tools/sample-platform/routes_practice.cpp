// Practice plan lists: the plan packages' comments (thirteen each, so the list pages through
// ten and then three older ones; the pupil's own new ones come from the shared comment route)
// and the plan keys of the sample courses' homework plans, which the course window opens as
// homework exams. The packages, their plans and questions are the exam area's.

#include "samplepictures.h"
#include "samplepractice.h"
#include "sampleregistry.h"

#include <QStringList>

namespace {

using Reply = LoopbackService::Reply;
using Request = LoopbackService::Request;

const int kFirstPackage = 7101;
const int kLastPackage = 7105;
const int kCommentsPerPackage = 13;
const int kHomeworkQuestions = 6;

Reply json(const QJsonObject &object)
{
    return Reply::json(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject comment(const Request &req, int package, int n)
{
    static const QStringList names = {QStringLiteral("小明"), QStringLiteral("乐乐"), QStringLiteral("Tom"),
                                      QStringLiteral("朵朵"), QStringLiteral("小宇")};
    static const QStringList texts = {
        QStringLiteral("题目难度刚刚好，做完很有成就感！"), QStringLiteral("每天练一关，口算越来越快了。"),
        QStringLiteral("I like the timer, it makes practice fun."), QStringLiteral("解析写得很清楚，错题一看就懂。"),
        QStringLiteral("希望多出一些应用题。")};
    const int author = (package + n) % names.size();
    return QJsonObject{{"id", n},
                       {"pid", 0},
                       {"uid", 200 + author},
                       {"uc_id", package},
                       {"zhName", names.at(author)},
                       {"content", texts.at(n % texts.size())},
                       {"star", 3 + n % 3},
                       // Authors share pictures, so one download serves several rows.
                       {"u_face", SamplePictures::url(Sample::host(req), "market", QStringLiteral("face%1").arg(author % 3))},
                       {"dateline", QStringLiteral("2026-11-%1 18:30").arg(10 + n, 2, 10, QLatin1Char('0'))}};
}

} // namespace

namespace SamplePractice {

std::optional<Reply> comments(const Request &req, int id, int size)
{
    // The online-test browser's items (six-digit ids) stand for the sample packages in turn.
    if (id >= 100000)
        id = kFirstPackage + id % (kLastPackage - kFirstPackage + 1);
    if (id < kFirstPackage || id > kLastPackage || !req.query.hasQueryItem(QStringLiteral("e")))
        return std::nullopt;
    const int before = req.param(QStringLiteral("e")).toInt();
    QJsonArray data;
    for (int n = kCommentsPerPackage; n >= 1 && data.size() < size; --n)
        if (before <= 0 || n < before)
            data.append(comment(req, id, n));
    return json({{"status", 200}, {"statusText", "OK"}, {"data", data}});
}

} // namespace SamplePractice

static SampleArea practice(QStringLiteral("practice"), [](LoopbackService &service) {
    // /exam/plan/planexam/<course * 100 + n>/<lang>/20/<uid>.json for the courses 5001 to 5009.
    service.route("GET", QStringLiteral("/exam/plan/planexam/500\\d\\d\\d/[^/]+/20/[^/]+\\.json"), [](const Request &req) {
        const QString plan = req.path.split(QLatin1Char('/'), Qt::SkipEmptyParts).value(3);
        return Sample::ok(QJsonObject{{"cid", plan.left(4)},
                                      {"is_test", "true"},
                                      {"groups", "homework"},
                                      {"count", kHomeworkQuestions},
                                      {"sumscore", 100},
                                      {"sumtime", kHomeworkQuestions * 60},
                                      {"exam_key", QStringLiteral("H") + plan}});
    });
});
