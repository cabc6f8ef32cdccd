#include "notesrecords.h"

#include <QDateTime>

const QString kNotesTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

bool notesTimeIsLater(const QString &received, const QString &stored)
{
    const QDateTime r = QDateTime::fromString(received, kNotesTimeFormat);
    const QDateTime s = QDateTime::fromString(stored, kNotesTimeFormat);
    if (!r.isValid())
        return false;
    if (!s.isValid())
        return true;
    return s < r;
}

bool notesHasServerId(const QString &notesId)
{
    // Decimal digits without a leading zero that fit the 64-bit column: "00", "x1", "-3" or a
    // number longer than the column holds name no note (and would otherwise be bound as 0).
    if (notesId.isEmpty() || notesId.at(0) == QLatin1Char('0'))
        return false;
    for (const QChar c : notesId) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    notesId.toLongLong(&ok, 10);
    return ok;
}
