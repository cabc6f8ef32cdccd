// What the content-action facade plays and opens from the sample series: a tone at every
// ".mp3" address and a clip at every ".mp4" one under "/market/media/" (sent as audio/x-wav and
// video/x-msvideo: over HTTP the type decides, whatever the name says), lyrics at ".lrc", a
// story at ".json", a page at ".html" (a course lesson's lyrics, story and page are the text
// the lesson teaches: "course<id>_<n>" is lesson n of the course); the subscribing information of a module (two prices, pictures; item "404"
// answers status 404); and story series "/market/facade/f<N>.json" whose twelve sub-items come
// from the sub-item list (ids start with "f", so the series lists of other areas never match).

#include "samplecourses.h"
#include "samplemedia.h"
#include "samplepictures.h"
#include "sampleregistry.h"

#include <QRegularExpression>
#include <QTemporaryFile>

const QByteArray &Sample::toneWav()
{
    static const QByteArray bytes = [] {
        QTemporaryFile file;
        file.open();
        writeToneWav(file.fileName(), 8000);
        return file.readAll();
    }();
    return bytes;
}

const QByteArray &Sample::clipAvi()
{
    static const QByteArray bytes = makeMjpegAvi(60, 10, 320, 240);
    return bytes;
}

namespace {
using Reply = LoopbackService::Reply;
using Request = LoopbackService::Request;

const int kSubItems = 12;

// Served as a media store serves: with its length and byte ranges, so the player knows how long
// a sound or film is and can seek in it.
Reply typed(const QByteArray &body, const QByteArray &type)
{
    Reply reply;
    reply.body = body;
    reply.contentType = type;
    reply.ranges = true;
    return reply;
}

QString story(const QString &host, const QString &title, int n)
{
    const QString picture = SamplePictures::url(host, QStringLiteral("market"), QStringLiteral("facade%1").arg(n));
    QString html = QStringLiteral("<p>%1：小兔子背着书包去上学，路上遇到了好朋友小松鼠。</p>").arg(title);
    html += QStringLiteral("<img src=\"%1\" width=\"480\" height=\"300\"/>").arg(picture);
    html += QStringLiteral("<p>它们一起数树上的松果：一个、两个、三个……一共有%1个！</p>").arg(n + 3);
    html += QStringLiteral("<p>Little Rabbit and Squirrel count the pine cones together. "
                           "小朋友，你也来数一数吧。</p>");
    for (int i = 0; i < 4; ++i)
        html += QStringLiteral("<p>第%1段：太阳公公笑眯眯，草地上的小花开了，蜜蜂嗡嗡地飞来飞去。</p>").arg(i + 1);
    return html;
}

QJsonObject storyItem(const QString &host, const QString &id, const QString &title, int n, bool subItems)
{
    return QJsonObject{{"id", id},
                       {"title", title},
                       {"icat_idd", "4057"},
                       {"cat_name", QStringLiteral("故事")},
                       {"come_from", QStringLiteral("小兔子绘本馆")},
                       {"is_has_lower_level", subItems ? "true" : "1"},
                       {"text_content", story(host, title, n)}};
}

QJsonObject subItem(const QString &host, const QString &series, int n)
{
    const QString base = QStringLiteral("http://%1/market/facade/sub/%2_%3.json").arg(host, series).arg(n);
    QString url = base;
    QString detail;
    if (n == 10)
        url = QStringLiteral("http://%1/market/media/%2_%3.html").arg(host, series).arg(n);
    else if (n == 11)
        url = QStringLiteral("http://%1/market/redirect:subscribe/%2").arg(host, series);
    else if (n == 12) {
        url.clear();   // plays its detail link
        detail = base;
    }
    return QJsonObject{{"id", QStringLiteral("%1_%2").arg(series).arg(n)},
                       {"title", QStringLiteral("第%1集 小兔子的一天").arg(n)},
                       {"icat_idd", "4057"},
                       {"broadcast_url", url},
                       {"detail_link", detail}};
}

} // namespace

QJsonObject Sample::membershipOffers(const QString &host)
{
    const auto picture = [&host](const char *name) {
        return SamplePictures::url(host, QStringLiteral("market"), QString::fromLatin1(name));
    };
    const QJsonArray prices{
        QJsonObject{{"time_quantum_name", QStringLiteral("包月")}, {"time_quantum", QStringLiteral("一个月")}, {"subscribe_price", "30"},
                    {"unit", QStringLiteral("元")}, {"introduction", QStringLiteral("试一试")}},
        QJsonObject{{"time_quantum_name", QStringLiteral("包年")}, {"time_quantum", QStringLiteral("一年")}, {"subscribe_price", 298},
                    {"unit", QStringLiteral("元")}, {"introduction", QStringLiteral("最划算")}}};
    return QJsonObject{{"status", 200},
                       {"data", QJsonObject{{"cat_explain", QStringLiteral("开通会员，全部儿歌故事和动画随时看。")},
                                            {"img_path", picture("subscribe_banner")},
                                            {"icon_path", picture("subscribe_icon")},
                                            {"prices", prices}}}};
}

