#pragma once
// A small platform for tests of the module browsers, on top of the school service: tag lists of
// both services (first level: two tags per root or class; second level: two tags and "All"),
// the classes of root 1881 with pictures, and the city reply. Each test replaces single routes
// (a delayed tag reply, a hanging picture) as needed. Header-only.

#include "schoolenvironment.h"

#include <QRegularExpression>

class BrowserEnvironment : public SchoolEnvironment
{
public:
    BrowserEnvironment()
    {
        service.route("GET", QStringLiteral("/market/cloud/video/tag/\\d+/lan:[^/]+/page:1/limit:100\\.json"),
                      [this](const LoopbackService::Request &req) { return tags(req.path.section('/', 5, 5).toInt()); });
        service.route("GET", QStringLiteral("/exam/plan/tag/\\d+/[^/]+/1/100\\.json"),
                      [this](const LoopbackService::Request &req) { return tags(req.path.section('/', 4, 4).toInt()); });
        LoopbackService::Reply picture;
        picture.body = png();
        picture.contentType = "image/png";
        service.route("GET", QStringLiteral("/pictures/.*"), picture);
        service.route("GET", QStringLiteral("/account/users/userscity/[^/]+\\.json"),
                      json(QJsonObject{{"county", "440106"}, {"city", "4401"}, {"region", QStringLiteral("天河区")}}));
    }

    // The ids asked for in the tag requests of one service ("market" or "exam"), in order.
    QStringList tagRequests(const QString &serviceKey) const
    {
        const QString pattern = serviceKey == QLatin1String("exam") ? QStringLiteral("/exam/plan/tag/")
                                                                     : QStringLiteral("/market/cloud/video/tag/");
        QStringList ids;
        for (const auto &req : service.requestsTo(pattern + QStringLiteral(".*")))
            ids << req.path.mid(pattern.size()).section('/', 0, 0);
        return ids;
    }

    // Children of a tag: 1881 has the classes 501 and 502; any other id n below 1000 has the tags
    // n*10+1 and n*10+2 (12 and 15 are fixed children of 124); ids from 1000 up have none.
    LoopbackService::Reply tags(int parent) const
    {
        QList<int> ids;
        if (parent == 1881)
            ids = {501, 502};
        else if (parent == 124)
            ids = {12, 15};
        else if (parent == 15)
            ids = {77};
        else if (parent < 1000 && parent > 0)
            ids = {parent * 10 + 1, parent * 10 + 2};
        QJsonArray data;
        for (int id : ids) {
            data.append(QJsonObject{{"id", QString::number(id)},
                                    {"tag_name", QStringLiteral("标签%1").arg(id)},
                                    {"icon_path", pictureUrl(QStringLiteral("tag%1").arg(id))},
                                    {"broadcast_url", ""},
                                    {"detail_link", ""}});
        }
        if (ids.isEmpty())
            return json(QJsonObject{{"status", 404}});
        return json(QJsonObject{{"status", 200}, {"sumpage", 1}, {"data", data}});
    }
};
