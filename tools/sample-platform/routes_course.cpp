// The courses: five Chinese courses (one already subscribed by the sample pupil, a free one,
// one the pupil can afford, one too dear for the 100 coins every pupil starts with, and the demo
// course everybody may watch) and every course the module lists show (each with its own title,
// teacher, price and counts), twenty lessons each of every kind, class tags, homework plans
// and their tags, comments on the course and on its lessons, the coin balance, the month's
// subscription that spends those coins. The pupil's notes on a course are kept with the other
// notes (routes_notes.cpp).

#include "samplecourses.h"
#include "samplepictures.h"
#include "sampleregistry.h"
#include "samplestate.h"

#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <mutex>

namespace {

using Reply = LoopbackService::Reply;
using Request = LoopbackService::Request;

// Answers for courses, their lessons, comments, plans and tags, and for the pupils' coins and
// subscriptions. Course data is fixed or worked out from ids, so the same id gives the same
// course, lesson or comment on each request. What changes is held in one Accounts object, loaded
// from SampleState on first use; its mutex is held around each read or change, and changes go
// through keep(), which saves before it updates memory. The functions in SampleCourses offer the
// same data to other areas, for example the coin balance to the account routes.
const int kDemoCourse = 1637820;
// Lessons are numbered from 1 to this count. It must stay below 100, because a lesson id leaves
// two digits for the number.
const int kLessons = 20;
const int kPlans = 20;
// Applies to each uid without a stored balance, so a change here also shows for pupils known to
// the platform who have no entry yet.
const int kStartCoins = 100;

struct Course {
    int id;
    QString title;
    // Coins for one month; 0 makes the course free.
    int price;
    // When true, the course counts as subscribed for each uid except an empty one and "0", with no
    // entry in Accounts.
    bool subscribedAtStart;
    // Also the id of the newest comment, as comment ids run from 1 to this number.
    int comments;
    QString teacher;
    int subscribers;
};

const QList<Course> &courses()
{
    static const QList<Course> list = {
        {5001, QStringLiteral("小学语文·古诗词启蒙"), 30, true, 25, QStringLiteral("王老师"), 128},
        {5002, QStringLiteral("英语自然拼读（免费）"), 0, false, 0, QStringLiteral("Lily老师"), 342},
        {5003, QStringLiteral("趣味数学思维训练"), 20, false, 6, QStringLiteral("陈老师"), 87},
        {5004, QStringLiteral("少儿编程入门大师班"), 120, false, 3, QStringLiteral("刘老师"), 45},
        {kDemoCourse, QStringLiteral("体验课：汉字的故事"), 0, false, 4, QStringLiteral("赵老师"), 960},
    };
    return list;
}

// A sample course: one of the five above, or a course the module lists have shown, whose
// price, teacher and counts follow from its id.
std::optional<Course> findCourse(int id)
{
    // The fixed courses are searched first, so they win over a listed course with the same id.
    for (const Course &c : courses())
        if (c.id == id)
            return c;
    // An id from a list that is not a course module is treated like an unknown one.
    const std::optional<SampleCatalogue::Entry> listed = SampleCatalogue::find(id);
    if (!listed || !SampleCatalogue::isCourseModule(listed->module))
        return std::nullopt;
    static const QStringList teachers = {QStringLiteral("王老师"), QStringLiteral("李老师"), QStringLiteral("张老师"),
                                         QStringLiteral("Lily老师"), QStringLiteral("陈老师"), QStringLiteral("周老师")};
    static const int prices[] = {0, 10, 20, 30, 120};
    // Each value is a remainder of the id. Course 5012 costs 20 coins (remainder 2 of 5), is
    // subscribed from the start (divisible by 7), has 8 comments, the third teacher (remainder 2
    // of 6) and 20 + 65156 % 400 = 376 subscribers.
    return Course{id, listed->title, prices[id % 5], id % 7 == 0, id % 9, teachers.at(id % teachers.size()),
                  20 + (id * 13) % 400};
}

// A lesson id is the course id times 100 plus its number.
std::optional<Course> courseOfLesson(int id)
{
    // Whole-number division drops the lesson number: 500103 gives course 5001. The number itself
    // is not checked against the count of lessons.
    return id > 100 ? findCourse(id / 100) : std::nullopt;
}

// The coins and subscriptions of all pupils. None of its methods takes the mutex, so the caller
// locks it before calling them and keeps it until the result of a change is stored.
struct Accounts {
    QMutex mutex;
    QMap<QString, int> coins;               // uid -> coins left
    QMap<QString, QSet<int>> subscribed;    // uid -> courses