namespace {

QString lastName(const Request &req)
{
    return req.path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
}

// What a media name stands for: a course's lesson ("course5001_3": its title and lines) or
// a series' item ("4057012_3": its title, and lines that sing it).
std::optional<SampleCourses::LessonText> textOf(const Request &req)
{
    static const QRegularExpression name(QStringLiteral("^(course)?(\\d+)_(\\d+)$"));
    const QRegularExpressionMatch m = name.match(lastName(req));
    if (!m.hasMatch())
        return std::nullopt;
    if (!m.captured(1).isEmpty())
        return SampleCourses::lessonText(m.captured(2).toInt(), m.captured(3).toInt());
    const QString title = SampleSeries::itemTitle(m.captured(2).toInt(), m.captured(3).toInt()).section(QLatin1Char(' '), 1);
    return SampleCourses::LessonText{title, {title, QStringLiteral("一边听，一边唱，"), QStringLiteral("小朋友们拍拍手，"),
                                             QStringLiteral("我们一起学。")}};
}

} // namespace

static SampleArea facade(QStringLiteral("facade"), [](LoopbackService &service) {
    service.route("GET", QStringLiteral("/market/media/[^/]+\\.mp3"), [](const Request &) {
        return typed(Sample::toneWav(), "audio/x-wav");
    });
    service.route("GET", QStringLiteral("/market/media/[^/]+\\.mp4"), [](const Request &) {
        return typed(Sample::clipAvi(), "video/x-msvideo");
    });
    service.route("GET", QStringLiteral("/market/media/[^/]+\\.lrc"), [](const Request &req) {
        if (const auto lesson = textOf(req)) {
            QString lyrics = QStringLiteral("[ti:%1]\n").arg(lesson->title);
            for (int i = 0; i < lesson->lines.size(); ++i)
                lyrics += QStringLiteral("[00:%1.00]%2\n").arg(i * 2, 2, 10, QLatin1Char('0')).arg(lesson->lines.at(i));
            return typed(lyrics.toUtf8(), "text/plain; charset=utf-8");
        }
        return typed(QStringLiteral("[ti:小星星]\n[00:00.00]一闪一闪亮晶晶\n[00:02.00]满天都是小星星\n"
                                    "[00:04.00]挂在天上放光明\n[00:06.00]好像许多小眼睛\n")
                         .toUtf8(),
                     "text/plain; charset=utf-8");
    });
    service.route("GET", QStringLiteral("/market/media/[^/]+\\.json"), [](const Request &req) {
        if (const auto lesson = textOf(req)) {
            QJsonObject item = storyItem(Sample::host(req), lastName(req), lesson->title, 1, false);
            item.insert("cat_name", QStringLiteral("课文"));
            item.insert("text_content", QStringLiteral("<h2>%1</h2><p>%2</p>").arg(lesson->title, lesson->lines.join("</p><p>")));
            return Sample::ok(item);
        }
        return Sample::ok(storyItem(Sample::host(req), lastName(req), QStringLiteral("小兔子上学"), 1, false));
    });
    service.route("GET", QStringLiteral("/market/media/[^/]+\\.html"), [](const Request &req) {
        if (const auto lesson = textOf(req))
            return typed(QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><h1>%1</h1><p>%2</p></body></html>")
                             .arg(lesson->title, lesson->lines.join("</p><p>"))
                             .toUtf8(),
                         "text/html; charset=utf-8");
        return typed(QStringLiteral("<html><body><h1>小兔子的网页</h1></body></html>").toUtf8(),
                     "text/html; charset=utf-8");
    });
    service.route("GET", QStringLiteral("/market/facade/f(\\d+)\\.json"), [](const Request &req) {
        const QString id = lastName(req);
        return Sample::ok(storyItem(Sample::host(req), id, QStringLiteral("小兔子的一天（共%1集）").arg(kSubItems), 2,
                                    true));
    });
    service.route("GET", QStringLiteral("/market/facade/sub/[^/]+\\.json"), [](const Request &req) {
        const QString id = lastName(req);
        const int n = id.section(QLatin1Char('_'), -1).toInt();
        return Sample::ok(QJsonArray{storyItem(Sample::host(req), id, QStringLiteral("第%1集 小兔子的一天").arg(n), n,
                                               false)});
    });
    service.route("GET", QStringLiteral("/market/cloud/video/index/f\\d+/[^/]*/page:\\d+/limit:\\d+/lan:[^/]+\\.json"),
                  [](const Request &req) {
                      const QString series = req.path.section(QLatin1Char('/'), 5, 5);
                      QJsonArray data;
                      for (int n = 1; n <= kSubItems; ++n)
                          data.append(QJsonArray{subItem(Sample::host(req), series, n)});
                      return Sample::ok(data);
                  });
    // Series names and "404" only: numeric ids are the practice packages' prices (and the
    // membership of any other numeric id, routes_exam.cpp).
    service.route("GET", QStringLiteral("/market/api/category/subscribing/\\d+/[^/]+/(404|[^/]*[^/0-9][^/]*)\\.json"),
                  [](const Request &req) {
                      if (lastName(req) == QLatin1String("404"))
                          return Reply::json("{\"status\":404}");
                      return Reply::json(QJsonDocument(Sample::membershipOffers(Sample::host(req))).toJson(QJsonDocument::Compact));
                  });
});
