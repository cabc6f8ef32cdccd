/*
 * Holds one article's data and turns moments into short relative texts. Both setTime and
 * relativeTime read a file-wide clock that setClock can pin. setTime stores that reading next to
 * the moment so getTime can format the same pair again, while relativeTime reads the clock on
 * every call.
 */
#include "contarticledata.h"

#include "urltofilename.h"

namespace {
QDateTime s_clock;
}

QString contRelativeTime(const QDateTime &then, const QDateTime &now)
{
    const QDate thenDate = then.date();
    const QDate nowDate = now.date();
    if (thenDate == nowDate) {
        // Clock fields are compared, not elapsed time: 10:59 seen at 11:01 gives 11 - 10 and reads
        // "1Hours ago".
        if (then.time().hour() == now.time().hour())
            return QString::number(now.time().minute() - then.time().minute())
                + ContArticleData::tr("Minutes ago");
        return QString::number(now.time().hour() - then.time().hour())
            + ContArticleData::tr("Hours ago");
    }
    // A day count only makes sense inside one month of one year.
    if (thenDate.month() != nowDate.month() || thenDate.year() != nowDate.year())
        return thenDate.toString(QStringLiteral("yyyy-MM-dd"));
    // The 3rd seen on the 6th gives 3 and reads as days; on the 7th it gives 4 and the date is
    // written. A negative count, for a later day, also ends as a date.
    const int days = nowDate.day() - thenDate.day();
    if (days >= 0 && days <= 3)
        return QString::number(days) + ContArticleData::tr("Days ago");
    return thenDate.toString(QStringLiteral("yy-MM-dd"));
}

void ContArticleData::setClock(const QDateTime &now)
{
    s_clock = now;
}

QDateTime ContArticleData::now()
{
    return s_clock.isValid() ? s_clock : QDateTime::currentDateTime();
}

QString ContArticleData::relativeTime(qint64 seconds)
{
    return contRelativeTime(QDateTime::fromSecsSinceEpoch(seconds), now());
}

void ContArticleData::setTime(int seconds)
{
    m_then = QDateTime::fromSecsSinceEpoch(seconds);
    m_now = now();
}

QString ContArticleData::getTime() const
{
    return m_then.isValid() ? contRelativeTime(m_then, m_now) : QString();
}

QString ContArticleData::getPicturePath(const QString &url) const
{
    const QString name = urlLastFileName(url);
    if (name.isEmpty())
        return QString();
    return m_pictureDir + QLatin1Char('/') + name;
}

void ContArticleData::reset()
{
    m_index = -1;
    m_then = QDateTime();
    m_now = QDateTime();
    m_title.clear();
    m_author.clear();
    m_source.clear();
    m_text.clear();
    m_pictureDir.clear();
    m_paragraphs.clear();
    m_pictureUrls.clear();
}
