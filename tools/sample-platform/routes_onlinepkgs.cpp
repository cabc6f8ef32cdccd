// Online packages of the market service, opened without being installed:
// "/market/online" lists them, "/market/online/<file>.tpa" serves one (HEAD and ranged GET;
// "/market/online/slow/<file>.tpa" after a pause),
// "/market/online/ads" lists the background pictures shown while one downloads. Also the
// gift list ("/market/api/application/mydownloads/<uid>/zh/51,53,59/0/0.json") and the
// recommended applications ("/market/api/category/reserved/list/<lang>/.json",
// "/market/api/application/reserved/<channel>/<lang>/.json").

#include "sampleregistry.h"
#include "samplepackages.h"
#include "samplepictures.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

namespace {

// Builds three package archives on first use and serves them, along with the lists that lead a
// client to packages, gifts, pictures and recommended applications. onlineFiles() writes the
// archives into a temporary folder and reads them into memory, keyed by file name; archiveReply()
// answers from there for the plain, the slow and the gift routes alike. The lists put the
// request's own host into the addresses they give out. A file name must therefore be the same in
// the package table, the titles and the gifts.
struct OnlineFiles {
    QTemporaryDir folder;
    QHash<QString, QByteArray> bodies;
};

// Online packages: "abc.tpa" (the alphabet song), "story.tpa" (Chinese titles), "game.tpa"
// (brings a stand-in native library).
OnlineFiles &onlineFiles()
{
    static OnlineFiles files;
    // Filled at the first call; later calls find the bodies and skip the work. If no archive could
    // be made, the next call tries again. Without a valid folder the bodies stay empty and
    // archiveReply() answers 404.
    if (files.bodies.isEmpty() && files.folder.isValid()) {
        const QList<QPair<QString, QList<SamplePackages::Entry>>> packages{
            {QStringLiteral("abc.tpa"),
             SamplePackages::contentPackage(QStringLiteral("Abc.tpa"), {QStringLiteral("tpa_zh_CN=字母歌")})},
            {QStringLiteral("story.tpa"),
             SamplePackages::contentPackage(QStringLiteral("Story.tpa"), {QStringLiteral("tpa_zh_CN=小熊的故事")})},
            {QStringLiteral("game.tpa"),
             SamplePackages::libraryPackage(QStringLiteral("Game.tpa"), QStringLiteral("LoadLib=1"),
                                            {QStringLiteral("libgame.so")})},
        };
        for (const auto &p : packages) {
            const QString path = files.folder.filePath(p.first);
            // One failed archive does not stop the others; it is just absent from the bodies.
            if (!SamplePackages::writeArchive(path, p.second))
                continue;
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                files.bodies.insert(p.first, f.readAll());
        }
    }
    return files;
}

// The archive called name, resumable (ranged GET; HEAD answers like GET), or a 404 page.
LoopbackService::Reply archiveReply(const QString &name)
{
    const OnlineFiles &files = onlineFiles();
    // Only names in the table are answered, so the text from the path is a key and never opens a
    // file.
    if (!files.bodies.contains(name))
        return LoopbackService::Reply::text("no such package\n", 404);
    LoopbackService::Reply reply;
    // The byte array is shared, not duplicated, until one side changes it, so answering costs no
    // copy of the archive.
    reply.body = files.bodies.value(name);
    reply.contentType = "application/octet-stream";
    reply.ranges = true;
    return reply;
}

QString hostOf(const LoopbackService::Request &request)
{
    // The host as the client addressed it, port included if it sent one, so the addresses in the
    // lists lead back the way the request came.
    return QString::fromLatin1(request.header("host"));
}

} // namespace

