// Gifts and subscriptions of the sample platform. The gift list of every pupil has a group
// that fails (status 500, skipped by the client) and a group of five gifts: three whose
// archives download and install ("/market/giftpackages/<id>/...": content packages with Chinese
// titles), one whose archive is missing (404), so the card shows a failed download, and one
// whose archive downloads but is no package, so the card shows a failed installation. Icons
// are drawn per gift. The account service lists the pupil's subscribed courses with their icons.

#include "sampleregistry.h"
#include "samplecourses.h"
#include "samplepackages.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

namespace {

struct SampleGift {
    const char *id;
    const char *folder;   // the package folder inside the archive; null: no archive; "": not a package
    const char *title;
    const char *from;
};

const SampleGift kGifts[] = {
    {"301", "Puzzle.tpa", "动物拼图", "51"},
    {"302", "Letters.tpa", "字母卡片", "53"},
    {"303", "Moon.tpa", "月亮的故事", "59"},
    {"304", nullptr, "下载失败的礼物", "51"},
    {"305", "", "装不上的礼物", "53"},
};

struct GiftArchives {
    QTemporaryDir folder;
    QHash<QString, QByteArray> bodies;
};

const GiftArchives &giftArchives()
{
    static GiftArchives files;
    if (files.bodies.isEmpty() && files.folder.isValid()) {
        for (const SampleGift &g : kGifts) {
            if (!g.folder)
                continue;
            if (!*g.folder) {
                files.bodies.insert(QLatin1String(g.id), QByteArray(4096, 'x'));
                continue;
            }
            const QString path = files.folder.filePath(QLatin1String(g.id) + QStringLiteral(".tpa"));
            const QStringList titles{QStringLiteral("tpa_zh_CN=") + QString::fromUtf8(g.title)};
            if (!SamplePackages::writeArchive(path, SamplePackages::contentPackage(QLatin1String(g.folder), titles)))
                continue;
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                files.bodies.insert(QLatin1String(g.id), f.readAll());
        }
    }
    return files;
}

QString host(const LoopbackService::Request &req)
{
    return QString::fromLatin1(req.header("host"));
}

LoopbackService::Reply png(const QString &seed)
{
    LoopbackService::Reply r;
    r.body = SamplePackages::iconPng(seed);
    r.contentType = "image/png";
    return r;
}

} // namespace

static SampleArea gifts(QStringLiteral("gifts"), [](LoopbackService &service) {
    service.route("GET", QStringLiteral("/market/api/application/mydownloads/[^/]+/\\w+/653,727/0/0\\.json"),
                  [](const LoopbackService::Request &req) {
                      QJsonArray list;
                      for (const SampleGift &g : kGifts) {
                          const QString id = QLatin1String(g.id);
                          list.append(QJsonObject{
                              {"id", id},
                              {"title", QString::fromUtf8(g.title)},
                              {"face_path", QStringLiteral("http://%1/market/gifticons/%2.png").arg(host(req), id)},
                              {"download_path", QStringLiteral("http://%1/market/giftpackages/%2.tpa").arg(host(req), id)},
                              {"version_key", QStringLiteral("gift-%1-v1").arg(id)},
                              {"from", QLatin1String(g.from)}});
                      }
                      const QJsonArray groups{
                          QJsonObject{{"status", 500}, {"cid", "727"}, {"data", QJsonArray()}},
                          QJsonObject{{"status", 200}, {"cid", "653"}, {"data", list}}};
                      return LoopbackService::Reply::json(QJsonDocument(groups).toJson(QJsonDocument::Compact));
                  });
    service.route("GET", QStringLiteral("/market/giftpackages/(\\d+)/.*\\.tpa"), [](const LoopbackService::Request &req) {
        const QString id = req.path.section(QLatin1Char('/'), 3, 3);
        const GiftArchives &files = giftArchives();
        if (!files.bodies.contains(id))
            return LoopbackService::Reply::text("no such gift\n", 404);
        LoopbackService::Reply reply;
        reply.body = files.bodies.value(id);
        reply.contentType = "application/octet-stream";
        return reply;
    });
    service.route("GET", QStringLiteral("/market/gifticons/(\\d+)\\.png"), [](const LoopbackService::Request &req) {
        return png(QStringLiteral("gift") + req.path.section(QLatin1Char('/'), 3, 3));
    });

    // The pupil's subscriptions (user page): the courses they subscribed to.
    service.route("GET", QStringLiteral("/account/users/subscription/(\\d+)/(\\w+)\\.json"),
                  [](const LoopbackService::Request &req) {
                      QJsonArray list;
                      for (const auto &course : SampleCourses::subscribed(req.path.section(QLatin1Char('/'), 4, 4))) {
                          list.append(QJsonObject{
                              {"id", course.first},
                              {"title", course.second},
                              {"priname", QStringLiteral("course%1").arg(course.first)},
                              {"icon_path", QStringLiteral("http://%1/account/subicons/%2.png").arg(host(req)).arg(course.first)}});
                      }
                      return Sample::ok(list);
                  });
    service.route("GET", QStringLiteral("/account/subicons/(\\d+)\\.png"), [](const LoopbackService::Request &req) {
        return png(QStringLiteral("subscription") + req.path.section(QLatin1Char('/'), 3, 3));
    });
});
