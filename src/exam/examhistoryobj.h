#pragma once
// One row of the pupil's exam history, filled from the service's keys of the same names.

#include <QString>
#include <QVariantMap>

struct ExamHistoryObj {
    QString id;
    QString cname;                  // source
    QString title;                  // the test's title
    QString testlog_creation_time;  // when it was taken
    QString wrong_count;            // kept, not shown
    QString testlog_score;

    static ExamHistoryObj fromMap(const QVariantMap &map)
    {
        auto text = [&map](const char *key) { return map.value(QLatin1String(key)).toString(); };
        return {text("id"), text("cname"), text("title"), text("testlog_creation_time"), text("wrong_count"),
                text("testlog_score")};
    }
};
