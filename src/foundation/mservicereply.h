#pragma once
// How the platform's web service replies are read: the body is parsed as JSON from its UTF-8
// bytes into maps and lists (never run as script), and the envelope tells success ("status"
// 200, "statusText" "OK" or "success" true, fixed per page), the payload ("data") and paging.
// Values keep the forms readers expect: value.toString() gives "12", "2.5", "true" or "false",
// and a missing member reads as an invalid variant ("" as text, 0 as a number).

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class MServiceReply
{
public:
    enum SuccessRule {
        StatusCode,   // "status" is 200
        StatusText,   // "statusText" is exactly "OK"
        SuccessFlag   // "success" is true
    };

    // The whole reply: a map for an object, a list for a bare list, invalid when the body is
    // empty or does not parse.
    static QVariant parse(const QByteArray &body);
    // The reply as an object (empty for a list, an empty body or one that does not parse).
    static QVariantMap parseMap(const QByteArray &body);
    // The reply as a bare list (empty for an object or a body that does not parse).
    static QVariantList parseList(const QByteArray &body);

    static bool isSuccess(const QVariantMap &reply, SuccessRule rule);
    // "data" as a list, and as a map for pages whose payload is one object.
    static QVariantList dataList(const QVariantMap &reply);
    static QVariantMap dataMap(const QVariantMap &reply);
    // "paging"/"current" and "paging"/"pageCount"; 0 when absent.
    static int currentPage(const QVariantMap &reply);
    static int pageCount(const QVariantMap &reply);
    // A member as text: strings as they are, numbers in decimal, booleans "true"/"false",
    // "" when missing or null.
    static QString text(const QVariantMap &map, const QString &key);

    // The same reading straight from the parsed document, for readers that take a few members
    // of many rows: no copy of the page is made, and every value reads exactly as it does
    // from the maps above (numbers "12" and "2.5", booleans "true"/"false", missing "").
    static QJsonObject parseObject(const QByteArray &body);
    static QJsonArray parseArray(const QByteArray &body);
    static bool isSuccess(const QJsonObject &reply, SuccessRule rule);
    static QJsonArray dataList(const QJsonObject &reply);
    static int currentPage(const QJsonObject &reply);
    static int pageCount(const QJsonObject &reply);
    static QString text(const QJsonObject &object, QLatin1String key);
    static QString text(const QJsonValue &value);
    // A member as a number the way the maps give it with toInt(): text "200" is 200, a
    // fraction is rounded, anything else is 0.
    static int number(const QJsonObject &object, QLatin1String key);
    // The object of a page element that is a one-element list holding it. False for an
    // element that is not a list or is empty; object is then left empty.
    static bool nestedObject(const QJsonValue &element, QJsonObject &object);
};
