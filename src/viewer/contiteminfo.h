#pragma once
// One item of cloud content as the reader window reads it from its JSON: forty texts, in the
// order of the service's keys. A value type; a fresh record holds forty empty texts.

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <array>

class ContItemInfo
{
public:
    enum Field {
        Id, Title, IcatIdd, Excerpt, FacePath, VisitCount, Author, Actor, ToStarUrl, BroadcastUrl,
        AddTime, IsShow, Pid, PosId, IsHasLowerLevel, LanId, PlayTime, Sex, TextContent, ComeFrom,
        Img, CatIds, LandIds, IsRecommend, InfoPath, Dcount, Size, Uid, Version, Score,
        Ismpk, AppPath, SystemSupport, CaijiId, TempBak, TempPid, Price, CatName, DetailLink, ImgI,
        FieldCount
    };

    QString value(Field field) const { return m_fields[field]; }
    void setValue(Field field, const QString &text)
    {
        m_fields[field] = text;
        if (field == AddTime)
            m_then = QDateTime();
    }

    QString id() const { return m_fields[Id]; }
    QString title() const { return m_fields[Title]; }
    // The add time; one set as a moment read against a clock is written in the current
    // language each time, with the same number.
    QString addTime() const;
    void setRelativeTime(const QDateTime &then, const QDateTime &now);
    QString textContent() const { return m_fields[TextContent]; }
    QString comeFrom() const { return m_fields[ComeFrom]; }
    QString catName() const { return m_fields[CatName]; }
    QString imgI() const { return m_fields[ImgI]; }

    // The service's key of a field ("id", "title", ..., "img_i").
    static QString key(Field field);
    // The fields id to cat_name read from a service object; detail_link and img_i stay empty.
    static ContItemInfo fromMap(const QVariantMap &object);

private:
    std::array<QString, FieldCount> m_fields;
    QDateTime m_then;   // null: the add time is the field's text
    QDateTime m_now;
};
