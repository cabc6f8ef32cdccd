#pragma once
// Header-only fixture for the series detail window's tests: a loopback market service that
// answers a series description, its items and its comments, a working folder with the
// services file, and a signed-in pupil. Only tests that link tarvel_market use it.

#include "loopbackservice.h"
#include "mglobal.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "testworkdir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

struct SeriesDetailFixture {
    TestWorkDir dir;
    LoopbackService loop;

    SeriesDetailFixture()
    {
        MTimeouts::setCap(3000);
        g_themePath = QStringLiteral(":/");
        loop.start();
        loop.writeServicesFile(dir.filePath("services.ini"));
        MServiceConfig::reload();
        g_tarvelUid = QStringLiteral("10086");
    }
    ~SeriesDetailFixture()
    {
        g_tarvelUid = QString();
        g_themePath = QStringLiteral(":/");
        MServiceConfig::reload();
    }

    QString detailLink() const { return loop.baseUrl() + QStringLiteral("/market/cloud/video/view/7.json"); }

    // A description; fields given in `changes` replace the defaults.
    static QByteArray description(const QJsonObject &changes = QJsonObject())
    {
        QJsonObject d{{"id", "7"},
                      {"title", QStringLiteral("儿歌串烧")},
                      {"is_has_lower_level", "true"},
                      {"cat_id", "4057"},
                      {"excerpt", QStringLiteral("一边听一边唱，跟着小青蛙认识身边的世界。")},
                      {"visit_count", "1234"},
                      {"to_star_url", QStringLiteral("适合3到8岁的小朋友。")},
                      {"broadcast_url", "http://h/7.mp3"},
                      {"aid", "0"},
                      {"star", "55"},
                      {"land_ids", "[12]"}};
        for (auto it = changes.begin(); it != changes.end(); ++it)
            d.insert(it.key(), it.value());
        return QJsonDocument(QJsonObject{{"status", 200}, {"data", QJsonArray{d}}}).toJson(QJsonDocument::Compact);
    }

    static QByteArray items(int count)
    {
        QJsonArray list;
        for (int i = 1; i <= count; ++i)
            list.append(QJsonArray{QJsonObject{{"id", i},
                                               {"title", QStringLiteral("第%1集").arg(i)},
                                               {"broadcast_url", QStringLiteral("http://h/%1.mp3").arg(i)},
                                               {"aid", "0"}}});
        return QJsonDocument(QJsonObject{{"data", list}}).toJson(QJsonDocument::Compact);
    }

    // Description, a page of 15 items and two comments.
    void routeSeries(const QByteArray &desc = description())
    {
        loop.route("GET", "/market/cloud/video/view/.*", LoopbackService::Reply::json(desc));
        loop.route("GET", "/market/cloud/video/index/.*", LoopbackService::Reply::json(items(15)));
        loop.route("GET", "/market/cloud/video/comment/.*",
                   LoopbackService::Reply::json(R"({"data":[{"id":5,"zhName":"小明","content":"很好"},{"id":4,"content":"不错"}]})"));
    }
};
