#pragma once
// A small platform for tests of the module browsers, on top of the school service: tag lists of
// both services (first level: two tags per root or class; second level: two tags and "All"),
// the classes of root 1881 with pictures, the city reply, item pages of both services (listPages
// pages, the last one lastPageItems long when set) and the pupil's class with its courses. Each
// test replaces single routes (a delayed tag reply, a hanging picture) as needed. Header-only:
// only the module browsers' tests use it.

#include "mcityclass.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mmodulebrowser.h"
#include "msubmoduleflatstylewidget.h"
#include "platformdouble.h"
#include "schoolenvironment.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QWidget>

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
        auto market = [this](const LoopbackService::Request &req) { return itemPage(req, false); };
        auto exam = [this](const LoopbackService::Request &req) { return itemPage(req, true); };
        service.route("GET", QStringLiteral("/market/cloud/video/tagapp/.*"), market);
        service.route("GET", QStringLiteral("/market/cloud/video/subscription\\.json"), market);
        service.route("GET", QStringLiteral("/exam/plan/tagapp/.*"), exam);
        service.route("GET", QStringLiteral("/exam/plan/subscription\\.json"), exam);
        service.route("GET", QStringLiteral("/market/cloud/video/szclass\\.json"),
                      [this](const LoopbackService::Request &) {
                          QJsonArray data;
                          for (int i = 1; i <= classCourses; ++i)
                              data.append(QJsonArray{item(3000 + i, false)});
                          return json(QJsonObject{{"status", 200}, {"data", data},
                                                  {"classinfo", QJsonObject{{"schoolName", QStringLiteral("阳光小学")},
                                                                            {"schoolId", 501},
                                                                            {"className", QStringLiteral("二年级一班")},
                                                                            {"classId", 7021}}}});
                      });
        service.route("GET", QStringLiteral("/market/cloud/video/szsubclass\\.json"), [this](const LoopbackService::Request &) {
            QJsonArray data;
            for (int i = 1; i <= 3; ++i) {
                QJsonObject course = item(4100 + i, false);
                course.insert("school_name", QStringLiteral("阳光小学"));
                course.insert("class_name", QStringLiteral("二年级一班"));
                data.append(course);
            }
            return json(QJsonObject{{"status", 200}, {"data", data}});
        });
    }

    // One market item: every fourth id is a folder; the picture is named after the id.
    QJsonObject item(int id, bool exam) const
    {
        if (exam)
            return QJsonObject{{"id", id}, {"cat_name", QStringLiteral("练习%1").arg(id)},
                               {"icon", pictureUrl(QStringLiteral("item%1").arg(id))}, {"star", id % 101}};
        return QJsonObject{{"id", id},
                           {"title", QStringLiteral("条目%1").arg(id)},
                           {"face_path", pictureUrl(QStringLiteral("item%1").arg(id))},
                           {"broadcast_url", QStringLiteral("http://example.invalid/%1.tpa").arg(id)},
                           {"detail_link", ""},
                           {"star", id % 101},
                           {"is_has_lower_level", id % 4 == 0}};
    }

    // A page of items: ids page * 100 + i (plus 50 for the newest order, 70 for the ranking).
    LoopbackService::Reply itemPage(const LoopbackService::Request &req, bool exam) const
    {
        const QRegularExpression numbers(QStringLiteral("/page:(\\d+)/limit:(\\d+)"));
        const auto m = numbers.match(req.path);
        const int page = m.hasMatch() ? m.captured(1).toInt() : req.param(QStringLiteral("page")).toInt();
        const int limit = m.hasMatch() ? m.captured(2).toInt() : req.param(QStringLiteral("limit")).toInt();
        const QString order = req.param(QStringLiteral("order"));
        const int base = order == QLatin1String("newest") ? 50 : order == QLatin1String("rank") ? 70 : 0;
        const int count = page == listPages && lastPageItems > 0 ? lastPageItems : limit;
        QJsonArray data;
        for (int i = 0; page >= 1 && page <= listPages && i < count && i < 100; ++i) {
            const int id = page * 100 + base + i;
            data.append(exam ? QJsonValue(item(id, true)) : QJsonValue(QJsonArray{item(id, false)}));
        }
        if (exam)
            return json(QJsonObject{{"status", 200}, {"pageCount", listPages}, {"data", data}});
        return json(QJsonObject{{"status", 200}, {"data", data}, {"paging", QJsonObject{{"pageCount", listPages}}}});
    }

    // The item list requests received (path and query), in order.
    QStringList listRequests() const
    {
        QStringList urls;
        for (const auto &req : service.requestsTo(QStringLiteral("/(market/cloud/video|exam/plan)/(tagapp|subscription).*")))
            urls << req.path + QLatin1Char('?') + req.query.toString(QUrl::FullyDecoded);
        return urls;
    }

    int listPages = 3;
    int lastPageItems = 0;
    int classCourses = 6;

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

// Everything a browser test stands on: the environment with its own working folder and
// database, the platform with the network up, the browsers laid out at 1200 x 720 and a shown
// home page to parent them. Delete the browsers before the bed.
class BrowserTestBed
{
public:
    BrowserTestBed()
    {
        MDatabaseManager::releaseConnection();
        ready = env.started && checkDatabase();
        platform.setNetworkConnected(true);
        MModuleBrowser::setScreenOverride(QSize(1200, 720), 1.0);
        home.resize(1200, 720);
        home.show();
    }
    ~BrowserTestBed() { MModuleBrowser::setScreenOverride(QSize(), 0); }
    BrowserTestBed(const BrowserTestBed &) = delete;
    BrowserTestBed &operator=(const BrowserTestBed &) = delete;

    // The first column of the first row a statement gives, "<none>" without a row.
    static QString cell(const QString &sql, const QVariantList &values = QVariantList())
    {
        MDatabaseManager db;
        db.openDatabase();
        QSqlQuery query = db.execSql(sql, nullptr, values);
        return query.next() ? query.value(0).toString() : QStringLiteral("<none>");
    }

    // A shown browser of the twin class or MCityClass on the home page; the caller deletes it.
    MModuleBrowser *browser(bool twin, int module)
    {
        const QString name = QStringLiteral("b%1").arg(module);
        MModuleBrowser *page = twin ? static_cast<MModuleBrowser *>(new MSubmoduleFlatStyleWidget(module, name, &home))
                                    : new MCityClass(module, name, &home);
        page->show();
        return page;
    }
    // A theme picture as a label showing it gives it back.
    static QImage themePicture(const QString &file)
    {
        return QPixmap(QStringLiteral(":/image/") + file).toImage();
    }

    BrowserEnvironment env;
    PlatformDouble platform;
    QWidget home;
    bool ready = false;
};
