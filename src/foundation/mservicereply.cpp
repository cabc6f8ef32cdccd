#include "mservicereply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>

namespace {

QVariant toVariant(const QJsonValue &value);

QVariantMap toMap(const QJsonObject &object)
{
    QVariantMap map;
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), toVariant(it.value()));
    return map;
}

QVariantList toList(const QJsonArray &array)
{
    QVariantList list;
    list.reserve(array.size());
    for (const QJsonValue &v : array)
        list.append(toVariant(v));
    return list;
}

QVariant toVariant(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        // Whole numbers stay integers so that they read back as "12", never "1.2e+01".
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9007199254740992.0)
            return qint64(d);
        return d;
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array:
        return toList(value.toArray());
    case QJsonValue::Object:
        return toMap(value.toObject());
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QVariant();
}

} // namespace

QVariant MServiceReply::parse(const QByteArray &body)
{
    QByteArray bytes = body;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (bytes.trimmed().isEmpty())
        return QVariant();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return QVariant();
    if (doc.isObject())
        return toMap(doc.object());
    if (doc.isArray())
        return toList(doc.array());
    return QVariant();
}

QVariantMap MServiceReply::parseMap(const QByteArray &body)
{
    const QVariant v = parse(body);
    return v.type() == QVariant::Map ? v.toMap() : QVariantMap();
}

QVariantList MServiceReply::parseList(const QByteArray &body)
{
    const QVariant v = parse(body);
    return v.type() == QVariant::List ? v.toList() : QVariantList();
}

bool MServiceReply::isSuccess(const QVariantMap &reply, SuccessRule rule)
{
    switch (rule) {
    case StatusCode:
        return reply.value(QStringLiteral("status")).toInt() == 200;
    case StatusText:
        return reply.value(QStringLiteral("statusText")).toString() == QLatin1String("OK");
    case SuccessFlag:
        return reply.value(QStringLiteral("success")).toBool();
    }
    return false;
}

QVariantList MServiceReply::dataList(const QVariantMap &reply)
{
    const QVariant v = reply.value(QStringLiteral("data"));
    return v.type() == QVariant::List ? v.toList() : QVariantList();
}

QVariantMap MServiceReply::dataMap(const QVariantMap &reply)
{
    const QVariant v = reply.value(QStringLiteral("data"));
    return v.type() == QVariant::Map ? v.toMap() : QVariantMap();
}

int MServiceReply::currentPage(const QVariantMap &reply)
{
    return reply.value(QStringLiteral("paging")).toMap().value(QStringLiteral("current")).toInt();
}

int MServiceReply::pageCount(const QVariantMap &reply)
{
    return reply.value(QStringLiteral("paging")).toMap().value(QStringLiteral("pageCount")).toInt();
}

QString MServiceReply::text(const QVariantMap &map, const QString &key)
{
    const QVariant v = map.value(key);
    if (v.type() == QVariant::Map || v.type() == QVariant::List)
        return QString();
    return v.toString();
}
