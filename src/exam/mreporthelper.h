#pragma once
// The learning report's data: the choosable categories below a key, the knowledge-point
// statistics of one grade for the signed-in pupil, and the one-line summary of every grade
// queried while the owning page lives. Owned by its page through Qt parenthood.

#include "reportstatobj.h"
#include "reporttypeobj.h"

#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

namespace TarvelTools {
class MNetworkTool;
}

class MReportHelper : public QObject
{
    Q_OBJECT
public:
    // The documented wait of both requests, before MTimeouts caps it.
    static const int kRequestTimeoutMs = 15000;

    explicit MReportHelper(QObject *parent = nullptr);

    // Appends the categories below key, in reply order. True when the reply says "OK".
    bool getTypeList(const QString &key, QList<ReportTypeObj> &list);
    // Appends the statistics of a grade: each top-level point followed by its children
    // (deeper levels are not read). True when the reply says "OK".
    bool getReportResult(const QString &gradeId, QList<ReportStatObj> &list);

    // Ends the request that is waiting (the pages call it when they close); it returns false.
    void abort();
    bool isWaiting() const { return m_waiting > 0; }

    // The tool of the request in progress (or of the next one).
    TarvelTools::MNetworkTool *tool() const { return m_tool; }

    QString m_language;
    // Grade id -> "subject@material@grade@NN%", ordered by key as text.
    QMap<QString, QString> m_summaryRows;

private:
    QByteArray fetch(const QString &url, bool &alive);
    // The "data" of a reply whose "statusText" is "OK"; false for any other reply.
    bool fetchData(const QString &url, QJsonArray &data);

    TarvelTools::MNetworkTool *m_tool;
    int m_waiting = 0;
};