static SampleArea onlinePackages(QStringLiteral("onlinepkgs"), [](LoopbackService &service) {
    service.route("GET", QStringLiteral("/market/online/?"), [](const LoopbackService::Request &request) {
        // Titles for the keys of onlineFiles(); a new package needs an entry in both places to be
        // listed and served.
        const QHash<QString, QString> titles{{QStringLiteral("abc.tpa"), QStringLiteral("字母歌")},
                                             {QStringLiteral("story.tpa"), QStringLiteral("小熊的故事")},
                                             {QStringLiteral("game.tpa"), QStringLiteral("小游戏")}};
        QJsonArray list;
        // A QHash has no fixed order, so the packages may be listed in a different order from one
        // run to another.
        for (auto it = titles.cbegin(); it != titles.cend(); ++it) {
            list.append(QJsonObject{
                {QStringLiteral("title"), it.value()},
                {QStringLiteral("size"), onlineFiles().bodies.value(it.key()).size()},
                {QStringLiteral("url"), QStringLiteral("http://%1/market/online/%2").arg(hostOf(request), it.key())}});
        }
        return Sample::ok(list);
    });
    service.route("GET", QStringLiteral("/market/online/ads"), [](const LoopbackService::Request &request) {
        QJsonArray list;
        for (const QString &name : {QStringLiteral("online-ad-sun"), QStringLiteral("online-ad-sea")})
            list.append(SamplePictures::url(hostOf(request), QStringLiteral("market"), name));
        return Sample::ok(list);
    });
    // The same archives after a pause of three seconds, to watch the download overlay.
    service.route("GET", QStringLiteral("/market/online/slow/[^/]+\\.tpa"), [](const LoopbackService::Request &request) {
        // The last part of the path is the file name: "/market/online/slow/abc.tpa" gives
        // "abc.tpa". The pause is set after the lookup, so a 404 is delayed as well.
        LoopbackService::Reply reply = archiveReply(request.path.section(QLatin1Char('/'), -1));
        reply.delayMs = 3000;
        return reply;
    });
    // "[^/]+" admits no further slash, which keeps the "slow/" addresses out of this route.
    service.route("GET", QStringLiteral("/market/online/[^/]+\\.tpa"), [](const LoopbackService::Request &request) {
        return archiveReply(request.path.section(QLatin1Char('/'), -1));
    });
    service.route("GET", QStringLiteral("/market/api/application/mydownloads/[^/]+/\\w+/51,53,59/.*"),
                  [](const LoopbackService::Request &request) {
        const QString host = hostOf(request);
        // Capturing host by reference is fine as gift is used only within this call. The title
        // doubles as the name of the picture, and the size is a fixed text, not measured from the
        // archive.
        auto gift = [&host](int id, const QString &title, const QString &file) {
            return QJsonObject{{QStringLiteral("id"), id},
                               {QStringLiteral("title"), title},
                               {QStringLiteral("face_path"), SamplePictures::url(host, QStringLiteral("market"), title)},
                               {QStringLiteral("download_path"), QStringLiteral("http://%1/market/gifts/%2").arg(host, file)},
                               {QStringLiteral("size"), QStringLiteral("0.1")}};
        };
        // One group per category, each with a status of its own. The path names 51, 53 and 59, but
        // only 53 and 59 have gifts here; the user in the path makes no difference.
        const QJsonArray groups{
            QJsonObject{{QStringLiteral("status"), 200}, {QStringLiteral("cid"), 53},
                        {QStringLiteral("data"), QJsonArray{gift(301, QStringLiteral("字母歌"), QStringLiteral("abc.tpa"))}}},
            QJsonObject{{QStringLiteral("status"), 200}, {QStringLiteral("cid"), 59},
                        {QStringLiteral("data"), QJsonArray{gift(302, QStringLiteral("小熊的故事"), QStringLiteral("story.tpa"))}}},
        };
        // The bare array is sent, without Sample::ok() around it, unlike the other lists here.
        return LoopbackService::Reply::json(QJsonDocument(groups).toJson(QJsonDocument::Compact));
    });
    // Gift archives: "<file without .tpa>/<uid>/<time>/<category>.tpa", resumable.
    service.route("GET", QStringLiteral("/market/gifts/[^/]+/.+\\.tpa"), [](const LoopbackService::Request &request) {
        // The leading slash makes part 0 empty, so in "/market/gifts/abc/1001/5/53.tpa" part 3 is
        // "abc" and the archive is "abc.tpa". The parts after it are not looked at.
        return archiveReply(request.path.section(QLatin1Char('/'), 3, 3) + QStringLiteral(".tpa"));
    });
    service.route("GET", QStringLiteral("/market/api/category/reserved/list/[^/]+/\\.json"),
                  [](const LoopbackService::Request &) {
        // A fixed answer: the language in the path is not read.
        return Sample::ok(QJsonArray{QJsonObject{{QStringLiteral("id"), 51}, {QStringLiteral("update_time"), QStringLiteral("20261201")}},
                                     QJsonObject{{QStringLiteral("id"), 53}, {QStringLiteral("update_time"), QStringLiteral("20261210")}}});
    });
    service.route("GET", QStringLiteral("/market/api/application/reserved/[0-9]+/[^/]+/\\.json"),
                  [](const LoopbackService::Request &request) {
        const QString host = hostOf(request);
        // Counted in the same way, part 5 of "/market/api/application/reserved/12/zh/.json" is
        // "12".
        const QString channel = request.path.section(QLatin1Char('/'), 5, 5);
        QJsonArray apps;
        const QStringList titles{QStringLiteral("识字卡片"), QStringLiteral("数一数")};
        for (int i = 0; i < titles.size(); ++i) {
            // The channel is part of the id, so channel 12 gets "rec-12-0" and "rec-12-1" and two
            // channels never share an id, though their titles are the same.
            apps.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("rec-%1-%2").arg(channel).arg(i)},
                                    {QStringLiteral("title"), titles.at(i)},
                                    {QStringLiteral("face_path"), SamplePictures::url(host, QStringLiteral("market"), titles.at(i))}});
        }
        return Sample::ok(apps);
    });
});