    // Only a missing entry means the starting coins; a pupil who has spent everything has an entry
    // of 0 and stays at 0.
    int coinsOf(const QString &uid)
    {
        return coins.contains(uid) ? coins.value(uid) : kStartCoins;
    }
    bool hasSubscribed(const QString &uid, const Course &c)
    {
        // Looking up a uid with value() adds no entry to the map. An empty uid or "0" does not get
        // the courses that others have from the start.
        return subscribed.value(uid).contains(c.id) || (c.subscribedAtStart && !uid.isEmpty() && uid != "0");
    }
    // Makes these the coins and subscriptions, written into the platform's state together with
    // the other sections given; false (nothing changed) when that cannot be written. The
    // caller holds the mutex.
    bool keep(const QMap<QString, int> &newCoins, const QMap<QString, QSet<int>> &newSubscribed,
              QList<QPair<QString, QJsonValue>> also = {})
    {
        QJsonObject left, courses;
        for (auto it = newCoins.constBegin(); it != newCoins.constEnd(); ++it)
            left.insert(it.key(), it.value());
        for (auto it = newSubscribed.constBegin(); it != newSubscribed.constEnd(); ++it) {
            // A set has no fixed order, so the ids are sorted to save the same list for the same
            // subscriptions.
            QList<int> ids = it.value().values();
            std::sort(ids.begin(), ids.end());
            QJsonArray list;
            for (int id : ids)
                list.append(id);
            courses.insert(it.key(), list);
        }
        // The course section joins the caller's sections in a single save call, so a purchase and
        // its price go to the state together.
        also.prepend({QStringLiteral("course"), QJsonObject{{"coins", left}, {"subscribed", courses}}});
        if (!SampleState::save(also))
            return false;
        // Memory changes only after the save succeeded, so on failure the pupil keeps the old
        // coins and subscriptions.
        coins = newCoins;
        subscribed = newSubscribed;
        return true;
    }
};

// Returns the one shared object. The call_once makes requests that arrive together wait until the
// state has been read, so loading needs no lock on the mutex.
Accounts &accounts()
{
    static Accounts a;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        const QJsonObject kept = SampleState::section(QStringLiteral("course")).toObject();
        const QJsonObject left = kept.value("coins").toObject();
        for (auto it = left.begin(); it != left.end(); ++it)
            a.coins.insert(it.key(), it.value().toInt());
        const QJsonObject courses = kept.value("subscribed").toObject();
        // The subscript creates the pupil's set on the first id, and an id stored twice ends up in
        // it once.
        for (auto it = courses.begin(); it != courses.end(); ++it)
            for (const QJsonValue &id : it.value().toArray())
                a.subscribed[it.key()].insert(id.toInt());
    });
    return a;
}

QString host(const Request &req)
{
    return QString::fromLatin1(req.header("host"));
}

