// The item pages of the module browsers: a tag's items (also under a tag path of several ids,
// "124/77"), the ranking and newest orders, the pupil's subscribed courses and the search form ("/key:<text>"),
// on the market service and, for practice plans, on the exam service. Each module lists its own
// kind of item with its own pictures: stories (112), courses (654, 738), education items
// (4057), web sites (197); the navigation list and the subscriptions start with a
// "redirect:subscribe" entry.

#include "samplecourses.h"
#include "samplepictures.h"
#include "sampleregistry.h"
#include "samplestate.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

#include <mutex>

namespace {

// Kept in the platform's state, so a course or series the pupil met in a list (and perhaps
// subscribed to) is still known after a restart.
struct Catalogue {
    QMutex mutex;
    QHash<int, SampleCatalogue::Entry> entries;
    bool changed = false;
};

const QString kSection = QStringLiteral("catalogue");

Catalogue &catalogue()
{
    static Catalogue c;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        const QJsonObject kept = SampleState::section(kSection).toObject();
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            const QJsonObject e = it.value().toObject();
            c.entries.insert(it.key().toInt(), {e.value("module").toInt(), e.value("title").toString(), e.value("star").toInt()});
        }
    });
    return c;
}

} // namespace

// Writes the catalogue into the platform's state when a list added to it.
void SampleCatalogue::keep()
{
    Catalogue &c = catalogue();
    QMutexLocker lock(&c.mutex);
    if (!c.changed)
        return;
    c.changed = false;
    QJsonObject all;
    for (auto it = c.entries.constBegin(); it != c.entries.constEnd(); ++it)
        all.insert(QString::number(it.key()),
                   QJsonObject{{"module", it->module}, {"title", it->title}, {"star", it->star}});
    // Not a change of the pupil's: what could not be written now is written with the next list.
    c.changed = !SampleState::save(kSection, all);
}

void SampleCatalogue::remember(int id, const Entry &entry)
{
    Catalogue &c = catalogue();
    QMutexLocker lock(&c.mutex);
    const auto it = c.entries.constFind(id);
    if (it != c.entries.constEnd() && it->module == entry.module && it->title == entry.title && it->star == entry.star)
        return;
    c.entries.insert(id, entry);
    c.changed = true;
}

std::optional<SampleCatalogue::Entry> SampleCatalogue::find(int id)
{
    QMutexLocker lock(&catalogue().mutex);
    const auto it = catalogue().entries.constFind(id);
    if (it == catalogue().entries.constEnd())
        return std::nullopt;
    return *it;
}

