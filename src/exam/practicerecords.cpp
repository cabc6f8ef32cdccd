/*
 * Turns parsed service replies into the plain records of online practice, copying each field by
 * its key as text, so numbers such as counts and prices stay strings. A plan is filled in two
 * passes: fromListMap makes it from a list entry, and takeExamKey later adds the exam fields to
 * that same object.
 */
#include "practicerecords.h"

#include "mservicereply.h"

namespace {
QString text(const QVariantMap &map, const char *key)
{
    return MServiceReply::text(map, QString::fromLatin1(key));
}
} // namespace

PlanObj PlanObj::fromListMap(const QVariantMap &map)
{
    PlanObj p;
    p.id = text(map, "id");
    p.dis_position = text(map, "dis_position");
    p.title = text(map, "title");
    p.face_path = text(map, "face_path");
    p.plan_explain = text(map, "plan_explain");
    p.groups = text(map, "groups");
    return p;
}

// Updates the plan in place, so fields it doesn't name, such as homework_key, face_path and
// plan_explain, keep their values. groups is written here as well as in fromListMap, so the later
// reply's value replaces the list's.
void PlanObj::takeExamKey(const QVariantMap &map)
{
    cid = text(map, "cid");
    is_test = text(map, "is_test");
    groups = text(map, "groups");
    count = text(map, "count");
    sumscore = text(map, "sumscore");
    sumtime = text(map, "sumtime");
    exam_key = text(map, "exam_key");
}

WrongQsObj WrongQsObj::fromMap(const QVariantMap &map)
{
    WrongQsObj w;
    w.id = text(map, "id");
    w.cname = text(map, "cname");
    w.title = text(map, "title");
    w.testlog_creation_time = text(map, "testlog_creation_time");
    w.wrong_count = text(map, "wrong_count");
    return w;
}

PriceObj PriceObj::fromMap(const QVariantMap &map)
{
    PriceObj p;
    p.id = text(map, "id");
    p.time_quantum_name = text(map, "time_quantum_name");
    p.time_quantum = text(map, "time_quantum");
    p.subscribe_price = text(map, "subscribe_price");
    p.unit = text(map, "unit");
    p.currency = text(map, "currency");
    p.introduction = text(map, "introduction");
    p.add_time = text(map, "add_time");
    return p;
}
