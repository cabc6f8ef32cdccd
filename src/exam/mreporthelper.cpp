/*
 * Fetches the report's data with calls that wait for the reply, and turns the replies into
 * records. Both list getters build an address and go through fetchData, which gets the bytes from
 * fetch and accepts only a successful reply. While a call waits, another request may start or this
 * object may be destroyed, and fetch checks for both when it gets control back.
 */
#include "mreporthelper.h"

#include "mglobal.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mnetworktool.h"
#include "mserviceconfig.h"
#include "mservicereply.h"
#include "mtimeouts.h"

#include <QJsonArray>
#include <QJsonObject>

MReportHelper::MReportHelper(QObject *parent)
    : QObject(parent)
    , m_language(QStringLiteral("zh"))
    , m_tool(new TarvelTools::MNetworkTool(this))
{
}

void MReportHelper::abort()
{
    // Ending the current tool is enough, because fetch has already ended the one it replaced.
    if (m_waiting > 0)
        m_tool->timeout();
}

// The newest request wins: one still waiting is ended and left to return on its own tool,
// while this one gets a fresh tool (a tool serves one waiting call at a time).
QByteArray MReportHelper::fetch(const QString &url, bool &alive)
{
    // Turns false when this object or the tool was destroyed during the wait; the caller must then
    // return without touching a member.
    alive = true;
    if (m_waiting > 0) {
        m_tool->timeout();
        m_tool = new TarvelTools::MNetworkTool(this);
    }
    // An empty address still ends the older request before it returns.
    if (url.isEmpty())
        return QByteArray();
    TarvelTools::MNetworkTool *tool = m_tool;
    QPointer<MReportHelper> self(this);
    QPointer<TarvelTools::MNetworkTool> guard(tool);
    // A counter and not a flag, because calls nest: a second request begun during the first raises
    // it to 2, and each return takes one off.
    ++m_waiting;
    const QByteArray body = tool->getDataByBlock(url, MTimeouts::effective(kRequestTimeoutMs));
    // Tested before m_waiting is touched, since the member is gone if the object is.
    if (!self || !guard) {
        alive = false;
        return QByteArray();
    }
    --m_waiting;
    // If request B starts while A waits, A finds m_tool changed, releases its own tool and returns
    // nothing, even if bytes had arrived.
    if (tool != m_tool)
        tool->deleteLater();   // overtaken: its reply no longer counts
    return tool == m_tool ? body : QByteArray();
}

bool MReportHelper::fetchData(const QString &url, QJsonArray &data)
{
    bool alive = false;
    const QByteArray body = fetch(url, alive);
    if (!alive)
        return false;
    const QJsonObject reply = MServiceReply::parseObject(body);
    if (!MServiceReply::isSuccess(reply, MServiceReply::StatusText))
        return false;
    // The caller's array is written only on success and stays as it was otherwise.
    data = MServiceReply::dataList(reply);
    return true;
}

bool MReportHelper::getTypeList(const QString &key, QList<ReportTypeObj> &list)
{
    const QString url = MServiceConfig::url(
        MServiceConfig::Exam, QStringLiteral("examcategory/%1/%2.json")
                                  .arg(MNetworkHelper::encodeValue(key), MNetworkHelper::encodeValue(m_language)));
    MLOG_DEBUG() << "--getTypeList==" << url;
    QJsonArray data;
    if (!fetchData(url, data))
        return false;
    list.reserve(list.size() + data.size());
    for (const QJsonValue &value : data) {
        const QJsonObject entry = value.toObject();
        list.append({MServiceReply::text(entry, QLatin1String("id")),
                     MServiceReply::text(entry, QLatin1String("cat_name")),
                     MServiceReply::text(entry, QLatin1String("icon"))});
    }
    return true;
}

namespace {
ReportStatObj statRecord(const QJsonObject &entry)
{
    return {MServiceReply::text(entry, QLatin1String("id")), MServiceReply::text(entry, QLatin1String("name")),
            MServiceReply::text(entry, QLatin1String("isparent")),
            MServiceReply::text(entry, QLatin1String("tstatis"))};
}
} // namespace

bool MReportHelper::getReportResult(const QString &gradeId, QList<ReportStatObj> &list)
{
    const QString uid = g_tarvelUid;
    const QString url = MServiceConfig::url(
        MServiceConfig::Exam,
        QStringLiteral("plan/categorystatistics/%1/%2/%3/%4.json?page=%5&limit=%6")
            .arg(MNetworkHelper::encodeValue(gradeId), MNetworkHelper::encodeValue(m_language),
                 MNetworkHelper::encodeValue(uid), QStringLiteral("2"), QStringLiteral("1"),
                 QStringLiteral("60")));
    MLOG_DEBUG() << "--GET_REPORT_RESULT==" << MNetworkHelper::logSafeUrl(url);
    QJsonArray data;
    if (!fetchData(url, data))
        return false;
    // Parents and children end up in one flat list: a point P with children a and b, followed by
    // Q, gives P, a, b, Q. A point without children adds just itself.
    for (const QJsonValue &value : qAsConst(data)) {
        const QJsonObject entry = value.toObject();
        list.append(statRecord(entry));
        for (const QJsonValue &child : entry.value(QLatin1String("children")).toArray())
            list.append(statRecord(child.toObject()));
    }
    return true;
}
