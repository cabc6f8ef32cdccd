// The learning report: the subjects of the three school stages, the teaching materials of a
// subject and the grades of a material, and the knowledge-point statistics of a grade (parents
// with children, one grandchild the client does not read). The fourth grade of every material
// has no statistics yet and answers with an error.

#include "sampleregistry.h"

namespace {

using Reply = LoopbackService::Reply;
using Request = LoopbackService::Request;

// Subjects, materials and grades all share this shape, so one route can serve the three levels.
// Ids are sent as strings and the icon is always empty.
QJsonObject category(const QString &id, const QString &name)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("cat_name"), name}, {QStringLiteral("icon"), QString()}};
}

// Stage "3545" gives subjects 41 to 44. An unknown stage gives an empty list, which categories()
// takes as a sign that the key may be a subject or a material.
QJsonArray subjectsOf(const QString &stage)
{
    struct Entry { const char *stage; int id; const char *name; };
    static const Entry entries[] = {
        {"3545", 41, "语文"}, {"3545", 42, "数学"}, {"3545", 43, "英语"}, {"3545", 44, "科学"},
        {"3541", 51, "数学"}, {"3541", 52, "物理"}, {"3541", 53, "英语"},
        {"3544", 61, "数学"}, {"3544", 62, "化学"},
    };
    QJsonArray list;
    for (const Entry &e : entries)
        if (stage == QLatin1String(e.stage))
            list.append(category(QString::number(e.id), QString::fromUtf8(e.name)));
    return list;
}

Reply categories(const Request &req)
{
    // The second piece from the end is the id asked for; the last piece is not read.
    const QString key = req.path.section(QLatin1Char('/'), -2, -2);
    bool number = false;
    const int id = key.toInt(&number);
    QJsonArray list = subjectsOf(key);
    // The size of the id tells the level, since each level adds a digit: subject 41 has materials
    // 411 to 413, and material 411 has grades 4111 to 4114. The stage ids lie outside both ranges.
    // Any other key, a grade included, gets a successful reply with an empty list.
    if (list.isEmpty() && number && id >= 41 && id <= 69) {
        // A subject: its teaching materials.
        list.append(category(QString::number(id * 10 + 1), QStringLiteral("人教版")));
        list.append(category(QString::number(id * 10 + 2), QStringLiteral("北师大版")));
        list.append(category(QString::number(id * 10 + 3), QStringLiteral("苏教版（修订本）")));
    } else if (list.isEmpty() && number && id >= 411 && id <= 699) {
        // A teaching material: its grades.
        const QStringList grades = {QStringLiteral("一年级上册"), QStringLiteral("一年级下册"),
                                    QStringLiteral("二年级上册"), QStringLiteral("二年级下册（暂无统计）")};
        // Counting from 1 makes the fourth grade's id end in 4, which is what statistics() looks
        // for.
        for (int i = 0; i < grades.size(); ++i)
            list.append(category(QString::number(id * 10 + i + 1), grades.at(i)));
    }
    return Sample::ok(list);
}

QJsonObject point(const QString &id, const QString &name, double ratio, bool parent)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("tstatis"), ratio},
            {QStringLiteral("isparent"), parent}};
}

Reply statistics(const Request &req)
{
    const QString grade = req.path.section(QLatin1Char('/'), 4, 4);
    // The failure is told in the body's "status", and the test is on the last digit alone, so 4114
    // and 4124 both fail.
    if (grade.endsWith(QLatin1Char('4')))
        return Reply::json(R"({"status":500,"statusText":"error","data":[]})");
    // Varies the figures between grades yet gives the same ones on each request: 4111 has seed 2,
    // 4112 has seed 3.
    const int seed = grade.toInt() % 7;
    const QStringList chapters = {QStringLiteral("数与代数"), QStringLiteral("图形与几何"),
                                  QStringLiteral("统计与概率"), QStringLiteral("综合与实践")};
    const QStringList topics = {QStringLiteral("20以内的加法"), QStringLiteral("退位减法"),
                                QStringLiteral("认识钟表：整时与半时"), QStringLiteral("长方形和正方形的认识"),
                                QStringLiteral("位置与方向"), QStringLiteral("分类与整理"),
                                QStringLiteral("用数学解决生活中的问题，并说一说你是怎样想的"),
                                QStringLiteral("找规律")};
    QJsonArray data;
    int topic = 0;
    for (int c = 0; c < chapters.size(); ++c) {
        QJsonObject parent = point(grade + QString::number(c), chapters.at(c), 0, true);
        QJsonArray children;
        // Chapters take two or three topics, and the topic counter runs on across chapters so none
        // is repeated. Seed 2 gives 2, 3, 2 and then the one topic left; seed 3 gives 3, 2, 3 and
        // leaves the last chapter empty.
        for (int k = 0; k < 2 + (c + seed) % 2 && topic < topics.size(); ++k, ++topic) {
            // The remainder runs from 0 to 100, so the ratio stays within 0 and 1. With seed 2,
            // topic 0 gives 0.26 and topic 2 gives 1.
            const double ratio = ((topic * 37 + seed * 13) % 101) / 100.0;
            QJsonObject child = point(grade + QString::number(c) + QString::number(k), topics.at(topic), ratio, false);
            if (k == 0 && c == 0)
                child.insert(QStringLiteral("children"),
                             QJsonArray{point(QStringLiteral("9999"), QStringLiteral("（更细的知识点）"), 1, false)});
            children.append(child);
        }
        // The children go in once the list is full, because the parent stores a copy and would
        // miss later additions.
        parent.insert(QStringLiteral("children"), children);
        data.append(parent);
    }
    return Sample::ok(data);
}

} // namespace

static SampleArea report(QStringLiteral("report"), [](LoopbackService &service) {
    service.route("GET", QStringLiteral("/exam/examcategory/[^/]+/[^/]+\\.json"), categories);
    // The first and third pieces may be empty, but the slashes must be there, since the grade is
    // found by its position.
    service.route("GET", QStringLiteral("/exam/plan/categorystatistics/[^/]*/[^/]+/[^/]*/2\\.json"), statistics);
});
