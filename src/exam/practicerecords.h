#pragma once
// The records of online practice: a practice plan, a row of the wrong-question page and the
// subscription price of a plan package, each filled from a parsed service reply. Plain
// values, copied freely. The coin balance is the market's BalanceObj, the plan comments
// the market's CommentObj.

#include "balanceobj.h"
#include "seriesrecords.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// A practice plan of a plan package (or a course's homework plan).
struct PlanObj {
    QString id;
    QString dis_position;
    QString title;
    QString face_path;
    QString plan_explain;
    QString groups;
    QString cid;
    QString is_test;
    QString count;
    QString sumscore;
    QString sumtime;
    QString exam_key;       // "redirect:subscribe..." while the package must be bought first
    QString homework_key;   // given by the course window for homework plans

    // The fields of a plan list entry (id to groups); the others stay empty.
    static PlanObj fromListMap(const QVariantMap &map);
    // Writes the exam fields of a plan key reply into this plan; id and title stay.
    void takeExamKey(const QVariantMap &map);
};

// One row of the wrong-question page: an exam with the questions the pupil got wrong.
struct WrongQsObj {
    QString id;                      // the row id: the re-exam loads its questions with it
    QString cname;
    QString title;
    QString testlog_creation_time;
    QString wrong_count;

    static WrongQsObj fromMap(const QVariantMap &map);
};

// The subscription price of a plan package.
struct PriceObj {
    QString id;                      // empty until the price has been fetched
    QString time_quantum_name;
    QString time_quantum;
    QString subscribe_price;         // coins, compared with the balance's money
    QString unit;
    QString currency;
    QString introduction;
    QString add_time;

    static PriceObj fromMap(const QVariantMap &map);
};

using PlanList = QList<PlanObj>;
