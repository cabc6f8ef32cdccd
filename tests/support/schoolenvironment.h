/*
 * Answers the chooser's requests from fixed routes on a loopback server and points the client's
 * global state at it. Construction runs in a fixed order: the server starts, the routes are built
 * from its base URL, the services file naming it is written, and the configuration is reloaded to
 * read that file. Teardown clears the pupil's ids and lifts the time-out cap. Tests check started
 * first, then use count to see which requests reached the server.
 */
#pragma once
// A small school service for tests of the school and class chooser and the district selector:
// an area tree (Guangdong > Guangzhou > Tianhe, Guangdong > Zhongshan without districts), one
// school in Tianhe with a class in grade 1 that has two subjects, pictures, and a signed-in
// pupil. Each test replaces single routes (join answer, city save, a hanging list) as needed.
// Header-only: the tests that use it link the home library anyway.

#include "loopbackservice.h"
#include "mglobal.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "pngbytes.h"
#include "testworkdir.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

class SchoolEnvironment
{
public:
    SchoolEnvironment()
    {
        MTimeouts::setCap(3000);
        started = service.start();
        installTree();
        // The short circuit skips writing the services file when the server did not start, so
        // started is true only if both steps worked.
        started = started && service.writeServicesFile(dir.filePath(QStringLiteral("services.ini")));
        MServiceConfig::reload();
        g_tarvelUid = QStringLiteral("u7");
        g_tarvelOpenid = QStringLiteral("open-1");
        g_themePath = QStringLiteral(":/");
    }
    ~SchoolEnvironment()
    {
        // Objects waiting in deleteLater are destroyed now, while the server and the pupil's ids
        // still exist, instead of during a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        service.stop();
        g_tarvelUid.clear();
        g_tarvelOpenid.clear();
        MTimeouts::setCap(0);
    }
    SchoolEnvironment(const SchoolEnvironment &) = delete;
    SchoolEnvironment &operator=(const SchoolEnvironment &) = delete;

    // Takes an array or an object; any other value turns into an empty object, because toObject()
    // yields one for a wrong type.
    static LoopbackService::Reply json(const QJsonValue &value)
    {
        const QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
        return LoopbackService::Reply::json(doc.toJson(QJsonDocument::Compact));
    }
    // In this tree the "closed" nodes (44 and 4401) have a mapnodes route listing their children,
    // while the "open" ones (4420 and 440106) have none.
    static QJsonObject node(int id, const QString &text, const QString &state)
    {
        return QJsonObject{{"id", id}, {"text", text}, {"state", state}, {"checked", false}};
    }
    // Needs a started server, since the base URL goes into the text. For logo901 the path becomes
    // /pictures/logo901.png, which the picture route matches.
    QString pictureUrl(const QString &name) const
    {
        return service.baseUrl() + QStringLiteral("/pictures/") + name + QStringLiteral(".png");
    }
    static QByteArray png() { return pngBytes(QSize(8, 8), Qt::darkCyan); }
    int count(const QString &pattern) const { return service.requestsTo(pattern).size(); }

    // Members are destroyed in reverse, so the folder and the previous working directory outlive
    // the server object.
    TestWorkDir dir;   // first: the working directory the rest lives in
    LoopbackService service;
    bool started = false;

private:
    // Paths are regular expressions, hence the escaped dots. The ids chain the answers: 0 lists
    // 44, 44 lists 4401, 4401 lists 440106, whose school 901 has class 7001, which leads to the
    // subjects.
    void installTree()
    {
        service.route("GET", QStringLiteral("/school/mapnodes/0\\.json"),
                      json(QJsonArray{node(44, QStringLiteral("广东省"), "closed")}));
        service.route("GET", QStringLiteral("/school/mapnodes/44\\.json"),
                      json(QJsonArray{node(4401, QStringLiteral("广州市"), "closed"),
                                      node(4420, QStringLiteral("中山市"), "open")}));
        service.route("GET", QStringLiteral("/school/mapnodes/4401\\.json"),
                      json(QJsonArray{node(440106, QStringLiteral("天河区"), "open")}));
        const QJsonObject school{{"id", 901},
                                 {"cname", QStringLiteral("阳光小学")},
                                 {"logo", pictureUrl("logo901")},
                                 {"bar_img", pictureUrl("banner901")},
                                 {"background_img", pictureUrl("back901")},
                                 {"school", "school"},
                                 {"code", "S901"}};
        service.route("GET", QStringLiteral("/school/schoolnodes/440106/1\\.json"),
                      json(QJsonObject{{"success", true}, {"sumpage", 1}, {"total", 1}, {"rows", QJsonArray{school}}}));
        // Grades 2 to 6 answer with an empty list, not an error. The pattern leaves out grade 1,
        // so it cannot shadow the next route.
        service.route("GET", QStringLiteral("/school/szgradeclazzlist/901/1/[2-6]\\.json"), json(QJsonArray{}));
        service.route("GET", QStringLiteral("/school/szgradeclazzlist/901/1/1\\.json"),
                      json(QJsonArray{QJsonObject{{"clazzId", 7001}, {"className", QStringLiteral("一班")},
                                                  {"school_code", "S901"}, {"grade_level", 1}}}));
        // One detail link carries an explicit port and the other none, so both forms are served.
        const QJsonArray subjects{
            QJsonObject{{"id", 51}, {"title", QStringLiteral("语文")}, {"face_path", pictureUrl("subject51")},
                        {"detail_link", "http://market.example:8080/cloud/video/view/51.json"}},
            QJsonObject{{"id", 52}, {"title", QStringLiteral("数学")}, {"face_path", pictureUrl("subject52")},
                        {"detail_link", "http://market.example/cloud/video/view/52.json"}}};
        service.route("GET", QStringLiteral("/market/cloud/video/szgradeclazzsubjectlist/7001/zh\\.json"),
                      json(QJsonObject{{"status", 200}, {"data", subjects}}));
        // Any picture name gets the same image. The reply starts as text, so its content type has
        // to be changed to PNG.
        service.route("GET", QStringLiteral("/pictures/.*"), [](const LoopbackService::Request &) {
            LoopbackService::Reply reply = LoopbackService::Reply::text(png());
            reply.contentType = "image/png";
            return reply;
        });
    }
};
