/*
 * Turns the JSON bytes of a reply into variants or Qt JSON objects, and reads success, payload and
 * paging from either. Both forms start from the same parsing step, and the JSON readers convert
 * single values by the same rules as the maps, so a member reads alike in both. Bad input raises
 * no error: it becomes an empty or invalid result, which reads as "", 0 or false.
 */
#include "mservicereply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>

namespace {

// Declared ahead because toMap() and toList() call it for nested values while it calls them.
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

// A value that is not a list or an object, as the maps hold it (invalid for lists and objects).
QVariant scalar(const QJsonValue &value)
{
    switch (value.type()) {
    // Stopping here keeps the read of one member from converting the whole subtree below it.
    case QJsonValue::Array:
    case QJsonValue::Object:
        return QVariant();
    default:
        return toVariant(value);
    }
}

QVariant toVariant(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        // Whole numbers stay integers so that they read back as "12", never "1.2e+01".
        const double d = value.toDouble();
        // The limit is 2 to the power 53, below which a double holds each whole number exactly. So
        // 12.0 becomes 12, 2.5 stays a double, and 1e300 fails the size test, which keeps the cast
        // within the range of qint64.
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

// The body as a document; null when it is empty or does not parse.
QJsonDocument parseDocument(const QByteArray &body)
{
    QByteArray bytes = body;
    // These three bytes are the UTF-8 byte order mark, not JSON text. A body of just the mark and
    // white space counts as empty below.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (bytes.trimmed().isEmpty())
        return QJsonDocument();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // One syntax error, such as a list cut off in transit, discards the whole body, so readers
    // never see half a reply.
    if (error.error != QJsonParseError::NoError)
        return QJsonDocument();
    return doc;
}

} // namespace

QVariant MServiceReply::parse(const QByteArray &body)
{
    const QJsonDocument doc = parseDocument(body);
    if (doc.isObject())
        return toMap(doc.object());
    if (doc.isArray())
        return toList(doc.array());
    return QVariant();
}

// A bare list or a broken body gives an empty map, for which isSuccess() is false under each of
// its rules.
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
        // toInt() also accepts the text "200".
        return reply.value(QStringLiteral("status")).toInt() == 200;
    case StatusText:
        return reply.value(QStringLiteral("statusText")).toString() == QLatin1String("OK");
    case SuccessFlag:
        // QVariant::toBool() reads text too: "false", "0" and "" are false, other text is true.
        return reply.value(QStringLiteral("success")).toBool();
    }
    return false;
}

QVariantList MServiceReply::dataList(const QVariantMap &reply)
{
    // A missing "data" and an empty list look the same to the caller; isSuccess() is what tells a
    // failed reply from one without rows.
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
    // Without "paging", toMap() gives an empty map and the chain ends in 0.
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

QJsonObject MServiceReply::parseObject(const QByteArray &body)
{
    return parseDocument(body).object();
}

QJsonArray MServiceReply::parseArray(const QByteArray &body)
{
    return parseDocument(body).array();
}

bool MServiceReply::isSuccess(const QJsonObject &reply, SuccessRule rule)
{
    switch (rule) {
    case StatusCode:
        return number(reply, QLatin1String("status")) == 200;
    case StatusText:
        return text(reply, QLatin1String("statusText")) == QLatin1String("OK");
    case SuccessFlag:
        // Goes through a variant because QJsonValue::toBool() accepts only a JSON boolean and
        // would read 1 or "true" as false, unlike the map version.
        return scalar(reply.value(QLatin1String("success"))).toBool();
    }
    return false;
}

QJsonArray MServiceReply::dataList(const QJsonObject &reply)
{
    return reply.value(QLatin1String("data")).toArray();
}

int MServiceReply::currentPage(const QJsonObject &reply)
{
    return number(reply.value(QLatin1String("paging")).toObject(), QLatin1String("current"));
}

int MServiceReply::pageCount(const QJsonObject &reply)
{
    return number(reply.value(QLatin1String("paging")).toObject(), QLatin1String("pageCount"));
}

QString MServiceReply::text(const QJsonObject &object, QLatin1String key)
{
    return text(object.value(key));
}

QString MServiceReply::text(const QJsonValue &value)
{
    // Strings are by far the most common member: no detour through a variant.
    if (value.isString())
        return value.toString();
    // QJsonValue::toString() would give "" for 12 or true; the variant gives "12" and "true".
    return scalar(value).toString();
}

int MServiceReply::number(const QJsonObject &object, QLatin1String key)
{
    // QJsonValue::toInt() would give 0 for the text "200"; the variant converts it.
    return scalar(object.value(key)).toInt();
}

bool MServiceReply::nestedObject(const QJsonValue &element, QJsonObject &object)
{
    // Cleared first, so an object reused across rows never keeps the members of the previous one.
    object = QJsonObject();
    const QJsonArray inner = element.toArray();
    if (inner.isEmpty())
        return false;
    // Only the first item is read: [{"id":7}] gives {"id":7}. A first item that is not an object
    // still returns true, with object empty.
    object = inner.first().toObject();
    return true;
}
