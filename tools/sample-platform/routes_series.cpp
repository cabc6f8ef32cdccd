// The series detail pages: a series' description, its items page by page, its comments (with
// Chinese, long and empty lists) and the comment post, for the market service and, for
// practice plans, the exam service. Series whose id ends in 7 have no comments yet; series
// whose id is a multiple of 3 cost coins, so their subscription items lead to the store.

#include "samplecourses.h"
#include "samplepictures.h"
#include "samplepractice.h"
#include "sampleregistry.h"
#include "samplestate.h"

#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

#include <mutex>

namespace {

using Reply = LoopbackService::Reply;
using Request = LoopbackService::Request;

// The item list ends here: with a limit of 12, page 1 holds items 1 to 12, page 2 items 13 to 20,
// and page 3 is empty. A value past 99 would make item ids run into those of the next series,
// because item() builds them as series * 100 + n.
const int kItemsPerSeries = 20;
const int kCommentsPerSeries = 23;

QString host(const Request &req)
{
    return QString::fromLatin1(req.header("host"));
}

Reply json(const QJsonObject &object)
{
    return Reply::json(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Picks up only digits that directly follow a slash, in path order:
// "/market/cloud/video/comment/12/2/10.json" gives 12, 2, 10. A segment such as "page:2" yields
// nothing, so routes that write their paging that way need a pattern of their own.
QStringList pathNumbers(const QString &path)
{
    QStringList numbers;
    auto it = QRegularExpression(QStringLiteral("/(\\d+)")).globalMatch(path);
    while (it.hasNext())
        numbers << it.next().captured(1);
    return numbers;
}

const QStringList &seriesTitles()
{
    static const QStringList titles = {QStringLiteral("儿歌串烧"), QStringLiteral("安徒生童话"),
                                       QStringLiteral("唐诗三百首"), QStringLiteral("自然拼读"),
                                       QStringLiteral("趣味数学"), QStringLiteral("动物世界")};
    return titles;
}

bool isPaid(int series)
{
    return series % 3 == 0;
}

} // namespace

// A series the module lists have shown keeps the title it had there.
QString SampleSeries::title(int series)
{
    const std::optional<SampleCatalogue::Entry> listed = SampleCatalogue::find(series);
    // The remainder keeps the index inside the list for any id that is not negative, and gives an
    // unlisted series the same title on every request: 4057 % 6 is 1, the second title.
    return listed ? listed->title : seriesTitles().at(series % seriesTitles().size());
}

QString SampleSeries::itemTitle(int series, int n)
{
    // One fixed, very long title, the same in every series, puts an overlong line on the first
    // page of a normal listing.
    if (n == 7)
        return QStringLiteral("第7集 一首特别特别长的歌名：小星星亮晶晶，挂在天上放光明，好像许多小眼睛");
    // The first arg() fills both places marked %1 with the number, which leaves %2 for the title.
    // As the title goes in last, a percent sign within it is not expanded again.
    return QStringLiteral("第%1集 %2（%1）").arg(n).arg(title(series));
}

namespace {

QJsonObject description(const QString &host, int series)
{
    // A series the module lists have shown keeps the title and score it had there.
    const std::optional<SampleCatalogue::Entry> listed = SampleCatalogue::find(series);
    QJsonArray pictures;
    // Each picture sits in an array of its own, so img_arr is a list of one-element lists. Series
    // 12 gets the picture names series12_1 to series12_3.
    for (int i = 1; i <= 3; ++i)
        pictures.append(QJsonArray{QJsonObject{{"img_i", SamplePictures::url(host, "market", QStringLiteral("series%1_%2").arg(series).arg(i))}}});
    return QJsonObject{
        {"id", series},
        {"title", SampleSeries::title(series)},
        {"play_time", QStringLiteral("45分钟")},
        {"is_has_lower_level", true},
        {"cat_id", 4057},
        {"cat_name", QStringLiteral("儿歌故事")},
        {"file_size", QStringLiteral("120MB")},
        {"excerpt", QStringLiteral("一边听一边唱，跟着小青蛙认识身边的世界。")},
        {"face_path", SamplePictures::url(host, "market", QStringLiteral("series%1").arg(series))},
        {"banner_path", SamplePictures::url(host, "market", QStringLiteral("banner%1").arg(series))},
        {"visit_count", 1200 + series % 500},
        {"broadcast_url", QStringLiteral("http://%1/market/media/%2.mp3").arg(host).arg(series)},
        {"child_url", ""},
        {"to_star_url", QStringLiteral("适合3到8岁的小朋友。每一集都有歌词，可以跟着唱。")},
        {"aid", isPaid(series) ? 15 : 0},
        {"come_from", QStringLiteral("小青蛙工作室")},
        {"star", listed ? listed->star : 60 + series % 41},
        {"verify", 1},
        {"img_arr", pictures},
        {"land_ids", QStringLiteral("[12][30][7]")},
    };
}

// Item n of a series: a mix of every kind of link the list shows.
QJsonObject item(const QString &host, int series, int n)
{
    const QString base = QStringLiteral("http://%1/market/media/%2_%3").arg(host).arg(series).arg(n);
    QString url, lrc;
    const QString title = SampleSeries::itemTitle(series, n);
    int aid = 0;
    // The kind of link repeats every six items: 1, 7, 13 and 19 are songs and the only ones with
    // lyrics, while 6, 12 and 18 are packages. Of those packages only item 6 carries a non-zero
    // aid.
    switch (n % 6) {
    case 1: url = base + ".mp3"; lrc = base + ".lrc"; break;
    case 2: url = base + ".mp4"; break;
    case 3: url = base + ".html"; break;
    case 4: url = base + ".json"; break;
    case 5: url = QStringLiteral("http://%1/market/redirect:subscribe/%2").arg(host).arg(series); break;
    default: url = base + ".tpa"; aid = n == 6 ? 88 : 0; break;
    }
    return QJsonObject{
        {"id", series * 100 + n},
        {"title", title},
        {"face_path", SamplePictures::url(host, "market", QStringLiteral("item%1_%2").arg(series).arg(n))},
        {"broadcast_url", url},
        {"lrc_path", lrc},
        {"aid", aid},
        {"broadcast_url_arr", QJsonArray{QJsonObject{{"broadcast_url", url}}}},
    };
}

// Posted comments, kept in the platform's state.
struct Posted {
    // Guards bySeries. Handlers hold it for the whole of a read or of a change with its save, so
    // no request sees a comment that may yet be taken back.
    QMutex mutex;
    QMap<int, QJsonArray> bySeries;   // newest last

    // Writes the comments into the platform's state; false when they cannot be written. The
    // caller holds the mutex.
    bool keep() const
    {
        // The complete map is written each time, not just the changed series. JSON keys must be
        // strings, so the series id is stored as decimal text, and posted() turns it back with
        // toInt().
        QJsonObject all;
        for (auto it = bySeries.constBegin(); it != bySeries.constEnd(); ++it)
            all.insert(QString::number(it.key()), it.value());
        return SampleState::save(QStringLiteral("comments"), all);
    }
};

Posted &posted()
{
    static Posted p;
    // The saved comments are read once, on the first call. From then on the map in memory is what
    // requests read, and keep() copies it out to the state. call_once makes simultaneous first
    // callers wait until loading is complete.
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        const QJsonObject all = SampleState::section(QStringLiteral("comments")).toObject();
        for (auto it = all.begin(); it != all.end(); ++it)
            p.bySeries.insert(it.key().toInt(), it.value().toArray());
    });
    return p;
}

// Everything is computed from the id, so a comment looks the same whichever page size brings it
// up. Id 23 has remainder 3 by five and gets the fourth name and the long fourth text; its time is
// 161 hours after the start date.
QJsonObject comment(const QString &host, int series, int id)
{
    static const QStringList names = {QStringLiteral("小明"), QStringLiteral("乐乐"), QStringLiteral("Tom"),
                                      QStringLiteral("朵朵"), QStringLiteral("小宇")};
    static const QStringList texts = {
        QStringLiteral("好听！我每天都要听一遍。"),
        QStringLiteral("宝宝很喜欢，跟着唱了一个下午。"),
        QStringLiteral("Very nice songs, my daughter loves them."),
        QStringLiteral("画面很漂亮，故事也很有意思，希望多更新一些新的内容，比如关于太空和恐龙的故事，"
                       "我们全家都在等着看呢！老师说听故事可以学到很多新词，真是太好了。"),
        QStringLiteral("赞赞赞！\n下次还来听。\n还要讲给同学听。"),   // written on three lines
    };
    return QJsonObject{
        {"id", id},
        {"pid", 0},
        {"uid", 1000 + id},
        {"uc_id", series},
        {"zhName", names.at(id % names.size())},
        {"content", texts.at(id % texts.size())},
        {"u_face", SamplePictures::url(host, "market", QStringLiteral("face%1").arg(id % 4))},
        {"dateline", QDateTime(QDate(2013, 5, 1), QTime(8, 0)).addSecs(3600 * 7 * id).toString("yyyy-MM-dd HH:mm")},
    };
}

Reply comments(const Request &req)
{
    const QStringList numbers = pathNumbers(req.path);
    const int series = numbers.value(0).toInt();
    // A missing number reads as 0, and the limits here and on the next line turn that into page 1
    // and size 1. At most 50 comments leave in one reply, whatever the path asks for.
    const int page = qMax(1, numbers.value(1).toInt());
    const int size = qBound(1, numbers.value(2).toInt(), 50);
    // Courses are asked first, then practice plans; the first that returns a reply settles the
    // request. The sample comments below are for series neither of them answers for.
    if (auto course = SampleCourses::comments(req, series, page, size))
        return *course;
    if (auto practice = SamplePractice::comments(req, series, size))
        return *practice;
    QJsonArray data;
    if (req.query.hasQueryItem("s")) {
        // Newer than the anchor: the comments posted meanwhile, newest first.
        const int anchor = req.param("s").toInt();
        QMutexLocker lock(&posted().mutex);
        const QJsonArray mine = posted().bySeries.value(series);
        // Entries are stored oldest first, so walking backwards gives newest first. With posted
        // ids 1001, 1002 and 1003 and anchor 1001, the reply is 1003, then 1002. When more are
        // waiting than size allows, the newest ones win. The page number plays no part in this
        // branch.
        for (int i = mine.size() - 1; i >= 0 && data.size() < size; --i)
            if (mine.at(i).toObject().value("id").toInt() > anchor)
                data.append(Sample::served(mine.at(i).toObject(), req));
    } else if (series % 10 != 7) {
        // Older pages, newest first, counted down from the series' last comment.
        for (int i = (page - 1) * size; i < page * size && i < kCommentsPerSeries; ++i)
            data.append(comment(host(req), series, kCommentsPerSeries - i));
    }
    return json({{"status", 200}, {"statusText", "OK"}, {"data", data}});
}

Reply postComment(const Request &req)
{
    const int series = pathNumbers(req.path).value(0).toInt();
    // Taken before the id is drawn and held until the save is done. Thus ids are appended in the
    // order they were given out, and the entry removed after a failed save is surely the one added
    // here.
    QMutexLocker lock(&posted().mutex);
    const qint64 id = SampleState::nextId(QStringLiteral("comment"), 1001);
    if (id <= 0)
        return Sample::notKept();
    // operator[] creates an empty list for a series without posts. The reference is used only
    // under the lock, as another insertion could invalidate it.
    QJsonArray &mine = posted().bySeries[series];
    QJsonObject c{{"id", id},
                  {"pid", 0},
                  {"uid", req.param("uid")},
                  {"uc_id", series},
                  {"zhName", QStringLiteral("我")},
                  {"content", req.param("content")},
                  {"u_face", SamplePictures::url(host(req), "market", "face0")},
                  {"dateline", QDateTime::fromSecsSinceEpoch(req.param("dc").toLongLong()).toString("yyyy-MM-dd HH:mm")}};
    mine.append(Sample::portable(c, req));
    if (!posted().keep()) {
        // Memory must match what was saved: without this, a comment whose post was answered as not
        // kept would still show up in comments().
        mine.removeLast();
        return Sample::notKept();
    }
    return json({{"status", 200}, {"statusText", "OK"}, {"data", QJsonObject{{"id", id}}}});
}

} // namespace

