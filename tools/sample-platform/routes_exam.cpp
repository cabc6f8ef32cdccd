// Online practice: five plan packages (a free one, a test package, one the sample pupil can
// buy with the coins every pupil starts with, one too dear for them, and one already bought),
// their plans and plan keys, question generation, questions of every kind (single and
// multiple choice with full-width letters, typed answers with "||" alternatives, pictures,
// analyses with pictures, scores 2.5 and 100), answers, amendments, wrong-question lists,
// package prices and subscriptions that spend the pupil's coins (the course area's balance
// route shows them). Plan comments are the series area's exam comment routes.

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

// The number of a plan is the last digit of its id, so a package has room for nine plans at most:
// a tenth would get the next package's number times 10. planList also takes one title per plan
// from its own list of five, and names.at() needs an entry for each.
const int kPlansPerPackage = 5;
// questionReply refuses numbers above this, and planKey derives the time from it: 8 questions at
// 60 seconds give a sumtime of 480.
const int kQuestionsPerPlan = 8;

// One sample package. Price 0 or boughtAtStart makes it owned by every uid, with no entry in the
// kept purchases.
struct Package {
    int id;
    QString title;
    int price;          // coins; 0 is free
    bool test;
    bool boughtAtStart;
};

const QList<Package> &packages()
{
    // The list lives as long as the program, so the pointers findPackage returns stay valid and
    // callers never free them. The order counts too, because findPackage picks by position for
    // six-digit ids.
    static const QList<Package> list = {
        {7101, QStringLiteral("口算天天练（免费）"), 0, false, false},
        {7102, QStringLiteral("期中模拟测试"), 0, true, false},
        {7103, QStringLiteral("应用题闯关"), 20, false, false},
        {7104, QStringLiteral("奥数精选题库"), 120, false, false},
        {7105, QStringLiteral("英语单词过关（已购买）"), 30, false, true},
    };
    return list;
}

// Looks for an exact id first, then maps ids from 100000 up by remainder: 100003 % 5 is 3, which
// gives package 7104. Callers must check for null, which is what any other id gets, including the
// 0 that toInt() returns for text it cannot convert.
const Package *findPackage(int id)
{
    for (const Package &p : packages())
        if (p.id == id)
            return &p;
    // The online-test browser's items (six-digit ids) stand for the sample packages in turn.
    if (id >= 100000)
        return &packages().at(id % packages().size());
    return nullptr;
}

// Purchases shared by the request handlers. The methods do not lock: a caller holds the mutex
// around owns(), section() and each use of bought. Locking inside them as well would deadlock,
// since a QMutex is not recursive by default.
struct State {
    QMutex mutex;
    QMap<QString, QSet<int>> bought;        // uid -> packages

    bool owns(const QString &uid, const Package &p)
    {
        // value() gives an empty set for an unknown uid and adds no entry, so asking about a pupil
        // never changes what is kept.
        return p.price == 0 || p.boughtAtStart || bought.value(uid).contains(p.id);
    }
    // The purchases as the platform's state keeps them, with one more when given.
    QJsonObject section(const QString &uid = QString(), int more = 0) const
    {
        // The extra purchase goes into a copy. subscribe can thus hand over the state as it would
        // be after the purchase while bought stays unchanged until the coins are spent.
        QMap<QString, QSet<int>> all = bought;
        if (!uid.isEmpty())
            all[uid].insert(more);
        QJsonObject kept;
        for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
            QList<int> ids = it.value().values();
            // A QSet has no fixed order; sorting makes the same purchases always give the same
            // list.
            std::sort(ids.begin(), ids.end());
            QJsonArray list;
            for (int id : ids)
                list.append(id);
            kept.insert(it.key(), list);
        }
        // state() reads this same shape back: "bought" holds an object with an array of package
        // ids for each uid. Change both together.
        return QJsonObject{{"bought", kept}};
    }
};

State &state()
{
    // Loading happens once, on the first call, and other threads wait in call_once until it is
    // done. The fill therefore needs no lock of its own, and callers can lock the mutex of what is
    // returned.
    static State s;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        // A value that is not an object turns into an empty one here, so with nothing kept the
        // loops do not run and nobody has bought anything.
        const QJsonObject all = SampleState::section(QStringLiteral("exam")).toObject().value("bought").toObject();
        for (auto it = all.begin(); it != all.end(); ++it)
            for (const QJsonValue &id : it.value().toArray())
                s.bought[it.key()].insert(id.toInt());
    });
    return s;
}