namespace {

using Reply = LoopbackService::Reply;
using Request = LoopbackService::Request;

const int kPages = 3;

struct ModuleKind {
    const char *picture;   // picture name prefix
    QStringList titles;
};

ModuleKind kindOf(int module)
{
    switch (module) {
    case 112:
        return {"story", {QStringLiteral("小熊过河"), QStringLiteral("龟兔赛跑"), QStringLiteral("小马过河"),
                          QStringLiteral("三只小猪"), QStringLiteral("丑小鸭"), QStringLiteral("拔萝卜")}};
    case 197:
        return {"site", {QStringLiteral("儿童百科"), QStringLiteral("故事大王"), QStringLiteral("数学乐园"),
                         QStringLiteral("英语小站"), QStringLiteral("天文台"), QStringLiteral("动物世界")}};
    case 616:
        return {"plan", {QStringLiteral("口算练习"), QStringLiteral("拼音练习"), QStringLiteral("识字练习"),
                         QStringLiteral("英语单词"), QStringLiteral("古诗填空"), QStringLiteral("图形找规律")}};
    case 4057:
        return {"lesson", {QStringLiteral("认识时钟"), QStringLiteral("植物的一生"), QStringLiteral("我爱画画"),
                           QStringLiteral("快乐体操"), QStringLiteral("声音的秘密"), QStringLiteral("安全小知识")}};
    default:
        return {"course", {QStringLiteral("语文同步课"), QStringLiteral("数学思维课"), QStringLiteral("英语口语课"),
                           QStringLiteral("科学实验课"), QStringLiteral("音乐欣赏课"), QStringLiteral("美术手工课")}};
    }
}

using Sample::host;
using Sample::json;
using Sample::pathNumber;

QString pathText(const QString &path, const QString &name)
{
    const auto m = QRegularExpression(QStringLiteral("/%1:([^/]+?)(?:\\.json)?(?:/|$)").arg(name)).match(path);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The link of a web site: with no scheme, http or https in turn.
QString siteLink(int id)
{
    static const QStringList forms = {QStringLiteral("www.site%1.example.cn/kids"),
                                      QStringLiteral("http://www.site%1.example.cn/"),
                                      QStringLiteral("https://www.site%1.example.cn/start")};
    return forms.at(id % 3).arg(id);
}

struct Listed {
    int id;
    QString title;
    int star;
};

// The entries of one page: the order changes the ids and the scores, a search key the titles.
QList<Listed> entries(int module, int page, int limit, const QString &order, const QString &key, const QString &tag)
{
    QList<Listed> list;
    if (page < 1 || page > kPages)
        return list;
    const ModuleKind kind = kindOf(module);
    const int tagSeed = tag.section(QLatin1Char('/'), -1).toInt() % 7;
    limit = qBound(1, limit, 30);
    for (int i = 0; i < limit; ++i) {
        const int n = (page - 1) * limit + i;
        int id = module * 1000 + n + tagSeed * 100;
        QString title = kind.titles.at((n + tagSeed) % kind.titles.size());
        int star = 30 + (id * 7) % 71;
        if (order == QLatin1String("rank")) {
            star = qMax(10, 100 - n * 4);
            title = QStringLiteral("第%1名 ").arg(n + 1) + title;
            id += 500;
        } else if (order == QLatin1String("newest")) {
            title = QStringLiteral("新 ") + title;
            id += 700;
        }
        SampleCatalogue::remember(id, {module, kind.titles.at((n + tagSeed) % kind.titles.size()), star});
        if (!key.isEmpty())
            title = key + QStringLiteral(" · ") + title;
        list.append({id, title, star});
    }
    SampleCatalogue::keep();
    return list;
}

QJsonObject marketEntry(const QString &host, int module, const Listed &e)
{
    const ModuleKind kind = kindOf(module);
    const bool folder = module != 197 && e.id % 5 == 0;
    // A package the sample platform serves (the story or the alphabet song).
    QString link = QStringLiteral("http://%1/market/packages/%2.tpa").arg(host).arg(e.id % 2 ? 7 : 42);
    if (module == 197)
        link = siteLink(e.id);
    return QJsonObject{
        {"id", e.id},
        {"title", e.title},
        {"face_path", SamplePictures::url(host, "market", QStringLiteral("%1%2").arg(QLatin1String(kind.picture)).arg(e.id))},
        {"broadcast_url", link},
        {"detail_link", QStringLiteral("http://%1/market/cloud/video/view/%2.json").arg(host).arg(e.id)},
        {"star", e.star},
        {"is_has_lower_level", folder},
    };
}

QJsonObject subscribeEntry(const QString &host)
{
    return QJsonObject{{"id", 1}, {"title", QStringLiteral("开通会员，畅享全部内容")},
                       {"face_path", SamplePictures::url(host, "market", QStringLiteral("vip"))},
                       {"broadcast_url", "redirect:subscribe"}, {"detail_link", ""}, {"star", 100},
                       {"is_has_lower_level", false}};
}

Reply marketPage(const Request &req, int module, int page, int limit, const QString &order, const QString &key,
                 const QString &tag)
{
    QJsonArray data;
    // The navigation list opens with the membership entry.
    if (page == 1 && key.isEmpty() && module == 197)
        data.append(QJsonArray{subscribeEntry(host(req))});
    for (const Listed &e : entries(module, page, limit, order, key, tag))
        data.append(QJsonArray{marketEntry(host(req), module, e)});
    return json({{"status", 200}, {"data", data}, {"paging", QJsonObject{{"current", page}, {"pageCount", kPages}}}});
}

Reply examPage(const Request &req, int page, int limit, const QString &key, const QString &tag)
{
    QJsonArray data;
    for (const Listed &e : entries(616, page, limit, QString(), key, tag)) {
        data.append(QJsonObject{{"id", e.id}, {"cat_name", e.title},
                                {"icon", SamplePictures::url(host(req), "exam", QStringLiteral("plan%1").arg(e.id))},
                                {"star", e.star}, {"is_has_lower_level", false}});
    }
    return json({{"status", 200}, {"pageCount", kPages}, {"data", data}});
}

} // namespace

static SampleArea modules(QStringLiteral("modules"), [](LoopbackService &service) {
    // Items of a tag path ("803" or "124/77"); the search form ("/key:<text>") has its own routes.
    service.route("GET", QStringLiteral("/market/cloud/video/tagapp/[\\d/]+/lan:[^/]+/page:\\d+/limit:\\d+\\.json"),
                  [](const Request &req) {
                      const QString tag = req.path.section(QStringLiteral("/tagapp/"), 1).section(QStringLiteral("/lan:"), 0, 0);
                      return marketPage(req, req.param("module").toInt(), pathNumber(req.path, "page", 1),
                                        pathNumber(req.path, "limit", 12), req.param("order"), pathText(req.path, "key"),
                                        tag);
                  });
    // The pupil's subscriptions: the courses they subscribed to, after the membership entry.
    service.route("GET", QStringLiteral("/market/cloud/video/subscription\\.json"), [](const Request &req) {
        const int page = qMax(1, req.param("page").toInt());
        const int limit = qBound(1, req.param("limit").toInt() > 0 ? req.param("limit").toInt() : 12, 30);
        const QList<std::pair<int, QString>> mine = SampleCourses::subscribed(req.param("uid"));
        QJsonArray data;
        if (page == 1)
            data.append(QJsonArray{subscribeEntry(host(req))});
        for (int i = (page - 1) * limit; i < mine.size() && i < page * limit; ++i) {
            const std::optional<SampleCatalogue::Entry> listed = SampleCatalogue::find(mine.at(i).first);
            const int module = listed ? listed->module : 654;
            QJsonObject entry = marketEntry(host(req), module, {mine.at(i).first, mine.at(i).second,
                                                                listed ? listed->star : 100});
            entry.insert("face_path", SamplePictures::url(host(req), "market", QStringLiteral("course%1").arg(mine.at(i).first)));
            data.append(QJsonArray{entry});
        }
        const int pages = qMax(1, int((mine.size() + limit - 1) / limit));
        return json({{"status", 200}, {"data", data}, {"paging", QJsonObject{{"current", page}, {"pageCount", pages}}}});
    });
    service.route("GET", QStringLiteral("/exam/plan/tagapp/0/[^/]+/[\\d/]+/page:\\d+/limit:\\d+\\.json"),
                  [](const Request &req) {
                      const QString tag = req.path.section(QStringLiteral("/page:"), 0, 0).section(QLatin1Char('/'), 5);
                      return examPage(req, pathNumber(req.path, "page", 1), pathNumber(req.path, "limit", 12),
                                      pathText(req.path, "key"), tag);
                  });
    service.route("GET", QStringLiteral("/exam/plan/subscription\\.json"), [](const Request &req) {
        return examPage(req, req.param("page").toInt(), req.param("limit").toInt(), QString(), QString());
    });
});