static SampleArea series(QStringLiteral("series"), [](LoopbackService &service) {
    service.route("GET", QStringLiteral("/market/cloud/video/view/\\d+\\.json"), [](const Request &req) {
        const int id = pathNumbers(req.path).value(0).toInt();
        // A course answers for its own id; other ids get the sample description, wrapped in an
        // array even though it is a single object.
        if (auto course = SampleCourses::description(req, id))
            return *course;
        return json({{"status", 200}, {"statusText", "OK"}, {"data", QJsonArray{description(host(req), id)}}});
    });
    service.route("GET", QStringLiteral("/market/cloud/video/index/\\d+/[^/]*/page:\\d+/limit:\\d+/lan:[^/]+\\.json"),
                  [](const Request &req) {
                      const QStringList numbers = pathNumbers(req.path);
                      const int id = numbers.value(0).toInt();
                      // pathNumbers() does not see the digits after "page:" and "limit:", so they
                      // are matched here. Only the series id, the first number of the path, comes
                      // from it.
                      const QRegularExpression paging(QStringLiteral("/page:(\\d+)/limit:(\\d+)/"));
                      const auto m = paging.match(req.path);
                      const int page = qMax(1, m.captured(1).toInt());
                      const int limit = qBound(1, m.captured(2).toInt(), 100);
                      if (auto course = SampleCourses::lessons(req, id, page, limit))
                          return *course;
                      QJsonArray data;
                      // Items are numbered from 1, hence the + 1. A page past the end skips the
                      // loop and answers with an empty list and status 200.
                      for (int n = (page - 1) * limit + 1; n <= page * limit && n <= kItemsPerSeries; ++n)
                          data.append(QJsonArray{item(host(req), id, n)});
                      return json({{"status", 200}, {"statusText", "OK"}, {"data", data}});
                  });
    service.route("GET", QStringLiteral("/market/cloud/video/comment/\\d+/\\d+/\\d+\\.json"), comments);
    // Both services use the same handlers, and posted comments are filed under the number in the
    // path alone, not under the service it came through.
    service.route("GET", QStringLiteral("/exam/plan/comment/\\d+/\\d+/\\d+\\.json"), comments);
    service.route("POST", QStringLiteral("/market/cloud/video/comment/\\d+\\.json"), postComment);
    service.route("POST", QStringLiteral("/exam/plan/comment/\\d+\\.json"), postComment);
});