QString host(const Request &req)
{
    // The picture and media addresses are built on the host the client itself asked for, so they
    // lead back to the same service.
    return QString::fromLatin1(req.header("host"));
}

Reply json(const QJsonObject &object)
{
    return Reply::json(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

Reply okData(const QJsonValue &data)
{
    return Sample::ok(data);
}

QStringList parts(const QString &path)
{
    // Empty parts are skipped, so the leading slash does not count: in
    // /exam/plan/planlist/7101.json, "exam" is part 0 and "7101.json" part 3. Handlers read parts
    // with value(), which gives an empty string past the end.
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString picture(const Request &req, const QString &name)
{
    return SamplePictures::url(host(req), "exam", name);
}

// A picture or media file of the questions (routes_exammedia.cpp).
QString media(const Request &req, const QString &path)
{
    return QStringLiteral("http://") + host(req) + QStringLiteral("/exam/media/") + path;
}

// A plan id is the package id times 10 plus its number.
const Package *packageOfPlan(int plan)
{
    // Whole-number division drops the plan's digit: 71032 / 10 is 7103, the second plan of that
    // package.
    return findPackage(plan / 10);
}

Reply planList(const Request &req)
{
    // Serves both plan list addresses, as the package is part 3 in each. Cutting at the first dot
    // removes ".json" from planlist's last part and leaves learnplan's plain number as it is.
    const int id = parts(req.path).value(3).section('.', 0, 0).toInt();
    const Package *p = findPackage(id);
    if (!p)
        return json({{"statusText", "ERROR"}, {"message", QStringLiteral("没有这个练习")}});
    // An item of the online-test lists keeps the title the list gave it.
    const std::optional<SampleCatalogue::Entry> listed = SampleCatalogue::find(id);
    // This title appears only in plan_explain; the plans keep their fixed names, and their ids
    // come from the sample package. A listed six-digit item thus leads to plan ids such as 71041,
    // which planKey can resolve.
    const QString title = listed ? listed->title : p->title;
    static const QStringList names = {QStringLiteral("第一关：热身"), QStringLiteral("第二关：提速"),
                                      QStringLiteral("第三关：挑战"), QStringLiteral("第四关：冲刺"),
                                      QStringLiteral("第五关：总复习")};
    QJsonArray data;
    for (int n = 1; n <= kPlansPerPackage; ++n)
        data.append(QJsonObject{{"id", p->id * 10 + n},
                                {"dis_position", n},
                                {"title", names.at(n - 1)},
                                {"face_path", picture(req, QStringLiteral("plan%1").arg(n))},
                                {"plan_explain", QStringLiteral("%1，共%2题，每题限时。").arg(title).arg(kQuestionsPerPlan)},
                                {"groups", p->test ? "test" : "practice"}});
    const QString uid = req.param("uid");
    QMutexLocker lock(&state().mutex);
    // issubsc is sent as the text "true" or "false", not as a JSON boolean.
    QJsonObject reply{{"status", 200}, {"statusText", "OK"}, {"data", data},
                      {"issubsc", state().owns(uid, *p) ? "true" : "false"}};
    return json(reply);
}

Reply planKey(const Request &req)
{
    // /exam/plan/planexam/<plan>/<lang>/20/<uid>.json
    const QStringList p = parts(req.path);
    // Part 3 is the plan, part 6 the uid with ".json" still attached.
    const int plan = p.value(3).toInt();
    const Package *pkg = packageOfPlan(plan);
    if (!pkg)
        return json({{"statusText", "ERROR"}});
    const QString uid = p.value(6).section('.', 0, 0);
    QMutexLocker lock(&state().mutex);
    // Anyone who does not own the package gets this text in place of a key, for example
    // "redirect:subscribe/7104", while the plan's other figures are still sent. questionReply
    // turns it down because it does not start with K.
    QString key = QStringLiteral("redirect:subscribe/%1").arg(pkg->id);
    if (state().owns(uid, *pkg)) {
        // Each request from an owner asks for another number, so a key looks like K71032-5. A
        // result of zero or less counts as a failure to keep the counter, and no key is given out.
        const qint64 n = SampleState::nextId(QStringLiteral("examkey"), 1);
        if (n <= 0)
            return Sample::notKept();
        key = QStringLiteral("K%1-%2").arg(plan).arg(n);
    }
    return okData(QJsonObject{{"cid", pkg->id},
                              {"is_test", pkg->test ? 1 : 0},
                              {"groups", pkg->test ? "test" : "practice"},
                              {"count", kQuestionsPerPlan},
                              {"sumscore", 100},
                              {"sumtime", kQuestionsPerPlan * 60},
                              {"exam_key", key}});
}

QJsonArray answers(const QStringList &texts)
{
    QJsonArray list;
    // Only the first option carries an explanation; the others send an empty string.
    for (int i = 0; i < texts.size(); ++i)
        list.append(QJsonObject{{"answer_description", texts.at(i)},
                                {"answer_explanation", i == 0 ? QStringLiteral("想一想进位。") : QString()}});
    return list;
}

// Question n of every plan; the kinds repeat every eight questions.
QJsonObject question(const Request &req, int n, const QString &id)
{
    // Defaults for all kinds; the switch below sets the type, text and right answer and overrides
    // the score, explanation or picture where a kind needs it. "answers" has no default, so a case
    // that leaves it out sends no such field. The difficulty runs 2, 3, 1 as n grows.
    QJsonObject q{{"id", id},
                  {"question_subject_id", 3},
                  {"question_language_id", 1},
                  {"question_difficulty", 1 + n % 3},
                  {"question_enabled", 1},
                  {"question_position", n},
                  {"question_timer", 60},
                  {"question_fullscreen", 0},
                  {"question_auto_next", 1},
                  {"question_answer_img", ""},
                  {"add_time", "2026-11-0" + QString::number(1 + n % 9)},
                  {"cat_name", QStringLiteral("数学·二年级")},
                  {"question_answer_result", ""},
                  {"question_score", 12.5},
                  {"question_explanation", QStringLiteral("先算个位，再算十位。")}};
    // n counts from 1, so question 1 takes case 0 and question 8 the default.
    switch ((n - 1) % 8) {
    case 0:
        q["question_type"] = "0";
        q["question_description"] = QStringLiteral("<p>38 + 25 = ?</p>");
        // A full-width capital for the third option, 63, which is 38 + 25.
        q["question_right_answer"] = QStringLiteral("Ｃ");
        q["answers"] = answers({"53", "61", "63", "73"});
        break;
    case 1:
        q["question_type"] = "1";
        q["question_description"] = QStringLiteral("<p>下面哪些数是<b>偶数</b>？</p><p><img src=\"%1\"/></p>").arg(media(req, "stars.gif"));
        // Semicolons part the letters of a multiple choice. Here one is a full-width capital and
        // one a full-width small letter, for 12 and 28, so a client has to normalise both width
        // and case before comparing.
        q["question_right_answer"] = QStringLiteral("Ａ;ｃ");
        q["answers"] = answers({"12", "15", "28", "33"});
        break;
    case 2:
        q["question_type"] = "2";
        q["question_description"] =
            QStringLiteral("<p>39 后面的一个数是 <input type=\"text\"/>，读作 <input type=\"text\"/>。</p>"
                           "<p>听一听：<a href=\"%1\"><img src=\"%2\" width=\"120\" height=\"90\"/></a></p>")
                .arg(media(req, "counting.mp3"), media(req, "pic/speaker.png"));
        q["question_explanation"] = QStringLiteral("看数轴：<img src=\"%1\"/>").arg(media(req, "pic/numberline.png"));
        // The semicolon parts the two blanks and "||" the spellings accepted in each, so either
        // blank takes the digits or the Chinese numeral.
        q["question_right_answer"] = QStringLiteral("40||四十;四十||40");
        // Typed questions come without options in two forms: null here and an empty array in the
        // default case. The drop-down question has no "answers" field at all.
        q["answers"] = QJsonValue::Null;
        q["question_score"] = 2.5;
        break;
    case 3:
        q["question_type"] = "0";
        q["question_description"] = QStringLiteral("<p>图中有几个苹果？</p>");
        // n is part of the picture's name, so question 4 asks for "apples4".
        q["question_answer_img"] = picture(req, QStringLiteral("apples%1").arg(n));
        q["question_right_answer"] = QStringLiteral("B");
        q["answers"] = answers({"3", "5", "7"});
        q["question_explanation"] = QStringLiteral("数一数：<img src=\"%1\"/>").arg(picture(req, "apples-count"));
        break;
    case 4:
        q["question_type"] = "3";
        q["question_description"] = QStringLiteral("<p>一个星期有几天？<select><option></option><option>五</option>"
                                                   "<option>六</option><option>七</option></select></p>"
                                                   "<video poster=\"%1\" width=\"240\" height=\"160\">星期"
                                                   "<source src=\"%2\"></video>")
                                        .arg(media(req, "pic/week.png"), media(req, "week.mp4"));
        // For a drop-down the right answer is the text of the chosen option, not a letter.
        q["question_right_answer"] = QStringLiteral("七");
        q["question_score"] = 100;
        break;
    case 5:
        q["question_type"] = "0";
        // The service escapes the spaces of its texts as no-break spaces.
        q["question_description"] = QStringLiteral("<p>7\u00a0×\u00a08\u00a0=\u00a0?</p>");
        // A full-width small letter for the fourth option, 56, which is 7 × 8.
        q["question_right_answer"] = QStringLiteral("ｄ");
        q["answers"] = answers({"48", "54", "63", "56"});
        break;
    case 6:
        q["question_type"] = "1";
        // The ruler picture comes from the slow media route, which holds it back for 4000 ms, so
        // the question's text is there well before its last picture.
        q["question_description"] = QStringLiteral("<p>哪些是三角形的特点？（可多选）<a href=\"%1\"><img src=\"%2\" width=\"150\" height=\"100\"/></a></p>"
                                                   "<p><img src=\"%3\"/></p>")
                                        .arg(media(req, "triangle.htm"), media(req, "pic/triangle.png"),
                                             media(req, "slow/ruler.png"));
        // Six options make letters up to F possible; the right ones are three sides, three angles
        // and the angle sum of 180 degrees.
        q["question_right_answer"] = QStringLiteral("A;B;E");
        q["answers"] = answers({QStringLiteral("有三条边"), QStringLiteral("有三个角"), QStringLiteral("四条边一样长"),
                                QStringLiteral("一定有直角"), QStringLiteral("内角和是180度"),
                                QStringLiteral("边可以是弯的")});
        break;
    default:
        q["question_type"] = "2";
        q["question_description"] = QStringLiteral("<p>写出 5 的倍数：<input type=\"text\"/></p><p><img src=\"%1\"/></p>")
                                        .arg(media(req, "pic/fives.png"));
        // There is no semicolon, so this is one blank with four accepted answers.
        q["question_right_answer"] = QStringLiteral("10||15||20||25");
        q["answers"] = QJsonArray();
        break;
    }
    return q;
}

Reply questionReply(const Request &req)
{
    // /exam/question/<n>/<key>.json
    const QStringList p = parts(req.path);
    const int n = p.value(2).toInt();
    // Keys from planKey start with K, which tells them from its redirect text. The number must be
    // 1 to 8 even though question() itself would repeat its kinds beyond that.
    if (n < 1 || n > kQuestionsPerPlan || !p.value(3).startsWith('K'))
        return json({{"statusText", "ERROR"}, {"message", QStringLiteral("题目不存在")}});
    // toJson writes a no-break space as the raw bytes C2 A0, so the escape has to be put in
    // afterwards; placed in the text earlier, its backslash would itself be escaped. C2 only ever
    // begins a UTF-8 character, so the replacement cannot hit the middle of another one.
    QByteArray body = QJsonDocument(QJsonObject{{"status", 200}, {"statusText", "OK"},
                                                {"data", question(req, n, QStringLiteral("q%1").arg(n))}})
                          .toJson(QJsonDocument::Compact);
    // Written as the service writes it: the no-break space as an escape.
    body.replace("\xc2\xa0", "\\u00a0");
    return Reply::json(body);
}

Reply wrongQuestions(const Request &req)
{
    // /exam/wrongquestions/<uid>/<lang>/<row>.json
    const int row = parts(req.path).value(4).section('.', 0, 0).toInt();
    QJsonArray data;
    for (int n : {1, 4, 7}) {
        // The row goes into the id, as in "w20-4", so the same three questions get different ids
        // on each page. No row is treated as the last.
        data.append(question(req, n, QStringLiteral("w%1-%2").arg(row).arg(n)));
    }
    // The list ends with an entry that has no fields, so whoever reads it must cope with an item
    // without an id.
    data.append(QJsonObject());
    return okData(data);
}

Reply price(const Request &req)
{
    // /market/api/category/subscribing/<model>/<lang>/<package>.json
    const Package *p = findPackage(parts(req.path).value(6).section('.', 0, 0).toInt());
    if (!p)   // not a practice package: the module's membership (the navigation's first entry)
        return json(Sample::membershipOffers(Sample::host(req)));
    // The price id is the package id with a 9 behind it, 71039 for package 7103. subscribe gets
    // the package back by dividing by 10.
    return okData(QJsonObject{{"id", p->id * 10 + 9},
                              {"time_quantum_name", QStringLiteral("一年")},
                              {"time_quantum", 365},
                              {"subscribe_price", p->price},
                              {"unit", QStringLiteral("天")},
                              {"currency", QStringLiteral("金币")},
                              {"introduction", QStringLiteral("购买后一年内可以反复练习全部关卡。")},
                              {"add_time", "2026-09-01"}});
}

Reply subscribe(const Request &req)
{
    // /exam/plan/subscribeexam/<uid>/<lang>/1/<price id>.json?openid=...
    const QStringList p = parts(req.path);
    const QString uid = p.value(3);
    const Package *pkg = findPackage(p.value(6).section('.', 0, 0).toInt() / 10);
    // Bad parameters are refused before the lock is taken and before any coins are touched.
    if (!pkg || uid.isEmpty() || uid == "0" || req.param("openid").isEmpty())
        return json({{"statusText", "ERROR"}, {"message", QStringLiteral("订阅失败：参数不对")}});
    // Held from the ownership check to the insert, so two requests at once for the same pupil
    // cannot both pass the check and pay twice.
    QMutexLocker lock(&state().mutex);
    // Free packages and those bought at the start also end here, so nothing is ever charged for
    // them.
    if (state().owns(uid, *pkg))
        return json({{"statusText", "OK"}, {"message", QStringLiteral("已经购买过了，可以直接练习。")}});
    // The purchases including the new package go along with the price, under the same "exam" name
    // that state() loads from. On NotEnough or NotKept the handler returns with bought unchanged.
    switch (SampleCourses::spendCoins(uid, pkg->price, QStringLiteral("exam"), state().section(uid, pkg->id))) {
    case SampleCourses::Spent::NotEnough:
        return json({{"statusText", "ERROR"}, {"message", QStringLiteral("金币不足，请先充值")}});
    case SampleCourses::Spent::NotKept:
        return Sample::notKept();
    case SampleCourses::Spent::Yes:
        break;
    }
    // Memory follows only after the spending has succeeded; from here on owns() is true and
    // planKey gives out real keys.
    state().bought[uid].insert(pkg->id);
    // The real service leaves the message out on success now and then.
    return json({{"status", 200}, {"statusText", "OK"}});
}

// Answers question generation, submitted answers and amendments alike. The request is not looked
// at and nothing is stored, so a client may repeat these calls freely.
Reply okEmpty(const Request &)
{
    return json({{"status", 200}, {"statusText", "OK"}, {"data", QJsonObject()}});
}

} // namespace

// Constructing this static object hands over the area's name and the function that adds its
// routes. The kept purchases are not read here but when a handler first calls state().
static SampleArea exam(QStringLiteral("exam"), [](LoopbackService &service) {
    service.route("GET", QStringLiteral("/exam/plan/planlist/\\d+\\.json"), planList);
    // The browser's address of a package's plan list: /exam/plan/learnplan/<package>/<lang>.json
    service.route("GET", QStringLiteral("/exam/plan/learnplan/\\d+/[^/]+\\.json"), planList);
    service.route("GET", QStringLiteral("/exam/plan/planexam/\\d+/[^/]+/20/[^/]+\\.json"), planKey);
    // Accepts four or five parts after planquestiongen, the last one ending in ".json".
    service.route("POST", QStringLiteral("/exam/plan/planquestiongen(/[^/]+){4,5}\\.json"), okEmpty);
    service.route("GET", QStringLiteral("/exam/question/\\d+/[^/]+\\.json"), questionReply);
    service.route("POST", QStringLiteral("/exam/answer/\\d+/[^/]+\\.json"), okEmpty);
    service.route("GET", QStringLiteral("/exam/amend/[^/]+/[^/]+\\.json"), okEmpty);
    service.route("GET", QStringLiteral("/exam/wrongquestions/[^/]+/[^/]+/\\d+\\.json"), wrongQuestions);
    service.route("GET", QStringLiteral("/market/api/category/subscribing/\\d+/[^/]+/\\d+\\.json"), price);
    // A GET that changes state: it can spend coins. Repeating it after a success only reports that
    // the package is already bought.
    service.route("GET", QStringLiteral("/exam/plan/subscribeexam/[^/]+/[^/]+/1/\\d+\\.json"), subscribe);
});
