// The reading shop: the channel picker's categories and channels, and the article lists of a
// channel that the reading shelf pages through.

#include "samplearticles.h"
#include "samplepictures.h"
#include "sampleregistry.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

using Reply = LoopbackService::Reply;
using Request = LoopbackService::Request;

// The last category has no channels yet: the picker shows an empty list for it.
const char *const kCategories[] = {"童话故事", "自然科学", "历史人物", "趣味数学", "新书预告"};
// The id of the fifth entry of kCategories: the root list numbers its categories from 9401, so the
// fifth is 9405. Moving or inserting a name above it means changing this number too.
const int kEmptyCategory = 9405;
const char *const kChannels[] = {"睡前故事", "动物世界", "宇宙探秘", "成语故事", "小小发明家"};
// An ordinary channel has this many full pages whatever the limit: with a limit of 5 it holds 20
// articles, with a limit of 10 it holds 40.
const int kArticlePages = 4;
// Channels with something special for the channel reader: one without articles, one of 13
// articles (the last batch short), and one whose second article answers 500, whose third
// answers slowly and whose fourth has no picture on the server.
const int kEmptyChannel = 90001;
// The special channels have to be asked for by id. Categories 9401 to 9404 give channel ids from
// 94011 to 94045, so the picker's own lists do not lead to them.
const int kThirteenChannel = 90013;
const int kTroubleChannel = 90500;

QString host(const Request &req)
{
    return QString::fromLatin1(req.header("host"));
}

