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
    return !notesId.isEmpty() && notesId != QLatin1String("0");
}
