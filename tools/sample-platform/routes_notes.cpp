// The pupils' notes (account service) and the items that have notes (market service): one
// note store per user for the notes screens and the course pages alike. The sample pupil (user
// 1001) starts with notes on two market packages and on the cloud class "小学语文·古诗词启蒙"
// and three of its lessons: Chinese text, a voice note, an audio note and a video note, with
// pictures; the second sample account (1002) has notes of its own. Notes added, changed or
// deleted are kept in the platform's state (samplestate.h). Voice files are uploaded to the qa service, which
// serves them back at the address it answers.

#include "samplepictures.h"
#include "sampleregistry.h"
#include "samplestate.h"

#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>

namespace {

using Reply = LoopbackService::Reply;
using Request = LoopbackService::Request;

// Answers the requests that list, add, change and delete a user's notes, and those that list the
// items having notes. The handlers get the notes from store(), which fills them on first use from
// the kept state or from the built-in samples, and then lock its mutex for as long as they touch
// the lists. A change is made in memory first, written with keep(), and taken back if that fails,
// so memory and kept state agree. Media addresses stay relative in the records and are completed
// by served() on the way out. A lesson has the number class * 100 + lesson, which ties its notes
// to the class.
const int kClass = 5001;   // the sample course the pupil subscribed to

// market decides which of the two lists in itemsWithNotes() the item can appear in; a lesson has
// no Item of its own.
struct Item {
    int id;
    bool market;
    QString title;
};

const QList<Item> &items()
{
    // Built once and never changed, so the pointers findItem() hands out stay valid after the
    // call.
    static const QList<Item> list = {
        {3101, true, QStringLiteral("拼音乐园")},
        {3102, true, QStringLiteral("唐诗三百首·诵读")},
        {kClass, false, QStringLiteral("小学语文·古诗词启蒙")},
    };
    return list;
}

// Null for a number outside the table, lesson numbers such as 500101 included; itemOf() and
// saveNote() rely on that to tell an item from a lesson.
const Item *findItem(int id)
{
    for (const Item &i : items())
        if (i.id == id)
            return &i;
    return nullptr;
}

struct NoteStore {
    QMutex mutex;
    QMap<QString, QList<QJsonObject>> notes;   // uid -> notes, oldest first
    // Tells "not loaded yet" from "loaded but empty", so that deleting the last note does not
    // bring the samples back.
    bool seeded = false;
};

const QString kSection = QStringLiteral("notes");

// Writes the notes into the platform's state; false when they cannot be written. The caller
// holds the store's mutex.
bool keep(const NoteStore &s)
{
    // The whole store is written at every change, as one object of uid -> array of notes. store()
    // reads back this same shape, so both must change together.
    QJsonObject all;
    for (auto it = s.notes.constBegin(); it != s.notes.constEnd(); ++it) {
        QJsonArray mine;
        for (const QJsonObject &n : it.value())
            mine.append(n);
        all.insert(it.key(), mine);
    }
    return SampleState::save(kSection, all);
}

// Media addresses are kept as paths and given the host of the request that reads them.
QJsonObject note(qint64 id, const QString &uid, int product, const QString &type, const QString &title,
                 const QString &text, const QString &playTime, const QString &media, const QString &picture,
                 const QString &created, const QString &modified)
{
    // product is an item's id or a lesson's number. picture may be a bare name such as
    // "note-moon", which absolute() later turns into an address.
    return QJsonObject{{"id", id},
                       {"uid", uid},
                       {"product_id", product},
                       {"app_id", 0},
                       {"n_type", type},
                       {"title", title},
                       {"description", text},
                       {"play_time", playTime},
                       {"url", media},
                       {"thumb_img", picture},
                       {"created", created},
                       {"modified", modified}};
}

NoteStore &store()
{
    // The lock ends with this function. Callers lock the mutex again after store() has returned;
    // calling store() with the mutex held would block for good, as a QMutex is not recursive.
    static NoteStore s;
    QMutexLocker lock(&s.mutex);
    if (!s.seeded) {
        s.seeded = true;
        const QJsonValue kept = SampleState::section(kSection);
        // Kept notes replace the samples entirely, even when the kept object is empty; the samples
        // are used only if the section holds no object.
        if (kept.isObject()) {
            const QJsonObject all = kept.toObject();
            for (auto it = all.begin(); it != all.end(); ++it)
                for (const QJsonValue &n : it.value().toArray())
                    s.notes[it.key()].append(n.toObject());
            return s;
        }
        const QString tone = QStringLiteral("/qa/files/sample/answer.wav");
        const QString clip = QStringLiteral("/qa/files/sample/clip.mp4");
        QList<QJsonObject> &pupil = s.notes[QStringLiteral("1001")];
        // The samples follow the order of their creation times, as the lists are kept oldest
        // first. The lesson notes use kClass * 100 + 1 to 3, that is 500101 to 500103.
        pupil << note(101, "1001", 3101, "1", QStringLiteral("声母"), QStringLiteral("b p m f 要读得轻短。"), "", "",
                      QStringLiteral("note-pinyin"), "2026-11-02 09:10:00", "2026-11-02 09:10:00")
              << note(102, "1001", 3101, "3", QStringLiteral("声母"), QStringLiteral("跟读录音"), "2", tone, "",
                      "2026-11-03 18:20:00", "2026-11-03 18:20:00")
              << note(103, "1001", 3102, "1", QStringLiteral("静夜思"), QStringLiteral("床前明月光，疑是地上霜。"), "", "",
                      QStringLiteral("note-moon"), "2026-11-05 19:00:00", "2026-11-06 08:30:00")
              << note(104, "1001", kClass, "1", QStringLiteral("课程笔记"), QStringLiteral("古诗要先读准字音，再体会意思。"), "", "",
                      "", "2026-11-08 10:00:00", "2026-11-08 10:00:00")
              << note(105, "1001", kClass * 100 + 1, "2", QStringLiteral("静夜思"), QStringLiteral("老师范读"), "2", tone,
                      QStringLiteral("note-moon"), "2026-11-09 16:45:00", "2026-11-09 16:45:00")
              << note(106, "1001", kClass * 100 + 2, "0", QStringLiteral("春晓"), QStringLiteral("春眠不觉晓，处处闻啼鸟。"), "12",
                      clip, QStringLiteral("note-spring"), "2026-11-10 17:05:00", "2026-11-10 17:05:00")
              << note(107, "1001", kClass * 100 + 3, "1", QStringLiteral("咏鹅"), QStringLiteral("鹅，鹅，鹅，曲项向天歌。"), "", "",
                      "", "2026-11-12 20:15:00", "2026-11-13 07:40:00");
        QList<QJsonObject> &other = s.notes[QStringLiteral("1002")];
        other << note(201, "1002", 3102, "1", QStringLiteral("登鹳雀楼"), QStringLiteral("欲穷千里目，更上一层楼。"), "", "",
                      "", "2026-11-04 12:00:00", "2026-11-04 12:00:00");
    }
    return s;
}

using Sample::host;
using Sample::json;

// Three kinds of value: a path gets the request's host in front, a name starting with "note-"
// becomes a picture address of the given service, and the rest, full addresses and empty text
// included, passes unchanged.
QString absolute(const Request &req, const QString &value, const QString &service)
{
    if (value.startsWith(QLatin1Char('/')))
        return QStringLiteral("http://%1%2").arg(host(req), value);
    if (value.startsWith(QLatin1String("note-")))
        return SamplePictures::url(host(req), service, value);
    return value;
}

// n is a copy, so the host of one request never gets into the stored record.
QJsonObject served(const Request &req, QJsonObject n)
{
    n = Sample::served(n, req);
    n.insert("url", absolute(req, n.value("url").toString(), "account"));
    n.insert("thumb_img", absolute(req, n.value("thumb_img").toString(), "account"));
    return n;
}

// The item a note belongs to: a lesson's notes are the class's.
int itemOf(const QJsonObject &n)
{
    // The table is asked first: 3101 is an item and stays 3101, whereas 500102 is not and becomes
    // 5001. Dividing without asking would turn 3101 into 31.
    const int product = n.value("product_id").toInt();
    return findItem(product) ? product : product / 100;
}

bool belongsTo(const QJsonObject &n, int id)
{
    // Asking for class 5001 finds its own notes and those of 500101, 500102 and so on; asking for
    // 500101 finds that lesson's notes alone.
    const int product = n.value("product_id").toInt();
    return product == id || product / 100 == id;
}

// One page of a notes list ("/page:N/limit:M.json"), or the course pages' list of the notes
// above a known id ("maxid").
Reply listNotes(const Request &req)
{
    const QStringList ids = Sample::pathNumbers(req.path);
    const int id = ids.value(0).toInt();
    const QString type = req.param("type");
    const bool paged = req.path.contains(QLatin1String("/page:"));
    // Without a page part nothing is captured and both numbers fall back to 1, which does no harm
    // as the unpaged answer returns before they are used. A limit of 0 becomes 1, one of 500
    // becomes 100.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("/page:(\\d+)/limit:(\\d+)")).match(req.path);
    const int page = qMax(1, m.captured(1).toInt());
    const int limit = qBound(1, m.captured(2).toInt(), 100);
    // A missing "maxid" reads as 0, so every note with a positive id is above it.
    const qint64 maxId = req.param("maxid").toLongLong();
    NoteStore &s = store();
    QMutexLocker lock(&s.mutex);
    QJsonArray matching;
    // value() gives an unknown user an empty list without adding an entry to the store, as the []
    // operator would.
    for (const QJsonObject &n : s.notes.value(req.param("uid"))) {
        if (!belongsTo(n, id) || (!type.isEmpty() && n.value("n_type").toString() != type))
            continue;
        if (!paged && n.value("id").toVariant().toLongLong() <= maxId)
            continue;
        matching.append(served(req, n));
    }
    if (!paged)
        return Sample::ok(matching);
    QJsonArray data;
    // With 7 matches and a limit of 3, page 2 takes the indexes 3 to 5 and the page count is (7 +
    // 2) / 3 = 3. A page past the end has empty data.
    for (int i = (page - 1) * limit; i < matching.size() && i < page * limit; ++i)
        data.append(matching.at(i));
    return Sample::page(data, page, (matching.size() + limit - 1) / limit);
}

QString now()
{
    // Local time, in the layout of the sample records. Its fields run from year to second with
    // fixed widths, so comparing two such texts compares the times, which itemsWithNotes() needs.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

Reply saveNote(const Request &req)
{
    const QStringList ids = Sample::pathNumbers(req.path);
    const QString uid = req.param("uid");
    // Checked before the store is touched, so that no list is created for a user who is not logged
    // in.
    if (uid.isEmpty() || uid == QLatin1String("0"))
        return json({{"statusText", "ERROR"}, {"message", QStringLiteral("请先登录")}});
    NoteStore &s = store();
    QMutexLocker lock(&s.mutex);
    QList<QJsonObject> &mine = s.notes[uid];
    // The second number of the path is the note's id; without it the request adds a note.
    if (ids.size() > 1) {   // a change of an existing note
        for (QJsonObject &n : mine) {
            if (n.value("id").toVariant().toLongLong() != ids.at(1).toLongLong())
                continue;
            const QJsonObject before = n;
            // The description is replaced even by an empty one, while an empty play time leaves
            // the old one. Title, type and media address are not changed here.
            n.insert("description", req.param("description"));
            if (!req.param("play_time").isEmpty())
                n.insert("play_time", req.param("play_time"));
            // The time of change is taken from "modified", else from "created", else from the
            // clock.
            const QString modified = req.param("modified").isEmpty() ? req.param("created") : req.param("modified");
            n.insert("modified", modified.isEmpty() ? now() : modified);
            if (!keep(s)) {
                // Puts the old record back, so that later lists do not show a change that was
                // reported as not kept.
                n = before;
                return Sample::notKept();
            }
            return json({{"statusText", "OK"}, {"id", n.value("id")}});
        }
        return json({{"statusText", "ERROR"}, {"message", QStringLiteral("笔记不存在")}});
    }
    // The id is fetched before anything is added, so a failure here leaves nothing to undo.
    const qint64 id = SampleState::nextId(QStringLiteral("note"), 9001);
    if (id <= 0)
        return Sample::notKept();
    const QString created = req.param("created").isEmpty() ? now() : req.param("created");
    const QString type = req.param("type").isEmpty() ? QStringLiteral("1") : req.param("type");
    // A note on an item gets the item's title. A lesson is not in the table, so its note is titled
    // with the first 12 characters of the description.
    QString title;
    if (const Item *item = findItem(ids.value(0).toInt()))
        title = item->title;
    // Appending keeps the list in the order of adding. A new note has no picture, and its time of
    // change equals its time of creation.
    mine.append(Sample::portable(note(id, uid, ids.value(0).toInt(), type,
                                      title.isEmpty() ? req.param("description").left(12) : title,
                                      req.param("description"), req.param("play_time"), req.param("url"), QString(),
                                      created, created),
                                 req));
    if (!keep(s)) {
        // The new note is still the last one, because the mutex has been held since it was
        // appended.
        mine.removeLast();
        return Sample::notKept();
    }
    return json({{"statusText", "OK"}, {"id", id}});
}

Reply deleteNote(const Request &req)
{
    // The user and the note's id decide what is deleted; the item number in the path is not
    // compared.
    const qint64 id = Sample::pathNumbers(req.path).value(1).toLongLong();
    NoteStore &s = store();
    QMutexLocker lock(&s.mutex);
    QList<QJsonObject> &mine = s.notes[req.param("uid")];
    for (int i = 0; i < mine.size(); ++i)
        if (mine.at(i).value("id").toVariant().toLongLong() == id) {
            const QJsonObject gone = mine.takeAt(i);
            if (!keep(s)) {
                // Back at its old index, so the order of the list survives a failed write.
                mine.insert(i, gone);
                return Sample::notKept();
            }
            return json({{"statusText", "OK"}});
        }
    return json({{"statusText", "ERROR"}, {"message", QStringLiteral("笔记不存在")}});
}

// The items with notes of one kind, newest note first, optionally those whose title holds
// "name"; market items are objects, cloud classes one-element lists.
Reply itemsWithNotes(const Request &req, bool market)
{
    const QString name = req.param("name");
    const int page = qMax(1, req.param("page").toInt());
    // A missing, zero or negative limit means 10; larger ones are cut to 100.
    const int limit = qBound(1, req.param("limit").toInt() > 0 ? req.param("limit").toInt() : 10, 100);
    QMap<int, QString> newest;   // item -> time of its newest note
    {
        // The inner block frees the mutex before the answer is built; what follows works on the
        // collected times and the fixed item table.
        NoteStore &s = store();
        QMutexLocker lock(&s.mutex);
        for (const QJsonObject &n : s.notes.value(req.param("uid"))) {
            const QString created = n.value("created").toString();
            // A new entry starts as empty text, which any time exceeds. Lesson notes count for
            // their class, so for user 1001 the class gets the time of note 107.
            QString &t = newest[itemOf(n)];
            if (created > t)
                t = created;
        }
    }
    QList<QPair<QString, const Item *>> found;
    for (auto it = newest.constBegin(); it != newest.constEnd(); ++it) {
        // Numbers that lead to no known item are dropped here, as is the other kind of item.
        const Item *item = findItem(it.key());
        if (item && item->market == market && (name.isEmpty() || item->title.contains(name)))
            found.append({it.value(), item});
    }
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QJsonArray data;
    for (int i = (page - 1) * limit; i < found.size() && i < page * limit; ++i) {
        const Item *item = found.at(i).second;
        // add_time is the time of the newest note, the same value the list is sorted by.
        QJsonObject o{{"id", item->id},
                      {"title", item->title},
                      {"face_path", SamplePictures::url(host(req), "market", QStringLiteral("notes-item%1").arg(item->id))},
                      {"add_time", found.at(i).first},
                      {"comeFrom", market ? "market" : "app"}};
        if (market) {
            data.append(o);
        } else {
            o.insert("cat_id", 12);
            o.insert("aid", item->id + 70000);
            o.insert("star", "5");
            o.insert("is_vip", "0");
            o.insert("broadcast_url", QStringLiteral("http://%1/qa/files/sample/clip.mp4").arg(host(req)));
            // The list around the object belongs to the answer's form for classes; a market item
            // goes in bare.
            data.append(QJsonArray{o});
        }
    }
    return Sample::page(data, page, (found.size() + limit - 1) / limit);
}

} // namespace

static SampleArea notes(QStringLiteral("notes"), [](LoopbackService &service) {
    // The paged and the plain list cannot be confused: in the plain pattern ".json" must follow
    // the item number directly.
    const QString base = QStringLiteral("/account/users/notes/(app|cloud)/[^/]+/\\d+");
    service.route("GET", base + QStringLiteral("/page:\\d+/limit:\\d+\\.json"), listNotes);
    service.route("GET", base + QStringLiteral("\\.json"), listNotes);
    // The optional number is the note's id, which makes saveNote() change a note instead of adding
    // one.
    service.route("POST", base + QStringLiteral("(/\\d+)?\\.json"), saveNote);
    service.route("DELETE", base + QStringLiteral("/\\d+\\.json"), deleteNote);
    service.route("GET", QStringLiteral("/market/api/application/hasnotesapp\\.json"),
                  [](const Request &req) { return itemsWithNotes(req, true); });
    service.route("GET", QStringLiteral("/market/cloud/video/hasnotesclass\\.json"),
                  [](const Request &req) { return itemsWithNotes(req, false); });
    service.route("GET", QStringLiteral("/account/pictures/note-[a-z]+\\.png"), [](const Request &req) {
        Reply r;
        // Cuts "note-moon.png" to "note-moon", the form in which the sample notes name their
        // pictures.
        r.body = SamplePictures::png(req.path.section('/', -1).section('.', 0, 0));
        r.contentType = "image/png";
        return r;
    });
});
