#pragma once
// A reading shop on the loopback service for the reading tests: channels whose batches of
// articles the test sets per batch number, article pages and pictures, the picker's categories
// and channels, and a clean working directory pointed at it.

#include "loopbackservice.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "platformdouble.h"
#include "testworkdir.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QWidget>

#include <memory>

class ReadingShop
{
public:
    using Reply = LoopbackService::Reply;
    using Request = LoopbackService::Request;

    ReadingShop()
    {
        MTimeouts::setCap(3000);
        dir.reset(new TestWorkDir);
        // The folders under the working directory are found again in the new one.
        g_sdcardPath.clear();
        g_dataRootPath.clear();
        service.start();
        service.writeServicesFile(dir->filePath("services.ini"));
        MServiceConfig::reload();
        databaseReady = checkDatabase();
        service.route("GET", "/readingshop/pictures/.*", [](const Request &) {
            Reply reply = Reply::text(png(QSize(120, 80)));
            reply.contentType = "image/png";
            return reply;
        });
        service.route("GET", "/readingshop/shop/v1/channelProduct/index/.*", [this](const Request &r) {
            const auto m = QRegularExpression("/page:(\\d+)/").match(r.path);
            const int batch = m.hasMatch() ? m.captured(1).toInt() : 1;
            QMutexLocker lock(&mutex);
            Reply reply = Reply::json(page(batches.value(batch, 0), batch, pageCount));
            const int delay = delays.value(batch, 0);
            reply.hang = delay == kHang;
            reply.delayMs = delay == kHang ? 0 : delay;
            return reply;
        });
        service.route("GET", "/readingshop/product/(\\d+)\\.json", [](const Request &r) {
            const QString id = r.path.section('/', -1).section('.', 0, 0);
            const QJsonObject data{{"title", "Article " + id}, {"add_time", 0},
                                   {"text_content", "<p>Text of " + id + "</p>"}};
            return Reply::json(QJsonDocument(QJsonObject{{"data", data}}).toJson());
        });
    }

    ~ReadingShop()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        service.stop();
        // The next test's working directory gets a database of its own.
        MDatabaseManager::releaseConnection();
    }

    static constexpr int kHang = -1;   // a delay that never answers

    // The channel picker's side of the shop: root categories and the channels of each. A
    // category without channels answers an empty list.
    struct Channel {
        QString id;
        QString name;
        QString picture;   // the picture's name under /readingshop/pictures/
    };
    void setCategories(const QList<QPair<QString, QString>> &idAndName)
    {
        QMutexLocker lock(&mutex);
        categories = idAndName;
        if (categoriesRouted)
            return;
        categoriesRouted = true;
        service.route("GET", "/readingshop/shop/v1/channelCategory/index/9313/tpa:1\\.json", [this](const Request &) {
            QMutexLocker lock(&mutex);
            QJsonArray data;
            for (const auto &category : qAsConst(categories))
                data.append(QJsonObject{{"id", category.first}, {"cat_name", category.second},
                                        {"face_path", service.baseUrl() + "/readingshop/pictures/c" + category.first + ".png"}});
            Reply reply = Reply::json(QJsonDocument(QJsonObject{{"data", data}, {"paging", QJsonObject{{"current", 1}, {"pageCount", 1}}}})
                                          .toJson(QJsonDocument::Compact));
            reply.hang = categoryDelay == kHang;
            reply.delayMs = categoryDelay == kHang ? 0 : categoryDelay;
            return reply;
        });
        service.route("GET", "/readingshop/shop/v1/channelCategory/index/(\\d*)/1\\.json", [this](const Request &r) {
            const QString category = r.path.section('/', -2, -2);
            QMutexLocker lock(&mutex);
            QJsonArray data;
            for (const Channel &c : channels.value(category))
                data.append(QJsonArray{QJsonObject{{"id", c.id}, {"cat_name", c.name}, {"addTime", "2024-09-01 08:00:00"},
                                                   {"excerpt", "..."},
                                                   {"detail_link", service.baseUrl() + "/readingshop/channel/" + c.id + ".json"},
                                                   {"face_path", service.baseUrl() + "/readingshop/pictures/" + c.picture}}});
            Reply reply = Reply::json(QJsonDocument(QJsonObject{{"data", data}, {"paging", QJsonObject{{"current", 1}, {"pageCount", 1}}}})
                                          .toJson(QJsonDocument::Compact));
            const int delay = channelDelays.value(category, 0);
            reply.hang = delay == kHang;
            reply.delayMs = delay == kHang ? 0 : delay;
            return reply;
        });
    }
    void setChannels(const QString &category, const QList<Channel> &list, int delayMs = 0)
    {
        QMutexLocker lock(&mutex);
        channels[category] = list;
        channelDelays[category] = delayMs;
    }
    void setCategoryDelay(int delayMs)
    {
        QMutexLocker lock(&mutex);
        categoryDelay = delayMs;
    }
    int categoryRequests() const { return service.requestsTo("/readingshop/shop/v1/channelCategory/index/9313/.*").size(); }
    int channelRequests(const QString &category) const
    {
        return service.requestsTo("/readingshop/shop/v1/channelCategory/index/" + category + "/1\\.json").size();
    }

    // How many articles the batch with this number holds (the first form is batch 1).
    void setBatch(int batch, int articles, int delayMs = 0)
    {
        QMutexLocker lock(&mutex);
        batches[batch] = articles;
        delays[batch] = delayMs;
    }
    void setPageCount(int pages)
    {
        QMutexLocker lock(&mutex);
        pageCount = pages;
    }

    // Article ids count down from 5000: batch b, entry i has id 5000 - (b - 1) * 10 - i.
    QByteArray page(int count, int batch, int pages) const
    {
        QJsonArray data;
        for (int i = 0; i < count; ++i) {
            const int id = 5000 - (batch - 1) * 10 - i;
            data.append(QJsonArray{QJsonObject{
                {"id", id},
                {"title", QString::fromUtf8("文章 %1").arg(id)},
                {"addTime", "2024-09-28 07:30:00"},
                {"excerpt", QString::fromUtf8("摘要 %1").arg(id)},
                {"detail_link", service.baseUrl() + QString("/readingshop/product/%1.json").arg(id)},
                {"face_path", service.baseUrl() + QString("/readingshop/pictures/p%1.png").arg(id)}}});
        }
        const QJsonObject o{{"data", data}, {"paging", QJsonObject{{"current", batch}, {"pageCount", pages}}}};
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    }

    int listRequests() const { return service.requestsTo("/readingshop/shop/v1/channelProduct/.*").size(); }

    static QByteArray png(const QSize &size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(255, 179, 71));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    std::unique_ptr<TestWorkDir> dir;
    LoopbackService service;
    mutable QMutex mutex;
    QMap<int, int> batches;
    QMap<int, int> delays;
    int pageCount = 4;
    bool databaseReady = false;
    QList<QPair<QString, QString>> categories;
    QMap<QString, QList<Channel>> channels;
    QMap<QString, int> channelDelays;
    int categoryDelay = 0;
    bool categoriesRouted = false;
};

// What a test of a reading screen stands on: the shop, the platform with the network on, and a
// window of the design size for the screen's parent. Torn down window first, shop last.
struct ReadingBench {
    ReadingBench()
    {
        platform.setNetworkConnected(true);
        window.resize(1600, 960);
        window.show();
    }
    ReadingShop shop;
    PlatformDouble platform;
    QWidget window;
};
