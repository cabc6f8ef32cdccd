// Sample content packages of the market service: "/market/packages" lists them and
// "/market/packages/<file>.tpa" downloads one (made at start with the installation's default
// package password): "42.tpa" (the alphabet song), "7.tpa" (a story with Chinese titles) and
// "lib.tpa" (a game that brings a stand-in native library). Install one by hand with
// tools/tpa-tool (see the README).

#include "sampleregistry.h"
#include "samplepackages.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct SamplePackageFiles {
    QTemporaryDir folder;
    QStringList names;
    QHash<QString, QByteArray> bodies;
};

SamplePackageFiles &packageFiles()
{
    static SamplePackageFiles files;
    if (files.names.isEmpty() && files.folder.isValid()) {
        files.names = SamplePackages::writeSampleSet(files.folder.path());
        for (const QString &name : qAsConst(files.names)) {
            QFile f(files.folder.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                files.bodies.insert(name, f.readAll());
        }
    }
    return files;
}

} // namespace

static SampleArea packages(QStringLiteral("packages"), [](LoopbackService &service) {
    service.route("GET", QStringLiteral("/market/packages/?"), [](const LoopbackService::Request &) {
        const SamplePackageFiles &files = packageFiles();
        const QHash<QString, QString> titles{{QStringLiteral("42.tpa"), QStringLiteral("字母歌")},
                                             {QStringLiteral("7.tpa"), QStringLiteral("小熊的故事")},
                                             {QStringLiteral("lib.tpa"), QStringLiteral("小游戏")}};
        QJsonArray list;
        for (const QString &name : files.names) {
            list.append(QJsonObject{{QStringLiteral("id"), QFileInfo(name).completeBaseName()},
                                    {QStringLiteral("title"), titles.value(name)},
                                    {QStringLiteral("file"), name},
                                    {QStringLiteral("size"), files.bodies.value(name).size()},
                                    {QStringLiteral("url"), QStringLiteral("/market/packages/") + name}});
        }
        return Sample::ok(list);
    });
    service.route("GET", QStringLiteral("/market/packages/[^/]+\\.tpa"), [](const LoopbackService::Request &request) {
        const QString name = request.path.section(QLatin1Char('/'), -1);
        const SamplePackageFiles &files = packageFiles();
        if (!files.bodies.contains(name))
            return LoopbackService::Reply::text("no such package\n", 404);
        LoopbackService::Reply reply;
        reply.body = files.bodies.value(name);
        reply.contentType = "application/octet-stream";
        reply.ranges = true;
        return reply;
    });
});
