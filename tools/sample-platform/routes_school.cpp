// The school service (area tree, schools, classes, joining a class), the subjects of a class
// (market service), the pupil's saved city (account service) and the find-class help page.
// Every class takes the sample class password "123456" with any student number. Saved cities
// and class joins are kept in the platform's state.

#include "samplepictures.h"
#include "sampleregistry.h"
#include "samplestate.h"

#include <QMap>
#include <QMutex>

#include <mutex>

namespace {

using Reply = LoopbackService::Reply;
using Request = LoopbackService::Request;

struct Area {
    int id;
    // Id of the area above, 0 for a province. No area may have id 0 itself, or it would be mixed
    // up with the top of the tree.
    int parent;
    const char *name;
    bool hasChildren;   // "closed": sub-areas follow; "open": its schools are listed
};

// The flag has to agree with the rows: an area marked true needs rows naming it as parent, because
// its schools are refused, while one marked false is where schools hang. Rows are listed to the
// client in table order.
const Area kAreas[] = {
    {44, 0, "广东省", true},        {11, 0, "北京市", true},
    {4401, 44, "广州市", true},     {4403, 44, "深圳市", true},     {4420, 44, "中山市", false},
    {440103, 4401, "荔湾区", false}, {440106, 4401, "天河区", false},
    {440304, 4403, "福田区", false}, {440305, 4403, "南山区", false},
    {1101, 11, "北京市", true},
    {110101, 1101, "东城区", false}, {110108, 1101, "海淀区", false},
};

// classInfo() checks against the lengths of this table and the next as plain numbers, 3 and 2. A
// name added here also needs that limit raised, or the new school would be listed while its
// classes could not be joined.
const char *const kSchoolNames[] = {"阳光小学", "实验小学", "育才小学"};
const char *const kClassNames[] = {"一班", "二班"};
const char *const kSubjects[] = {"语文", "数学", "英语"};
const char kClassPassword[] = "123456";

// Returns a pointer into the constant table, valid for the whole run, or null for an unknown id.
// Callers must test it before use.
const Area *findArea(int id)
{
    for (const Area &a : kAreas) {
        if (a.id == id)
            return &a;
    }
    return nullptr;
}

QString host(const Request &req)
{
    return QString::fromLatin1(req.header("host"));
}

// Takes a value so that the bare lists and the objects can share one helper. Anything that is
// neither comes out as an empty object.
Reply json(const QJsonValue &value)
{
    const QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return Reply::json(doc.toJson(QJsonDocument::Compact));
}

// The number in a path piece like "310.json" or "310".
int number(const QString &piece)
{
    // A piece that is not a number gives 0. For the area tree that means the provinces; elsewhere
    // no area or school has this id.
    return piece.section('.', 0, 0).toInt();
}

// What the pupils saved: user id -> city, user id -> the class joined.
struct Saved {
    // Guards both maps. Handlers hold it from reading a map until keep() returns, so that two
    // requests cannot both start from the same old copy and lose one of the changes.
    QMutex mutex;
    // Each value holds "province", "city", "county" and "region", all as strings.
    QJsonObject cities;
    // Each value holds the "school" and "class" ids as numbers and the student number "no". Names
    // are not stored; joinedClass() works them out again.
    QJsonObject classes;

    // Makes these the cities and classes if they can be written into the platform's state;
    // the caller holds the mutex.
    bool keep(const QJsonObject &newCities, const QJsonObject &newClasses)
    {
        // The state is written first and memory changed afterwards, so a failed write leaves the
        // old values in use. Both maps are saved as one section, so a caller that changes one must
        // pass the other along unchanged.
        if (!SampleState::save(QStringLiteral("school"), QJsonObject{{"cities", newCities}, {"classes", newClasses}}))
            return false;
        cities = newCities;
        classes = newClasses;
        return true;
    }
};

// The first call loads the kept state and later calls return the same object. call_once makes
// other threads wait until loading is done, so none sees half-filled maps. It does not lock the
// mutex; that is left to the caller.
Saved &saved()
{
    static Saved s;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        const QJsonObject kept = SampleState::section(QStringLiteral("school")).toObject();
        s.cities = kept.value("cities").toObject();
        s.classes = kept.value("classes").toObject();
    });
    return s;
}

