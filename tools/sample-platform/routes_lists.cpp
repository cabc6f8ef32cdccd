// The tag bars of the module browsers (market and exam services), the pupil's class (the one
// they joined on the school service) and its courses, the courses the pupil subscribed to,
// and the advertisement list shown before an online package opens. The item pages are in
// routes_modules.cpp.

#include "samplecourses.h"
#include "samplepictures.h"
#include "sampleregistry.h"

#include <QStringList>

namespace {

using Reply = LoopbackService::Reply;
using Request = LoopbackService::Request;

const int kPages = 3;   // every sample list has three pages

const QStringList &itemTitles()
{
    static const QStringList titles = {
        QStringLiteral("小青蛙学唱歌"), QStringLiteral("数一数星星"), QStringLiteral("认识颜色"),
        QStringLiteral("森林里的故事"), QStringLiteral("拼音儿歌"), QStringLiteral("动物朋友"),
        QStringLiteral("有趣的形状"), QStringLiteral("古诗朗读"), QStringLiteral("英语字母歌"),
        QStringLiteral("小小科学家"), QStringLiteral("画画课"), QStringLiteral("加法乐园")};
    return titles;
}

const QStringList &tagNames()
{
    static const QStringList names = {QStringLiteral("儿歌"), QStringLiteral("故事"),
                                      QStringLiteral("数学"), QStringLiteral("英语"),
                                      QStringLiteral("科学"), QStringLiteral("美术")};
    return names;
}

QString host(const Request &req)
{
    return QString::fromLatin1(req.header("host"));
}

Reply json(const QJsonObject &object)
{
    return Reply::json(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// One market item: every fourth is a folder, the rest open a package or a series.
QJsonObject marketItem(const QString &host, int id, const QString &title)
{
    const bool folder = id % 4 == 0;
    return QJsonObject{
        {"id", id},
        {"title", title},
        {"face_path", SamplePictures::url(host, "market", QStringLiteral("item%1").arg(id))},
        {"broadcast_url", QStringLiteral("http://%1/market/packages/%2.tpa").arg(host).arg(id)},
        {"detail_link", QStringLiteral("http://%1/market/cloud/video/view/%2.json").arg(host).arg(id)},
        {"star", 40 + (id * 7) % 61},
        {"is_has_lower_level", folder},
    };
}

// The items of one page, filtered by a search key when there is one.
QList<QPair<int, QString>> pageItems(int page, int limit, const QString &key, int base)
{
    QList<QPair<int, QString>> items;
    if (page < 1 || page > kPages)
        return items;
    limit = qBound(1, limit, 30);
    for (int i = 0; i < limit; ++i) {
        const int n = (page - 1) * limit + i;
        QString title = itemTitles().at(n % itemTitles().size());
        if (!key.isEmpty())
            title = key + QStringLiteral(" · ") + title;
        items.append({base + n, title});
    }
    return items;
}

Reply tagPage(const Request &req, const QString &service, int parent)
{
    QJsonArray data;
    for (int i = 0; i < tagNames().size(); ++i) {
        const int id = parent * 10 + i + 1;
        data.append(QJsonObject{
            {"id", id},
            {"tag_name", tagNames().at(i)},
            {"icon_path", SamplePictures::url(host(req), service, QStringLiteral("tag%1").arg(id))},
            {"broadcast_url", ""},
            {"detail_link", ""},
        });
    }
    return json({{"status", 200}, {"sumpage", 1}, {"count", data.size()}, {"data", data}});
}

} // namespace

static SampleArea lists(QStringLiteral("lists"), [](LoopbackService &service) {
    // The item pages of the module browsers are in routes_modules.cpp.

    // Tag bars.
    service.route("GET", QStringLiteral("/market/cloud/video/tag/(\\d+)/lan:[^/]+/page:1/limit:100\\.json"),
                  [](const Request &req) {
                      return tagPage(req, "market", req.path.section('/', 5, 5).toInt());
                  });
    service.route("GET", QStringLiteral("/exam/plan/tag/(\\d+)/[^/]+/1/100\\.json"), [](const Request &req) {
        return tagPage(req, "exam", req.path.section('/', 4, 4).toInt());
    });

    // The pupil's class: its courses and the class it belongs to (the sample class until the
    // pupil joins one). Its courses open as courses with the titles shown here.
    service.route("GET", QStringLiteral("/market/cloud/video/szclass\\.json"), [](const Request &req) {
        const std::optional<QJsonObject> joined = SampleSchool::joinedClass(req.param(QStringLiteral("uid")));
        const QJsonObject info = joined.value_or(QJsonObject{{"schoolName", QStringLiteral("阳光小学")},
                                                             {"schoolId", 501},
                                                             {"className", QStringLiteral("二年级一班")},
                                                             {"classId", 7021}});
        // Each class has its own courses.
        const int page = joined ? 2 + info.value(QStringLiteral("classId")).toInt() % 2 : 1;
        QJsonArray data;
        for (const auto &item : pageItems(page, 6, QString(), 3000)) {
            const QJsonObject entry = marketItem(host(req), item.first, item.second);
            SampleCatalogue::remember(item.first, {654, item.second, entry.value("star").toInt()});
            data.append(QJsonArray{entry});
        }
        SampleCatalogue::keep();
        return json({{"status", 200}, {"sumpage", 1}, {"count", data.size()}, {"data", data}, {"classinfo", info}});
    });
    // The courses the pupil subscribed to.
    service.route("GET", QStringLiteral("/market/cloud/video/szsubclass\\.json"), [](const Request &req) {
        const auto joined = SampleSchool::joinedClass(req.param("uid"));
        QJsonArray data;
        for (const auto &course : SampleCourses::subscribed(req.param("uid"))) {
            const std::optional<SampleCatalogue::Entry> listed = SampleCatalogue::find(course.first);
            data.append(QJsonObject{
                {"id", course.first},
                {"star", listed ? listed->star : 100},   // the score its course page shows
                {"title", course.second},
                {"face_path", SamplePictures::url(host(req), "market", QStringLiteral("course%1").arg(course.first))},
                {"school_name", joined ? joined->value("schoolName").toString() : QStringLiteral("阳光小学")},
                {"class_name", joined ? joined->value("className").toString() : QStringLiteral("二年级一班")},
                {"detail_link", QStringLiteral("http://%1/market/cloud/video/view/%2.json").arg(host(req)).arg(course.first)},
            });
        }
        return json({{"status", 200}, {"data", data}});
    });

    // Advertisements: the names of two banner pictures.
    service.route("GET", QStringLiteral("/market/ad/index/\\d+/\\d+/[^/]+\\.json"), [](const Request &req) {
        QJsonArray data;
        for (int i = 1; i <= 2; ++i) {
            data.append(QJsonObject{
                {"id", i},
                {"type_data", QJsonObject{{"fileName", SamplePictures::url(host(req), "market",
                                                                            QStringLiteral("ad%1").arg(i))}}},
            });
        }
        return json({{"statusText", "OK"}, {"data", data}});
    });
});