// Used for the lists because they carry "paging" beside "data" at the top level, so the caller
// builds the whole object.
Reply json(const QJsonObject &object)
{
    return Reply::json(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject paging(int current, int pages)
{
    return QJsonObject{{"current", current}, {"pageCount", pages}};
}

// Finds a "/name:number" piece anywhere in the path: "cid" in "/cid:90013/limit:5" gives 90013.
// The leading slash keeps a name from matching the tail of a longer one. A missing piece gives the
// fallback, but a number too large for an int gives 0, not the fallback. The name goes into the
// pattern unescaped, so it must be a plain word.
int pathNumber(const QString &path, const QString &name, int fallback)
{
    const auto m = QRegularExpression(QStringLiteral("/%1:(\\d+)").arg(name)).match(path);
    return m.hasMatch() ? m.captured(1).toInt() : fallback;
}

} // namespace

static SampleArea reading(QStringLiteral("reading"), [](LoopbackService &service) {
    // Root categories of the channel picker.
    service.route("GET", QStringLiteral("/readingshop/shop/v1/channelCategory/index/9313/tpa:1\\.json"),
                  [](const Request &req) {
                      QJsonArray data;
                      int n = 0;
                      for (const char *name : kCategories) {
                          // The counter is raised before use, so ids run from 9401 to 9405 in the
                          // order of the table.
                          const int id = 9400 + ++n;
                          data.append(QJsonObject{
                              {"id", id},
                              {"cat_name", QString::fromUtf8(name)},
                              {"face_path", SamplePictures::url(host(req), "readingshop", QStringLiteral("category%1").arg(id))},
                          });
                      }
                      return json({{"data", data}, {"paging", paging(1, 1)}});
                  });

    // Channels of a category: one-element lists holding the channel.
    service.route("GET", QStringLiteral("/readingshop/shop/v1/channelCategory/index/(\\d+)/1\\.json"),
                  [](const Request &req) {
                      // The path starts with a slash, so piece 0 is empty and the category is
                      // piece 6. Adding or removing a path level in the pattern shifts this index.
                      const int category = req.path.section('/', 6, 6).toInt();
                      QJsonArray data;
                      int n = 0;
                      for (const char *name : kChannels) {
                          // Leaves the list empty but still answers in the usual form, with page 1
                          // of 1, so the client sees a valid reply without channels.
                          if (category == kEmptyCategory)
                              break;
                          // Category 9401 gives channels 94011 to 94015. The factor of ten leaves
                          // room for nine channels before ids of neighbouring categories would
                          // collide.
                          const int id = category * 10 + ++n;
                          data.append(QJsonArray{QJsonObject{
                              {"id", id},
                              {"cat_name", QString::fromUtf8(name)},
                              {"addTime", "2024-09-01 08:00:00"},
                              {"excerpt", QStringLiteral("每天一篇，%1").arg(QString::fromUtf8(name))},
                              {"detail_link", QStringLiteral("http://%1/readingshop/shop/v1/channel/%2.json").arg(host(req)).arg(id)},
                              {"face_path", SamplePictures::url(host(req), "readingshop", QStringLiteral("channel%1").arg(id))},
                          }});
                      }
                      return json({{"data", data}, {"paging", paging(1, 1)}});
                  });

    // Articles of a channel, newest first; the paged form adds "max:" and "page:".
    service.route("GET", QStringLiteral("/readingshop/shop/v1/channelProduct/index/cid:\\d+/limit:\\d+/since:\\d+(/max:\\d+/page:\\d+)?/tpa:1\\.json"),
                  [](const Request &req) {
                      const int channel = pathNumber(req.path, "cid", 0);
                      // Keeps the limit between 1 and 20, with 5 when it is missing. The lower
                      // bound matters: "limit:0" would otherwise divide by zero when the pages are
                      // counted.
                      const int limit = qBound(1, pathNumber(req.path, "limit", 5), 20);
                      const int total = channel == kEmptyChannel      ? 0
                                        : channel == kThirteenChannel ? 13
                                                                      : kArticlePages * limit;
                      // Rounds up, so 13 articles at 5 a page make (13 + 4) / 5 = 3 pages, the
                      // last with three articles. A channel without articles still reports one
                      // page.
                      const int pages = qMax(1, (total + limit - 1) / limit);
                      // One page past the end is allowed and comes back empty. With 13 articles
                      // and a limit of 5, "page:99" becomes page 4, whose first position is 15, so
                      // the loop stops at once. The short form has no page and gets page 1. The
                      // "since" and "max" values are accepted but do not affect the result.
                      const int page = qBound(1, pathNumber(req.path, "page", 1), pages + 1);
                      QJsonArray data;
                      for (int i = 0; i < limit; ++i) {
                          // The position in the whole channel, counted from 0, not in the page.
                          // Page 2 with a limit of 5 starts at 5. The ids, the dates and the
                          // special cases below depend on it, so an article keeps them whatever
                          // the page size.
                          const int n = (page - 1) * limit + i;
                          if (n >= total)
                              break;
                          const int id = SampleArticles::id(channel, n);
                          const QString title = SampleArticles::title(id);
                          QString kind = QStringLiteral("product/");
                          // The kind becomes part of the detail link and so picks one of the two
                          // trouble routes below. Their paths must match these pieces.
                          if (channel == kTroubleChannel && n == 1)
                              kind = QStringLiteral("product/broken/");
                          else if (channel == kTroubleChannel && n == 2)
                              kind = QStringLiteral("product/slow/");
                          const QString picture = channel == kTroubleChannel && n == 3
                              ? QStringLiteral("http://%1/readingshop/pictures/missing/%2.png").arg(host(req)).arg(id)
                              : SamplePictures::url(host(req), "readingshop", QStringLiteral("article%1").arg(id));
                          // Each article is dated one day before the one ahead of it, which gives
                          // the newest-first order: position 0 is 2024-09-28 and position 28 is
                          // 2024-08-31.
                          data.append(QJsonArray{QJsonObject{
                              {"id", id},
                              {"title", title},
                              {"addTime", QDate(2024, 9, 28).addDays(-n).toString("yyyy-MM-dd") + " 07:30:00"},
                              {"excerpt", title + QStringLiteral("：一个关于好奇心和发现的小故事。")},
                              {"detail_link", QStringLiteral("http://%1/readingshop/shop/v1/%2%3.json").arg(host(req), kind).arg(id)},
                              {"face_path", picture},
                          }});
                      }
                      return json({{"data", data}, {"paging", paging(page, pages)}});
                  });

    // The trouble channel's articles: one fails, one takes its time.
    service.route("GET", QStringLiteral("/readingshop/shop/v1/product/broken/\\d+\\.json"),
                  Reply::json("{\"status\":500}", 500));
    service.route("GET", QStringLiteral("/readingshop/shop/v1/product/slow/(\\d+)\\.json"),
                  [](const Request &req) {
                      // The id stays text because it is just echoed in the article, so even a very
                      // long number comes back unchanged.
                      const QString id = req.path.section('/', -1).section('.', 0, 0);
                      const QJsonObject data{{"title", QString::fromUtf8("慢慢来的文章")},
                                             {"add_time", QDateTime::currentSecsSinceEpoch() - 600},
                                             {"author", QString::fromUtf8("小读者编辑部")},
                                             {"come_from", QString::fromUtf8("儿童阅读")},
                                             {"cat_name", QString::fromUtf8("自然科学")},
                                             {"text_content", QString::fromUtf8("<p>这篇文章走得很慢，但它终于到了。编号 %1。</p>").arg(id)}};
                      Reply reply = Sample::ok(data);
                      // The handler returns straight away and leaves the three seconds to the
                      // service through the reply, so it does not block here itself.
                      reply.delayMs = 3000;
                      return reply;
                  });
});