// The class with this id as the class list names it: school ids are area * 10 + n, class ids
// school * 100 + grade * 10 + n.
std::optional<QJsonObject> classInfo(int schoolId, int classId)
{
    static const char *const grades[] = {"一", "二", "三", "四", "五", "六"};
    // Takes the ids apart again. School 44201 is area 4420, school 1; class 4420132 is that
    // school's grade 3, class 2, which gives "中山市阳光小学" and "三年级二班".
    const Area *area = findArea(schoolId / 10);
    const int school = schoolId % 10;
    const int grade = classId / 10 % 10;
    const int n = classId % 10;
    // The area is tested for null before its flag is read, and the ranges protect the three table
    // lookups below. Comparing classId / 100 with the school rejects a class that belongs to
    // another school.
    if (!area || area->hasChildren || school < 1 || school > 3 || classId / 100 != schoolId || grade < 1
        || grade > 6 || n < 1 || n > 2)
        return std::nullopt;
    return QJsonObject{{"schoolName", QString::fromUtf8(area->name) + QString::fromUtf8(kSchoolNames[school - 1])},
                       {"schoolId", schoolId},
                       {"className", QString::fromUtf8(grades[grade - 1]) + QStringLiteral("年级")
                                         + QString::fromUtf8(kClassNames[n - 1])},
                       {"classId", classId}};
}

} // namespace

// Gives nothing when the user has not joined a class, and also when the stored ids no longer match
// the tables. It locks the mutex itself, and a QMutex is not recursive by default, so it must not
// be called while the lock is already held.
std::optional<QJsonObject> SampleSchool::joinedClass(const QString &userId)
{
    Saved &s = saved();
    QMutexLocker lock(&s.mutex);
    const QJsonObject joined = s.classes.value(userId).toObject();
    if (joined.isEmpty())
        return std::nullopt;
    return classInfo(joined.value("school").toInt(), joined.value("class").toInt());
}

