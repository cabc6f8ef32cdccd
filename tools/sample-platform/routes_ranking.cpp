// The online test's monthly ranking, wrong questions and exam history: twenty pupils with
// portraits drawn here and the asking pupil's own rank below them, 45 wrong-question entries
// (three pages of 20) whose questions are the exam area's wrong-question routes, a course's
// own wrong questions, and 25 past tests.

#include "sampleregistry.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

using Reply = LoopbackService::Reply;
using Request = LoopbackService::Request;

// Together with the page size in the address this count decides the number of pages, and as the
// least common multiple of the five sources and nine topics it is also the longest run before a
// source and topic pair repeats.
const int kWrongEntries = 45;
const int kCourseEntries = 7;
const int kHistoryRows = 25;

// Splits without empty pieces, so the leading slash takes no index: "exam" is 0, the route's name
// 1 and its first variable segment 2. The handlers' fixed indices rest on this.
QStringList parts(const QString &path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Cuts at the first dot, so "2.json" and a bare "2" both give 2. Text that is no int gives 0,
// which pageReply() answers with an empty page.
int number(const QString &part)
{
    return part.section(QLatin1Char('.'), 0, 0).toInt();
}

// Cuts one page out of a complete list; pages count from 1. A page past the end has no rows but is
// still echoed as nowPage, and an empty list reports one page.
Reply pageReply(const QJsonArray &all, int size, int page)
{
    // The clamp comes before the division, so a size of 0 in the address cannot divide by zero.
    size = qBound(1, size, 200);
    // Rounds up: 45 entries at size 20 give (45 + 19) / 20 = 3.
    const int total = (all.size() + size - 1) / size;
    QJsonArray rows;
    // Page 3 at size 20 runs from 40 to 44, as the list ends before 60. The test for page >= 1
    // keeps a page of 0 from starting at a negative index.
    for (int i = (page - 1) * size; page >= 1 && i < qMin(all.size(), page * size); ++i)
        rows.append(all.at(i));
    return Sample::ok(QJsonObject{{"totalPage", qMax(1, total)}, {"nowPage", page}, {"data", rows}});
}

// The list is built on the first call, so it does not depend on the order in which static objects
// are initialised. Callers index it modulo its size, so it may grow but must not become empty.
const QStringList &sources()
{
    static const QStringList list = {QStringLiteral("口算天天练"), QStringLiteral("应用题闯关"),
                                     QStringLiteral("期中模拟测试"), QStringLiteral("英语单词过关"),
                                     QStringLiteral("奥数精选题库")};
    return list;
}

const QStringList &topics()
{
    static const QStringList list = {
        QStringLiteral("两位数加减法"), QStringLiteral("乘法口诀"), QStringLiteral("认识时间"),
        QStringLiteral("长方形的周长"), QStringLiteral("分数的初步认识"), QStringLiteral("单词拼写：动物"),
        QStringLiteral("鸡兔同笼"), QStringLiteral("找规律填数"), QStringLiteral("人民币的换算")};
    return list;
}

QJsonArray wrongEntries()
{
    QJsonArray all;
    for (int n = 1; n <= kWrongEntries; ++n) {
        // Each value follows from n alone, so separate page requests see the same list. The day
        // stays within 1 to 28, valid in every month, but does not rise steadily: entry 27 is
        // dated the 28th and entry 28 the 1st.
        all.append(QJsonObject{{"id", QString::number(9000 + n)},
                               {"cname", sources().at(n % sources().size())},
                               {"title", QStringLiteral("第%1题 %2").arg(n).arg(topics().at(n % topics().size()))},
                               {"testlog_creation_time", QStringLiteral("2026-11-%1 09:30:00").arg(1 + n % 28, 2, 10, QLatin1Char('0'))},
                               {"wrong_count", QString::number(1 + n % 4)}});
    }
    return all;
}

Reply wrongs(const Request &req)
{
    // /exam/wrongs/<uid>/<lang>/<subject>/<size>/<page>.json
    const QStringList p = parts(req.path);
    return pageReply(wrongEntries(), p.value(5).toInt(), number(p.value(6)));
}

// Differs from wrongs() in the trailing course segment, which carries the extension here, so the
// page at index 6 is a bare number.
Reply courseWrongs(const Request &req)
{
    // /exam/wrongs/<uid>/<lang>/0/<size>/<page>/<course>.json
    const QStringList p = parts(req.path);
    const QString course = p.value(7).section(QLatin1Char('.'), 0, 0);
    QJsonArray all;
    for (int n = 1; n <= kCourseEntries; ++n) {
        // The course number prefixes the id, so course 5001 yields 500101 to 500107 and ids of
        // different four-digit courses do not collide.
        all.append(QJsonObject{{"id", QStringLiteral("%1%2").arg(course).arg(n, 2, 10, QLatin1Char('0'))},
                               {"cname", QStringLiteral("课程作业 %1").arg(course)},
                               {"title", QStringLiteral("第%1课 课后练习").arg(n)},
                               {"testlog_creation_time", QStringLiteral("2026-12-%1 16:00:00").arg(n, 2, 10, QLatin1Char('0'))},
                               {"wrong_count", QString::number(1 + n % 3)}});
    }
    return pageReply(all, p.value(5).toInt(), number(p.value(6)));
}

Reply history(const Request &req)
{
    // /exam/questionhistory/<uid>/<lang>/<subject>/<size>/<page>.json
    const QStringList p = parts(req.path);
    QJsonArray all;
    for (int n = 1; n <= kHistoryRows; ++n) {
        // Row 1 becomes 2026-10-02 18:01:00 with a score of 67. Months run from 9 to 12 and scores
        // stay within 60 to 100, since the remainder by 41 is at most 40.
        all.append(QJsonObject{{"id", QString::number(7000 + n)},
                               {"cname", sources().at(n % sources().size())},
                               {"title", QStringLiteral("%1 第%2关").arg(topics().at(n % topics().size())).arg(n)},
                               {"testlog_creation_time", QStringLiteral("2026-%1-%2 18:%3:00")
                                                             .arg(9 + n % 4, 2, 10, QLatin1Char('0'))
                                                             .arg(1 + n % 28, 2, 10, QLatin1Char('0'))
                                                             .arg(n, 2, 10, QLatin1Char('0'))},
                               {"wrong_count", QString::number(n % 3)},
                               {"testlog_score", QString::number(60 + (n * 7) % 41)}});
    }
    return pageReply(all, p.value(5).toInt(), number(p.value(6)));
}

// The length sets the number of ranking rows, and position is rank. The null eleventh entry is the
// pupil whom ranking() lists by e-mail address alone, so it must keep its place.
const QStringList &pupilNames()
{
    static const QStringList list = {
        QStringLiteral("王小雨"), QStringLiteral("李子涵"), QStringLiteral("张一诺"), QStringLiteral("刘思远"),
        QStringLiteral("陈可欣"), QStringLiteral("杨浩然"), QStringLiteral("赵雨桐"), QStringLiteral("黄俊熙"),
        QStringLiteral("周梓萱"), QStringLiteral("吴嘉豪"), QString(), QStringLiteral("郑欣怡"),
        QStringLiteral("孙博文"), QStringLiteral("马诗涵"), QStringLiteral("朱宇航"), QStringLiteral("胡语嫣"),
        QStringLiteral("郭子墨"), QStringLiteral("何雨萱"), QStringLiteral("林睿"), QStringLiteral("高乐乐")};
    return list;
}

QString portraitUrl(const Request &req, int n)
{
    return QStringLiteral("http://%1/exam/rankfaces/%2.png").arg(Sample::host(req)).arg(n);
}

Reply ranking(const Request &req)
{
    // /exam/examrank/<uid>/<lang>/<subject>.json
    const QString uid = parts(req.path).value(2);
    QJsonArray data;
    // Sums fall by 23 a rank, from 977 down to 540, so the rows are already in ranking order and
    // the asking pupil's 498 belongs below them.
    for (int n = 1; n <= pupilNames().size(); ++n) {
        // One pupil has only an e-mail address: the list shows that instead of a name.
        data.append(QJsonObject{{"userId", QString::number(2000 + n)},
                                {"zhName", pupilNames().at(n - 1)},
                                {"email", QStringLiteral("pupil%1@example.org").arg(n)},
                                {"sums", QString::number(1000 - n * 23)},
                                {"user_face", portraitUrl(req, n)}});
    }
    // Without a pupil (an empty uid or "0") the rank is still sent, but myscore is left out.
    QJsonObject myRank{{"my_rank", "23"}};
    if (!uid.isEmpty() && uid != QLatin1String("0"))
        myRank.insert("myscore", QJsonObject{{"userId", uid},
                                             {"zhName", QStringLiteral("小明")},
                                             {"email", ""},
                                             {"sums", "498"},
                                             {"user_face", portraitUrl(req, 99)}});
    QJsonObject o{{"status", 200}, {"statusText", "OK"}, {"data", data}, {"myrank", myRank}};
    return Reply::json(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// A round child's face in the palette: skin, hair of one of four cuts, rosy cheeks, a smile.
Reply portrait(const Request &req)
{
    // The look depends only on n modulo 6 and modulo 8, so it repeats every 24 numbers: pupils 1
    // to 20 all differ, while the asking pupil's 99 looks like number 3. The route admits digits
    // only, so n is never negative and the array indices hold.
    const int n = number(parts(req.path).value(2));
    static const QColor backs[] = {QColor("#4cc9f0"), QColor("#ffd166"), QColor("#7bd389"), QColor("#ff8a3d"),
                                   QColor("#7b8cde"), QColor("#ef6f6c")};
    static const QColor hairs[] = {QColor("#3d2b1f"), QColor("#5a3825"), QColor("#1f1f2e"), QColor("#8a5a2b")};
    QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 4));
    p.setBrush(backs[n % 6]);
    // The 4 pixel pen reaches 2 pixels beyond the rectangle, so the inset of 2 lets the white
    // border just touch the image's edge.
    p.drawRoundedRect(QRectF(2, 2, 92, 92), 20, 20);
    p.setPen(Qt::NoPen);
    const QColor hair = hairs[(n / 2) % 4];
    p.setBrush(hair);
    if (n % 2 == 0)
        p.drawEllipse(QRectF(18, 22, 60, 66));   // long hair behind the face
    p.setBrush(QColor("#ffe0c2"));
    p.drawEllipse(QRectF(24, 28, 48, 50));
    p.setBrush(hair);
    // Two curves enclose a crescent over the forehead. It is painted after the face, to cover it,
    // and before the eyes.
    QPainterPath fringe;
    fringe.moveTo(22, 50);
    fringe.cubicTo(20, 18, 76, 18, 74, 50);
    fringe.cubicTo(62, 36, 40, 34, 22, 50);
    p.drawPath(fringe);
    p.setBrush(QColor("#3d405b"));
    p.drawEllipse(QRectF(37, 52, 6, 7));
    p.drawEllipse(QRectF(53, 52, 6, 7));
    p.setBrush(QColor(255, 120, 120, 110));
    p.drawEllipse(QRectF(30, 61, 9, 6));
    p.drawEllipse(QRectF(57, 61, 9, 6));
    p.setPen(QPen(QColor("#c0392b"), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. From 200
    // degrees over 140 more the arc passes the bottom at 270, which makes a smile.
    p.drawArc(QRectF(41, 60, 14, 9), 200 * 16, 140 * 16);
    // Painting ends here, before the image is read for saving.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    Reply reply = Reply::text(bytes);
    reply.contentType = "image/png";
    return reply;
}

// The two wrongs patterns cannot match the same address, because a segment never spans a slash and
// the course form has one more, so their order does not matter.
void install(LoopbackService &service)
{
    service.route("GET", QStringLiteral("/exam/examrank/[^/]+/[^/]+/[^/]+\\.json"), ranking);
    service.route("GET", QStringLiteral("/exam/rankfaces/\\d+\\.png"), portrait);
    service.route("GET", QStringLiteral("/exam/wrongs/[^/]+/[^/]+/[^/]+/\\d+/\\d+\\.json"), wrongs);
    service.route("GET", QStringLiteral("/exam/wrongs/[^/]+/[^/]+/0/\\d+/\\d+/[^/]+\\.json"), courseWrongs);
    service.route("GET", QStringLiteral("/exam/questionhistory/[^/]+/[^/]+/[^/]+/\\d+/\\d+\\.json"), history);
}

// Constructing this object during static initialisation hands over install(); nothing here calls
// it directly.
const SampleArea area(QStringLiteral("ranking"), install);

} // namespace
