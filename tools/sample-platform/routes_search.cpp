// Search results of the module browsers on both services ("/key:<text>" after the page size):
// a few Chinese keywords find three pages of matching items each, "没有" finds nothing, and
// any other keyword one short page titled after it. Results keep the ids of the module's own
// lists where they can, so an item found is the item kept among the favourites.

#include "samplepictures.h"
#include "sampleregistry.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

using Reply = LoopbackService::Reply;
using Request = LoopbackService::Request;

const int kPages = 3;
const int kShortPage = 5;

struct Topic {
    const char *keyword;
    QStringList titles;
};

// What the known keywords find, for every module alike.
const QList<Topic> &topics()
{
    static const QList<Topic> list = {
        {"故事", {QStringLiteral("睡前故事：月亮船"), QStringLiteral("成语故事：守株待兔"), QStringLiteral("童话故事：小红帽"),
                  QStringLiteral("寓言故事：狐狸和乌鸦")}},
        {"数学", {QStringLiteral("数学乐园：认识图形"), QStringLiteral("数学口算十以内"), QStringLiteral("趣味数学：找规律")}},
        {"古诗", {QStringLiteral("古诗：静夜思"), QStringLiteral("古诗：春晓"), QStringLiteral("古诗：咏鹅"),
                  QStringLiteral("古诗：悯农")}},
        {"英语", {QStringLiteral("英语儿歌 ABC"), QStringLiteral("英语单词：动物"), QStringLiteral("英语口语：问好")}},
        {"口算", {QStringLiteral("口算练习：加法"), QStringLiteral("口算练习：减法"), QStringLiteral("口算闯关")}},
        {"拼音", {QStringLiteral("拼音练习：声母"), QStringLiteral("拼音练习：韵母"), QStringLiteral("拼音儿歌")}},
    };
    return list;
}

using Sample::host;
using Sample::json;
using Sample::pathNumber;

struct Found {
    int id;
    QString title;
    int star;
};

// The results of one page and the page count of the search.
QList<Found> results(int module, const QString &key, int page, int limit, int *pages)
{
    QList<Found> list;
    *pages = 0;
    if (key.isEmpty() || key == QStringLiteral("没有"))
        return list;
    const Topic *topic = nullptr;
    for (const Topic &t : topics()) {
        if (key.contains(QString::fromUtf8(t.keyword)))
            topic = &t;
    }
    *pages = topic ? kPages : 1;
    const int count = topic ? qBound(1, limit, 30) : kShortPage;
    if (page < 1 || page > *pages)
        return list;
    for (int i = 0; i < count; ++i) {
        const int n = (page - 1) * count + i;
        const int id = module * 1000 + 900 + n;
        const QString title = topic ? topic->titles.at(n % topic->titles.size()) + QStringLiteral(" %1").arg(n + 1)
                                    : key + QStringLiteral(" · 第%1个").arg(n + 1);
        list.append({id, title, 40 + (id * 13) % 61});
    }
    return list;
}

Reply marketSearch(const Request &req)
{
    const int module = req.param(QStringLiteral("module")).toInt();
    const QString key = req.path.section(QStringLiteral("/key:"), 1).chopped(int(qstrlen(".json")));
    int pages = 0;
    QJsonArray data;
    for (const Found &f : results(module, key, pathNumber(req.path, QStringLiteral("page"), 1),
                                  pathNumber(req.path, QStringLiteral("limit"), 12), &pages)) {
        data.append(QJsonArray{QJsonObject{
            {"id", f.id},
            {"title", f.title},
            {"face_path", SamplePictures::url(host(req), "market", QStringLiteral("found%1").arg(f.id))},
            {"broadcast_url", QStringLiteral("http://%1/market/packages/%2.tpa").arg(host(req)).arg(f.id)},
            {"detail_link", QStringLiteral("http://%1/market/cloud/video/view/%2.json").arg(host(req)).arg(f.id)},
            {"star", f.star},
            {"is_has_lower_level", f.id % 7 == 0},
        }});
    }
    return json({{"status", 200}, {"data", data}, {"paging", QJsonObject{{"current", 1}, {"pageCount", pages}}}});
}

Reply examSearch(const Request &req)
{
    const QString key = req.path.section(QStringLiteral("/key:"), 1).chopped(int(qstrlen(".json")));
    int pages = 0;
    QJsonArray data;
    for (const Found &f : results(616, key, pathNumber(req.path, QStringLiteral("page"), 1),
                                  pathNumber(req.path, QStringLiteral("limit"), 12), &pages)) {
        data.append(QJsonObject{{"id", f.id}, {"cat_name", f.title},
                                {"icon", SamplePictures::url(host(req), "exam", QStringLiteral("found%1").arg(f.id))},
                                {"star", f.star}, {"is_has_lower_level", false}});
    }
    return json({{"status", 200}, {"pageCount", pages}, {"data", data}});
}

} // namespace

static SampleArea search(QStringLiteral("search"), [](LoopbackService &service) {
    // The keyword may hold "/" once decoded: everything after "/key:" up to ".json" is the keyword.
    service.route("GET", QStringLiteral("/market/cloud/video/tagapp/[\\d/]+/lan:[^/]+/page:\\d+/limit:\\d+/key:.*\\.json"),
                  marketSearch);
    service.route("GET", QStringLiteral("/exam/plan/tagapp/0/[^/]+/[\\d/]+/page:\\d+/limit:\\d+/key:.*\\.json"), examSearch);
});