static SampleArea school(QStringLiteral("school"), [](LoopbackService &service) {
    // Sub-areas of an area ("0": the provinces), a bare list.
    service.route("GET", QStringLiteral("/school/mapnodes/[^/]+\\.json"), [](const Request &req) {
        // Piece 0 is the empty text before the first slash, so in "/school/mapnodes/44.json" the
        // id is piece 3.
        const int parent = number(req.path.section('/', 3, 3));
        QJsonArray nodes;
        // An unknown area, or one without sub-areas, simply gives an empty list and not an error.
        for (const Area &a : kAreas) {
            if (a.parent != parent)
                continue;
            nodes.append(QJsonObject{{"id", a.id},
                                     {"text", QString::fromUtf8(a.name)},
                                     {"state", a.hasChildren ? "closed" : "open"},
                                     {"checked", false}});
        }
        return json(nodes);
    });

    // Schools of an area without sub-areas.
    service.route("GET", QStringLiteral("/school/schoolnodes/[^/]+/1\\.json"), [](const Request &req) {
        const Area *area = findArea(number(req.path.section('/', 3, 3)));
        // Schools belong to the lowest areas, so asking for 4401 fails while 440103 works. The
        // failure is told by "success" in the body.
        if (!area || area->hasChildren)
            return json(QJsonObject{{"success", false}, {"msg", "no such area"}});
        QJsonArray rows;
        int n = 0;
        for (const char *name : kSchoolNames) {
            // Area 4420 gives schools 44201 to 44203. classInfo() relies on this numbering, with
            // one digit for the school.
            const int id = area->id * 10 + ++n;
            rows.append(QJsonObject{
                {"id", id},
                {"cname", QString::fromUtf8(area->name) + QString::fromUtf8(name)},
                {"logo", SamplePictures::url(host(req), "school", QStringLiteral("logo%1").arg(id))},
                {"bar_img", SamplePictures::url(host(req), "school", QStringLiteral("banner%1").arg(id))},
                {"background_img", SamplePictures::url(host(req), "school", QStringLiteral("background%1").arg(id))},
                {"school", "school"},
                {"code", QStringLiteral("S%1").arg(id)},
            });
        }
        return json(QJsonObject{{"success", true}, {"sumpage", 1}, {"total", rows.size()}, {"rows", rows}});
    });

    // Classes of one grade of a school, a bare list.
    service.route("GET", QStringLiteral("/school/szgradeclazzlist/[^/]+/1/[^/]+\\.json"), [](const Request &req) {
        const int schoolId = number(req.path.section('/', 3, 3));
        const int grade = number(req.path.section('/', 5, 5));
        QJsonArray classes;
        // The school id is tested just for being positive, so the list does not prove that the
        // school exists; joining checks that through classInfo(). A grade outside 1 to 6 gives an
        // empty list.
        if (schoolId <= 0 || grade < 1 || grade > 6)
            return json(classes);
        int n = 0;
        for (const char *name : kClassNames) {
            // School 44201, grade 3 gives 4420131 and 4420132. The client sends this id back when
            // joining, where it is taken apart again.
            const int id = schoolId * 100 + grade * 10 + ++n;
            classes.append(QJsonObject{
                {"clazzId", id},
                // The service names a class within its grade; the page shows the grade beside it.
                {"className", QString::fromUtf8(name)},
                {"school_code", QStringLiteral("S%1").arg(schoolId)},
                {"grade_level", grade},
                {"class", "class"},
            });
        }
        return json(classes);
    });

    // Subjects of a class.
    service.route("GET", QStringLiteral("/market/cloud/video/szgradeclazzsubjectlist/[^/]+/[^/]+\\.json"),
                  [](const Request &req) {
                      const int classId = number(req.path.section('/', 5, 5));
                      QJsonArray data;
                      int n = 0;
                      for (const char *name : kSubjects) {
                          const int id = classId * 10 + ++n;
                          // A subject opens as the class's course of that subject.
                          SampleCatalogue::remember(id, {654, QString::fromUtf8(name), 80});
                          data.append(QJsonObject{
                              {"id", id},
                              {"title", QString::fromUtf8(name)},
                              {"face_path", SamplePictures::url(host(req), "market", QStringLiteral("subject%1").arg(id))},
                              {"detail_link", QStringLiteral("http://%1/market/cloud/video/view/%2.json").arg(host(req)).arg(id)},
                          });
                      }
                      // Called once after the loop, when all subjects of the class have been
                      // remembered.
                      SampleCatalogue::keep();
                      return json(QJsonObject{{"status", 200}, {"data", data}});
                  });

    // Joining a class: the student number may be anything but empty; the password is fixed.
    service.route("GET", QStringLiteral("/school/setuserszclassid/[^/]+/[^/]+/[^/]+/[^/]+\\.json"),
                  [](const Request &req) {
                      // The student number and password are checked before the class, so a wrong
                      // password answers 403 even for a class that does not exist.
                      const bool ok = !req.param("no").isEmpty() && req.param("pwd") == QLatin1String(kClassPassword);
                      if (!ok)
                          return json(QJsonObject{{"status", 403}, {"msg", "wrong student number or password"}});
                      // /school/setuserszclassid/<school>/<language>/<user>/<class>.json
                      const QStringList p = req.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
                      // Empty parts were skipped in the split, so the positions are one lower than
                      // with section() elsewhere: the school is 2, the user 4 and the class 5.
                      // Both ids are checked together before anything is stored.
                      if (!classInfo(number(p.value(2)), number(p.value(5))))
                          return json(QJsonObject{{"status", 404}, {"msg", "no such class"}});
                      Saved &s = saved();
                      QMutexLocker lock(&s.mutex);
                      // Works on a copy, so a failed keep() leaves the joined classes as they
                      // were.
                      QJsonObject classes = s.classes;
                      // The user id is the key, so joining again replaces the earlier class: a
                      // user has at most one.
                      classes.insert(p.value(4), QJsonObject{{"school", number(p.value(2))},
                                                             {"class", number(p.value(5))},
                                                             {"no", req.param("no")}});
                      if (!s.keep(s.cities, classes))
                          return Sample::notKept();
                      return json(QJsonObject{{"status", 200}, {"msg", "joined"}});
                  });

    // The pupil's city: saved with a form, read back by the online-course browser.
    service.route("POST", QStringLiteral("/account/users/userscity/[^/]+\\.json"), [](const Request &req) {
        const QString uid = req.path.section('/', 4, 4).section('.', 0, 0);
        const QString city = req.param("city");
        const QString province = req.param("province");
        // A missing county is stored as "0", meaning that the city itself is the place chosen.
        const QString county = req.param("county").isEmpty() ? QStringLiteral("0") : req.param("county");
        // The city must be in the table, but the province just has to be filled in. The body is
        // the bare word "false", not JSON with a status.
        if (city.isEmpty() || province.isEmpty() || !findArea(city.toInt()))
            return Reply::text("false");
        // The region shown is the county's name if one was given, otherwise the city's: city 4401
        // with county 440106 gives "天河区". An unknown county is still saved, with an empty region.
        const Area *named = findArea(county == QLatin1String("0") ? city.toInt() : county.toInt());
        Saved &s = saved();
        QMutexLocker lock(&s.mutex);
        QJsonObject cities = s.cities;
        cities.insert(uid, QJsonObject{{"province", province},
                                       {"city", city},
                                       {"county", county},
                                       {"region", named ? QString::fromUtf8(named->name) : QString()}});
        // A failed write has its own HTTP status, 503, which tells it apart from input that was
        // turned down.
        if (!s.keep(cities, s.classes))
            return Reply::text("false", 503);
        return Reply::text("true");
    });
    service.route("GET", QStringLiteral("/account/users/userscity/[^/]+\\.json"), [](const Request &req) {
        const QString uid = req.path.section('/', 4, 4).section('.', 0, 0);
        Saved &s = saved();
        QMutexLocker lock(&s.mutex);
        // The lookup stays under the lock because keep() may be replacing the map in another
        // thread.
        if (s.cities.contains(uid))
            return json(s.cities.value(uid));
        // A user who saved nothing gets a default city. It has no sub-areas, hence county "0", and
        // its schools can be listed directly. The fields match those of a saved city.
        return json(QJsonObject{{"province", "44"}, {"city", "4420"}, {"county", "0"}, {"region", QStringLiteral("中山市")}});
    });

    // The find-class help page.
    service.route("GET", QStringLiteral("/web/docs\\.html"), [](const Request &) {
        // The page is turned into UTF-8 bytes, and the content type set below names that charset
        // so the Chinese text is read correctly.
        Reply reply = Reply::text(QStringLiteral(
            "<html><body>"
            "<h2>怎样找到我的班级？</h2>"
            "<p>1. 依次选择你所在的省、市和区。</p>"
            "<p>2. 在学校列表中点选你的学校，学校页面会列出一到六年级的班级。</p>"
            "<p>3. 点选你的班级，输入老师告诉你的学号和班级密码，就可以加入班级了。</p>"
            "<p>找不到班级？请老师在平台上为班级开通课程，或者邀请老师加入。</p>"
            "</body></html>").toUtf8());
        reply.contentType = "text/html; charset=utf-8";
        return reply;
    });
});
