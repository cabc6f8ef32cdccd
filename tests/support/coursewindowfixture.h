#pragma once
// A course window over a host widget against a loopback market, exam and account service and
// the content-action double: descriptions for any course id (fields changeable per test),
// fifteen lessons (the first one playable), homework plans, class tags, empty comment lists and
// notes. Header-only; for the tests of tarvel_course.

#include "contentactionsdouble.h"
#include "coursedatamagager.h"
#include "coursedeswid.h"
#include "coursedetailwid.h"
#include "loopbackservice.h"
#include "mslidepage.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "testworkdir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

struct CourseWindowFixture {
    static inline const QString kDescription = QStringLiteral("/market/cloud/video/view/\\d+\\.json");
    static inline const QString kLessons = QStringLiteral("/market/cloud/video/index/.*");
    static inline const QString kTags = QStringLiteral("/market/cloud/video/classtags/.*");
    static inline const QString kWorkTags = QStringLiteral("/exam/plan/homeworktag/.*");
    static inline const QString kWork = QStringLiteral("/exam/plan/learnplanbycloudid/.*");
    static inline const QString kComments = QStringLiteral("/market/cloud/video/comment/.*");

    std::unique_ptr<TestWorkDir> dir;
    std::unique_ptr<LoopbackService> loop;
    std::unique_ptr<ContentActionsDouble> actions;
    std::unique_ptr<QWidget> host;
    QVariantMap changes;   // fields of every description served
    bool failPosts = false;   // comment posts answered 502
    int tagCount = 3;         // lesson types served

    static QByteArray okList(const QJsonArray &data)
    {
        return QJsonDocument(QJsonObject{{"status", 200}, {"statusText", "OK"}, {"data", data}})
            .toJson(QJsonDocument::Compact);
    }

    static QByteArray lessons(int count)
    {
        QJsonArray data;
        for (int n = 1; n <= count; ++n)
            data.append(QJsonArray{QJsonObject{{"id", 500100 + n},
                                               {"title", QStringLiteral("第%1课").arg(n)},
                                               {"broadcast_url", QStringLiteral("http://h/l%1.mp3").arg(n)},
                                               {"lrc_path", QStringLiteral("http://h/l%1.lrc").arg(n)}}});
        return okList(data);
    }

    static QByteArray tags(int count)
    {
        QJsonArray data;
        for (int i = 1; i <= count; ++i)
            data.append(QJsonObject{{"id", 90 + i}, {"tag_name", QStringLiteral("类型%1").arg(i)}});
        return okList(data);
    }

    QByteArray description(const QString &id) const
    {
        QVariantMap course{{"id", id},
                           {"title", QStringLiteral("课程%1").arg(id)},
                           {"cat_id", "653"},
                           {"exam_cat_id", "616"},
                           {"price", "20"},
                           {"star", "80"},
                           {"aid", "12"},
                           {"subscribe", "true"}};
        for (auto it = changes.begin(); it != changes.end(); ++it)
            course.insert(it.key(), it.value());
        const QJsonObject reply{{"status", 200}, {"data", QJsonArray{QJsonObject::fromVariantMap(course)}}};
        return QJsonDocument(reply).toJson(QJsonDocument::Compact);
    }

    bool setUp()
    {
        g_themePath = QStringLiteral(":/");
        MTimeouts::setCap(3000);
        dir = std::make_unique<TestWorkDir>();
        g_sdcardPath.clear();
        g_dataRootPath.clear();
        loop = std::make_unique<LoopbackService>();
        if (!loop->start() || !loop->writeServicesFile(dir->filePath("services.ini")))
            return false;
        MServiceConfig::reload();
        g_tarvelUid = QStringLiteral("10086");
        actions = std::make_unique<ContentActionsDouble>();
        changes.clear();
        failPosts = false;
        tagCount = 3;
        loop->route("GET", kDescription, [this](const LoopbackService::Request &req) {
            const QString id = QRegularExpression(QStringLiteral("/(\\d+)\\.json")).match(req.path).captured(1);
            return LoopbackService::Reply::json(description(id));
        });
        loop->route("GET", kLessons, LoopbackService::Reply::json(lessons(15)));
        loop->route("GET", kTags, [this](const LoopbackService::Request &) {
            return LoopbackService::Reply::json(tags(tagCount));
        });
        loop->route("GET", kWorkTags, LoopbackService::Reply::json(tags(2)));
        loop->route("GET", kWork, LoopbackService::Reply::json(okList({})));
        loop->route("GET", kComments, LoopbackService::Reply::json(okList({})));
        loop->route("POST", kComments, [this](const LoopbackService::Request &) {
            return failPosts ? LoopbackService::Reply::json("<html>", 502) : LoopbackService::Reply::json(okList({}));
        });
        loop->route("GET", "/account/users/notes/.*", LoopbackService::Reply::json(okList({})));
        host = std::make_unique<QWidget>();
        host->resize(1200, 720);
        host->show();
        return true;
    }

    void tearDown()
    {
        host.reset();
        actions.reset();
        loop.reset();
        MDatabaseManager::releaseConnection();
        dir.reset();
        g_tarvelUid = QString();
        MServiceConfig::reload();
    }

    // A window over the host, opened on a course and loaded.
    CourseDesWid *open(const QString &id = QStringLiteral("5001"), int moduleId = 1)
    {
        auto *window = new CourseDesWid(moduleId, 0, 0, host.get());
        window->resize(host->size());
        window->openCourse(QStringLiteral("cloud/video/view/%1.json").arg(id), id);
        QPointer<CourseDesWid> guard(window);
        // Loaded once the tab area is built and its strip has come to rest on the first tab
        // (with room for a loaded machine: a test that goes on before it sees the late switch).
        // A window that never comes to rest is handed back as it is: the test's own checks fail.
        const bool rested = QTest::qWaitFor([&guard] {
            return !guard || (guard->detailPage()->tabStrip() && guard->detailPage()->tabStrip()->currentIndex() == 0);
        }, 30000);
        if (!rested)
            qWarning("course window: the tab strip did not come to rest on the first tab");
        return guard;
    }
};
