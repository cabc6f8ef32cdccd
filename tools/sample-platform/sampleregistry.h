#pragma once
// Routes of the sample platform, one file per area of the client: each routes_<area>.cpp
// registers a function that installs its routes on the service with a static SampleArea.
// Every service kind lives under its own path prefix ("/market/...", "/account/...", see
// LoopbackService::writeServicesFile), so an area's patterns start with its service key.

#include "loopbackservice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <functional>
#include <optional>

struct SampleAreaRoutes {
    QString area;
    std::function<void(LoopbackService &)> install;
};

QList<SampleAreaRoutes> &sampleAreas();

struct SampleArea {
    SampleArea(const QString &area, std::function<void(LoopbackService &)> install)
    {
        sampleAreas().append({area, std::move(install)});
    }
};

namespace Sample {

// A service reply of the usual form: {"status":200,"statusText":"OK","data":...}.
inline LoopbackService::Reply ok(const QJsonValue &data)
{
    QJsonObject o;
    o.insert(QStringLiteral("status"), 200);
    o.insert(QStringLiteral("statusText"), QStringLiteral("OK"));
    o.insert(QStringLiteral("data"), data);
    return LoopbackService::Reply::json(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The same with page counts: "paging": {"page": page, "pageCount": pages}.
inline LoopbackService::Reply page(const QJsonArray &items, int page, int pages)
{
    QJsonObject o;
    o.insert(QStringLiteral("status"), 200);
    o.insert(QStringLiteral("statusText"), QStringLiteral("OK"));
    o.insert(QStringLiteral("data"), items);
    o.insert(QStringLiteral("paging"), QJsonObject{{QStringLiteral("page"), page},
                                                   {QStringLiteral("pageCount"), pages}});
    return LoopbackService::Reply::json(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The reply to a change that could not be kept (the state file cannot be written): a
// failure, so the client keeps what the pupil did and sends it again later.
inline LoopbackService::Reply notKept()
{
    QJsonObject o;
    o.insert(QStringLiteral("status"), 503);
    o.insert(QStringLiteral("statusText"), QStringLiteral("ERROR"));
    o.insert(QStringLiteral("message"), QStringLiteral("暂时无法保存，请稍后再试"));
    return LoopbackService::Reply::json(QJsonDocument(o).toJson(QJsonDocument::Compact), 503);
}

// The host the request was sent to ("127.0.0.1:<port>"), for addresses in replies.
inline QString host(const LoopbackService::Request &req)
{
    return QString::fromLatin1(req.header("host"));
}

// A reply holding exactly the object given.
inline LoopbackService::Reply json(const QJsonObject &object)
{
    return LoopbackService::Reply::json(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The numbers of a path, in order ("/a/12/b/34.json" gives "12", "34").
inline QStringList pathNumbers(const QString &path)
{
    QStringList numbers;
    auto it = QRegularExpression(QStringLiteral("/(\\d+)")).globalMatch(path);
    while (it.hasNext())
        numbers << it.next().captured(1);
    return numbers;
}

// The number after "/<name>:" in a path ("/page:2/limit:20" gives 2 for "page"), else fallback.
inline int pathNumber(const QString &path, const QString &name, int fallback)
{
    const auto m = QRegularExpression(QStringLiteral("/%1:(\\d+)").arg(name)).match(path);
    return m.hasMatch() ? m.captured(1).toInt() : fallback;
}

// Addresses of this platform in what the state keeps: "portable" writes the host of the
// request as "{host}", "served" writes the host of the request that reads them, so kept
// addresses still lead here when the platform is started again on another port.
inline QJsonValue rehost(const QJsonValue &value, const QString &from, const QString &to)
{
    if (value.isString())
        return value.toString().replace(from, to);
    if (value.isArray()) {
        QJsonArray list;
        for (const QJsonValue &v : value.toArray())
            list.append(rehost(v, from, to));
        return list;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = rehost(it.value(), from, to);
        return object;
    }
    return value;
}
inline QJsonObject portable(const QJsonObject &object, const LoopbackService::Request &req)
{
    return rehost(object, QStringLiteral("http://%1/").arg(host(req)), QStringLiteral("http://{host}/")).toObject();
}
inline QJsonObject served(const QJsonObject &object, const LoopbackService::Request &req)
{
    return rehost(object, QStringLiteral("http://{host}/"), QStringLiteral("http://%1/").arg(host(req))).toObject();
}

// A short WAV tone and an MJPEG AVI clip, for every sound and film the sample content links.
const QByteArray &toneWav();
const QByteArray &clipAvi();

// A module's membership offers (the reply of ".../category/subscribing/<module>/...").
QJsonObject membershipOffers(const QString &host);

} // namespace Sample

// The class a pupil joined last on the sample school service, as the class list reports it
// ("schoolName", "schoolId", "className", "classId"); none before a join.
namespace SampleSchool {
std::optional<QJsonObject> joinedClass(const QString &userId);
} // namespace SampleSchool

// What the module lists have shown, by item id: a detail page (a course, a series) gives the
// item the title and score its list gave it, so a tap opens what the pupil saw.
namespace SampleCatalogue {

struct Entry {
    int module = 0;   // the list it was shown in
    QString title;
    int star = 0;
};

void remember(int id, const Entry &entry);
// Writes what remember() added into the platform's state; called once per list.
void keep();
std::optional<Entry> find(int id);

// The modules whose items open the course window.
inline bool isCourseModule(int module)
{
    return module == 112 || module == 654 || module == 738;
}

} // namespace SampleCatalogue

// The series of the market service: a series keeps the title its list showed, and its items
// are named after it ("第3集 <series>（3）"), so their lyrics and stories can say what they are.
namespace SampleSeries {
QString title(int series);
QString itemTitle(int series, int n);
} // namespace SampleSeries