Reply json(const QJsonObject &object)
{
    return Reply::json(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

Reply okData(const QJsonValue &data)
{
    return json({{"status", 200}, {"statusText", "OK"}, {"data", data}});
}

// Collects the digits that directly follow a slash. From "/classtags/5001/page:2/limit:10.json" it
// takes only "5001", since the page and limit digits follow a colon. Callers use value(0), which
// is an empty text when nothing matched.
QStringList numbers(const QString &path)
{
    QStringList list;
    auto it = QRegularExpression(QStringLiteral("/(\\d+)")).globalMatch(path);
    while (it.hasNext())
        list << it.next().captured(1);
    return list;
}

QString picture(const Request &req, const QString &name)
{
    return SamplePictures::url(host(req), "market", name);
}

// The kind of lesson n follows from n % 5: lessons 1, 6, 11 and 16 are sound, the next ones video,
// then JSON and HTML. Lessons 5, 10, 15 and 20 have no media file and point to the course's
// subscribe address instead.
QJsonObject lesson(const Request &req, const Course &c, int n)
{
    const QString base = QStringLiteral("http://%1/market/media/course%2_%3").arg(host(req)).arg(c.id).arg(n);
    QString url;
    switch (n % 5) {
    case 1: url = base + ".mp3"; break;
    case 2: url = base + ".mp4"; break;
    case 3: url = base + ".json"; break;
    case 4: url = base + ".html"; break;
    default: url = QStringLiteral("http://%1/market/redirect:subscribe/%2").arg(host(req)).arg(c.id); break;
    }
    // Only the sound lessons get a text file in "lrc_path"; for the others it is empty. Lesson 3
    // of course 5001 has the id 500103, which courseOfLesson turns back into 5001.
    return QJsonObject{
        {"id", c.id * 100 + n},
        {"title", QStringLiteral(" 第%1课 %2 ").arg(n).arg(SampleCourses::lessonText(c.id, n).title)},
        {"face_path", picture(req, QStringLiteral("lesson%1_%2").arg(c.id).arg(n))},
        {"broadcast_url", url},
        {"broadcast_url_arr", QJsonArray{QJsonObject{{"broadcast_url", url}}}},
        {"lrc_path", n % 5 == 1 ? base + ".lrc" : QString()},
        {"aid", 0},
    };
}

// Author, text, face and time all follow from the comment id; the owner goes only into "uc_id".
// Each id is dated 90 minutes after the one before, 20:30 for id 1 and 22:00 for id 2, so a higher
// id is always the newer comment, as the paging in comments() expects.
QJsonObject comment(const Request &req, int owner, int id)
{
    static const QStringList names = {QStringLiteral("小明"), QStringLiteral("朵朵"), QStringLiteral("乐乐"),
                                      QStringLiteral("Amy")};
    static const QStringList texts = {QStringLiteral("老师讲得很清楚，孩子一下就背会了。"),
                                      QStringLiteral("每天睡前听一课，坚持了一个月！"),
                                      QStringLiteral("Great course, thank you!"),
                                      QStringLiteral("题目有点难，希望多一些练习。")};
    return QJsonObject{{"id", id},
                       {"pid", 0},
                       {"uid", 2000 + id},
                       {"uc_id", owner},
                       {"zhName", names.at(id % names.size())},
                       {"content", texts.at(id % texts.size())},
                       {"u_face", picture(req, QStringLiteral("face%1").arg(id % 4))},
                       {"dateline", QDateTime(QDate(2026, 9, 1), QTime(19, 0)).addSecs(5400 * id).toString("yyyy-MM-dd HH:mm")}};
}

Reply balance(const Request &req)
{
    const QString uid = numbers(req.path).value(0);
    QMutexLocker lock(&accounts().mutex);
    // The balance goes out as text, not as a number. The id is the digit 8 in front of the uid:
    // 1001 gives "81001".
    return json({{"id", QStringLiteral("8%1").arg(uid)},
                 {"money", QString::number(accounts().coinsOf(uid))},
                 {"integral", 120},
                 {"safflower", 3},
                 {"free_count", 0}});
}

Reply subscribe(const Request &req)
{
    const QString uid = req.param("uid");
    const std::optional<Course> c = findCourse(req.param("id").toInt());
    if (!c)
        return json({{"statusText", "ERROR"}, {"message", QStringLiteral("课程不存在")}});
    // A missing or unreadable month reads as 0 and becomes 1; anything above 12 becomes 12. So the
    // price is never multiplied by zero or a negative number.
    const int months = qBound(1, req.param("month").toInt(), 12);
    // Held until the reply is made: two requests at once would otherwise both see the same balance
    // and spend it twice.
    QMutexLocker lock(&accounts().mutex);
    const int left = accounts().coinsOf(uid);
    // Exactly enough coins will do. With 100 coins, three months of course 5003 cost 60 and leave
    // 40, while one month of course 5004 costs 120 and is refused.
    if (left < c->price * months)
        return json({{"statusText", "ERROR"}, {"message", QStringLiteral("金币不足，请先充值")}});
    // The changes are made on copies, because keep() replaces the shared maps only when they could
    // be saved.
    QMap<QString, int> coins = accounts().coins;
    QMap<QString, QSet<int>> subscribed = accounts().subscribed;
    coins[uid] = left - c->price * months;
    subscribed[uid].insert(c->id);
    if (!accounts().keep(coins, subscribed))
        return Sample::notKept();
    return json({{"statusText", "OK"}, {"message", QStringLiteral("订阅成功！本月可以学习全部课程。")}});
}

// Tag ids are the course id times 10 plus the position from 1, so course 5001 starts at 50011. Up
// to ten names fit before the ids run into those of the next course.
QJsonArray tags(const QStringList &names, int course)
{
    QJsonArray data;
    for (int i = 0; i < names.size(); ++i)
        data.append(QJsonObject{{"id", course * 10 + i + 1}, {"pid", 0}, {"dis_position", i}, {"is_show", 1},
                                {"tag_name", names.at(i)}, {"tag_explain", names.at(i)}, {"lan_id", 1}});
    return data;
}

Reply plans(const Request &req)
{
    const QRegularExpression paging(QStringLiteral("/page:(\\d+)/limit:(\\d+)/"));
    const auto m = paging.match(req.path);
    const int course = numbers(req.path).value(0).toInt();
    // Page 0 counts as page 1, and the limit is kept between 1 and 50.
    const int page = qMax(1, m.captured(1).toInt());
    const int limit = qBound(1, m.captured(2).toInt(), 50);
    QJsonArray data;
    // Pages count from 1: with a limit of 8, page 2 holds plans 9 to 16 and page 3 the last four,
    // 17 to 20. A later page gives an empty list, still with status 200.
    for (int n = (page - 1) * limit + 1; n <= page * limit && n <= kPlans; ++n)
        data.append(QJsonObject{{"id", course * 100 + n},
                                {"groups", n % 3},
                                {"title", QStringLiteral("第%1次作业：%2").arg(n).arg(n % 2 ? QStringLiteral("看拼音写词语") : QStringLiteral("口算练习"))},
                                {"face_path", picture(req, QStringLiteral("plan%1").arg(n % 5))},
                                {"dis_position", n},
                                {"plan_explain", QStringLiteral("完成后可以查看错题和解析。")}});
    return okData(data);
}

} // namespace

namespace SampleCourses {

// Returns nothing for an unknown course. Otherwise the data is an array with a single object in
// it, and the pupil's uid in the request decides the "subscribe" value.
std::optional<Reply> description(const Request &req, int id)
{
    const std::optional<Course> c = findCourse(id);
    if (!c)
        return std::nullopt;
    QJsonArray pictures;
    // Each picture sits in an array of its own inside the outer array.
    for (int i = 1; i <= 3; ++i)
        pictures.append(QJsonArray{QJsonObject{{"img_i", picture(req, QStringLiteral("course%1_%2").arg(id).arg(i))}}});
    bool subscribed;
    {
        // The block ends the lock before the reply is built, so other requests do not wait for
        // that work.
        QMutexLocker lock(&accounts().mutex);
        subscribed = accounts().hasSubscribed(req.param("uid"), *c);
    }
    return okData(QJsonArray{QJsonObject{
        {"id", id},
        {"title", c->title},
        {"play_time", QStringLiteral("20课时")},
        {"is_has_lower_level", true},
        {"cat_id", 653},
        {"exam_cat_id", 616},
        {"cat_name", QStringLiteral("同步课堂")},
        {"file_size", ""},
        {"excerpt", QStringLiteral("<p>跟着<b>%1</b>学习《%2》，一起读、一起练、一起想。</p><p>共%3课，每课十分钟，配套练习和错题本。</p>")
                        .arg(c->teacher, c->title).arg(kLessons)},
        {"face_path", picture(req, QStringLiteral("course%1").arg(id))},
        {"banner_path", picture(req, QStringLiteral("coursebanner%1").arg(id))},
        {"visit_count", 3200 + id % 700},
        {"broadcast_url", ""},
        {"child_url", ""},
        {"to_star_url", ""},
        {"aid", c->price > 0 ? 15 : 0},
        {"come_from", QStringLiteral("小树苗课堂")},
        // The score the lists showed for the course; one no list has scored has the full
        // score the subscription list gives it.
        {"star", SampleCatalogue::find(id) ? SampleCatalogue::find(id)->star : 100},
        {"verify", 1},
        {"img_arr", pictures},
        {"land_ids", "[1][2]"},
        {"max_user", 500},
        {"subscribe_count", c->subscribers},
        {"price", c->price},
        {"developername", c->teacher},
        {"uid", 77},
        {"begin_time", 1788220800},
        {"mod_time", 1790812800},
        {"end_time", ""},
        {"subscribe", subscribed ? "true" : "false"},
    }});
}

// Expects a page of at least 1, since a lower one would start the numbering at or below zero. Each
// lesson is wrapped in its own array, and a page past the last lesson is an empty list.
std::optional<Reply> lessons(const Request &req, int id, int page, int limit)
{
    const std::optional<Course> c = findCourse(id);
    if (!c)
        return std::nullopt;
    QJsonArray data;
    for (int n = (page - 1) * limit + 1; n <= page * limit && n <= kLessons; ++n)
        data.append(QJsonArray{lesson(req, *c, n)});
    return okData(data);
}

std::optional<Reply> comments(const Request &req, int id, int page, int size)
{
    const std::optional<Course> course = findCourse(id);
    // The id may be that of a course or of a lesson. When it fits both, the course decides the
    // number of comments.
    const std::optional<Course> ofLesson = courseOfLesson(id);
    if (!course && !ofLesson)
        return std::nullopt;
    if (req.query.hasQueryItem("s") && req.param("s").toInt() > 0)
        return std::nullopt;   // newer than what the pupil has seen: the posted ones
    const int total = course ? course->comments : 5;   // forum comments of a lesson
    QJsonArray data;
    // The anchor is used on later pages, or on the first page when "e" is above 0. A first page
    // with "e" at 0 goes to the plain paging below.
    if (req.query.hasQueryItem("e") && (page > 1 || req.param("e").toInt() > 0)) {
        // Older pages follow the anchor alone: the comments older than the id "e", newest
        // first (ids count down from the newest comment, `total`).
        const int anchor = req.param("e").toInt();
        // Starts just below the anchor. With 25 comments and a size of 10, the first page shows 25
        // to 16, "e" of 16 then gives 15 to 6, and "e" of 6 gives 5 to 1. An anchor above the
        // total starts at the newest comment.
        for (int n = qMin(anchor - 1, total); n >= 1 && data.size() < size; --n)
            data.append(comment(req, id, n));
        return okData(data);
    }
    // Here i counts from the newest comment, so the id is the total minus i: page 2 with a size of
    // 10 and 25 comments also gives 15 to 6.
    for (int i = (page - 1) * size; i < page * size && i < total; ++i)
        data.append(comment(req, id, total - i));
    return okData(data);
}

// Chooses one of three text lists by words in the course title, then a text by the lesson number.
// An unknown course has an empty title and so gets the poems.
SampleCourses::LessonText lessonText(int course, int n)
{
    // Five texts per subject, in turn; a course's subject follows from its title.
    static const QList<LessonText> poems = {
        {QStringLiteral("静夜思"), {QStringLiteral("床前明月光，"), QStringLiteral("疑是地上霜。"),
                                  QStringLiteral("举头望明月，"), QStringLiteral("低头思故乡。")}},
        {QStringLiteral("春晓"), {QStringLiteral("春眠不觉晓，"), QStringLiteral("处处闻啼鸟。"),
                                 QStringLiteral("夜来风雨声，"), QStringLiteral("花落知多少。")}},
        {QStringLiteral("咏鹅"), {QStringLiteral("鹅，鹅，鹅，"), QStringLiteral("曲项向天歌。"),
                                 QStringLiteral("白毛浮绿水，"), QStringLiteral("红掌拨清波。")}},
        {QStringLiteral("悯农"), {QStringLiteral("锄禾日当午，"), QStringLiteral("汗滴禾下土。"),
                                 QStringLiteral("谁知盘中餐，"), QStringLiteral("粒粒皆辛苦。")}},
        {QStringLiteral("登鹳雀楼"), {QStringLiteral("白日依山尽，"), QStringLiteral("黄河入海流。"),
                                   QStringLiteral("欲穷千里目，"), QStringLiteral("更上一层楼。")}},
    };
    static const QList<LessonText> maths = {
        {QStringLiteral("凑十法"), {QStringLiteral("9 + 1 = 10"), QStringLiteral("8 + 2 = 10"),
                                  QStringLiteral("7 + 3 = 10"), QStringLiteral("先凑成十，再加剩下的数。")}},
        {QStringLiteral("认识钟表"), {QStringLiteral("短针是时针，长针是分针。"), QStringLiteral("分针走一圈，时针走一格。"),
                                   QStringLiteral("时针指着 8，分针指着 12，"), QStringLiteral("就是 8 时整。")}},
        {QStringLiteral("乘法口诀"), {QStringLiteral("一二得二，"), QStringLiteral("二二得四，"),
                                   QStringLiteral("二三得六，"), QStringLiteral("二四得八。")}},
        {QStringLiteral("认识图形"), {QStringLiteral("三角形有三条边，"), QStringLiteral("正方形有四条一样长的边，"),
                                   QStringLiteral("长方形对边一样长，"), QStringLiteral("圆形没有角。")}},
        {QStringLiteral("找规律"), {QStringLiteral("2，4，6，8，"), QStringLiteral("下一个是 10。"),
                                  QStringLiteral("红，黄，红，黄，"), QStringLiteral("下一个是红。")}},
    };
    static const QList<LessonText> english = {
        {QStringLiteral("字母歌 ABC"), {QStringLiteral("A B C D E F G,"), QStringLiteral("H I J K L M N,"),
                                     QStringLiteral("O P Q R S T U,"), QStringLiteral("V W X Y Z.")}},
        {QStringLiteral("Hello 你好"), {QStringLiteral("Hello! 你好！"), QStringLiteral("Good morning! 早上好！"),
                                      QStringLiteral("How are you? 你好吗？"), QStringLiteral("I'm fine. 我很好。")}},
        {QStringLiteral("颜色 Colours"), {QStringLiteral("Red 红色，"), QStringLiteral("Yellow 黄色，"),
                                        QStringLiteral("Blue 蓝色，"), QStringLiteral("Green 绿色。")}},
        {QStringLiteral("数字 One Two Three"), {QStringLiteral("One, two, three,"), QStringLiteral("一，二，三，"),
                                              QStringLiteral("Four, five, six,"), QStringLiteral("四，五，六。")}},
        {QStringLiteral("动物 Animals"), {QStringLiteral("Cat 小猫，"), QStringLiteral("Dog 小狗，"),
                                        QStringLiteral("Duck 小鸭，"), QStringLiteral("Fish 小鱼。")}},
    };
    const std::optional<Course> c = findCourse(course);
    const QString title = c ? c->title : QString();
    // Tells whether the title contains at least one of the words, and stops at the first one
    // found.
    const auto names = [&title](std::initializer_list<const char *> words) {
        for (const char *w : words)
            if (title.contains(QString::fromUtf8(w)))
                return true;
        return false;
    };
    // Maths is tested before English, so a title with words of both gets maths. Course 5003 has 数学
    // in its title and gets maths, 5002 has 英语 and gets English, and 5001 matches neither and gets
    // poems.
    const QList<LessonText> &texts = names({"数学", "数一数", "加法", "形状", "口算"}) ? maths
        : names({"英语", "拼读", "字母", "English"})                           ? english
                                                                                 : poems;
    // Each list must hold at least five texts for this index. Lesson 1 takes the second text,
    // lesson 5 the first, and lesson 6 the same as lesson 1; qAbs keeps a negative number from
    // giving a negative index.
    return texts.at(qAbs(n) % 5);
}

// Takes the mutex itself, and a QMutex is not recursive by default: calling this with the mutex
// already held would block forever.
int coins(const QString &uid)
{
    QMutexLocker lock(&accounts().mutex);
    return accounts().coinsOf(uid);
}

// Takes coins for a purchase made in another area and saves that area's section in the same step.
// On NotEnough or NotKept the balance is unchanged, so the caller should make its own change only
// on Yes.
Spent spendCoins(const QString &uid, int amount, const QString &section, const QJsonValue &value)
{
    QMutexLocker lock(&accounts().mutex);
    const int left = accounts().coinsOf(uid);
    // A negative amount is refused, as subtracting it would add coins. An amount of 0 passes even
    // with no coins left.
    if (amount < 0 || left < amount)
        return Spent::NotEnough;
    QMap<QString, int> coins = accounts().coins;
    coins[uid] = left - amount;
    QList<QPair<QString, QJsonValue>> also;
    // An empty section name means that only the coins are to be saved.
    if (!section.isEmpty())
        also.append({section, value});
    return accounts().keep(coins, accounts().subscribed, also) ? Spent::Yes : Spent::NotKept;
}

// Lists the fixed courses subscribed from the start first, then the pupil's own in the order the
// set gives them, which is not fixed.
QList<std::pair<int, QString>> subscribed(const QString &uid)
{
    QList<std::pair<int, QString>> list;
    // The same two uids that hasSubscribed excludes from the starting courses get an empty list
    // here.
    if (uid.isEmpty() || uid == QLatin1String("0"))
        return list;
    QList<int> ids;
    for (const Course &c : courses())
        if (c.subscribedAtStart)
            ids.append(c.id);
    {
        QMutexLocker lock(&accounts().mutex);
        // Skips a course already added above, so one that the pupil also subscribed to does not
        // appear twice.
        for (int id : accounts().subscribed.value(uid))
            if (!ids.contains(id))
                ids.append(id);
    }
    // Runs after the lock is released, as it works on the local ids only. An id that no longer
    // finds a course is left out.
    for (int id : ids)
        if (const std::optional<Course> c = findCourse(id))
            list.append({c->id, c->title});
    return list;
}

} // namespace SampleCourses

static SampleArea course(QStringLiteral("course"), [](LoopbackService &service) {
    service.route("GET", QStringLiteral("/market/cloud/video/classtags/\\d+/page:\\d+/limit:\\d+\\.json"),
                  [](const Request &req) {
                      return okData(tags({QStringLiteral("朗读"), QStringLiteral("背诵"), QStringLiteral("识字"),
                                          QStringLiteral("写作")},
                                         numbers(req.path).value(0).toInt()));
                  });
    // The pattern requires both the page and the limit, so the expression in plans() finds them in
    // each path that gets here.
    service.route("GET", QStringLiteral("/exam/plan/learnplanbycloudid/\\d+/[^/]+/[^/]*/page:\\d+/limit:\\d+/[^/]*\\.json"), plans);
    service.route("GET", QStringLiteral("/exam/plan/homeworktag/\\d+/limit:\\d+/page:\\d+\\.json"), [](const Request &req) {
        return okData(tags({QStringLiteral("课后练习"), QStringLiteral("单元测试")}, numbers(req.path).value(0).toInt()));
    });
    service.route("GET", QStringLiteral("/market/pay/account/balance/[^/]*/[^/]+\\.json"), balance);
    service.route("POST", QStringLiteral("/market/cloud/video/subscribeclass\\.json"), subscribe);
});
