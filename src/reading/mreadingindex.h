#pragma once
// The reading cache's index "cloudReader.ini" in the user folder: per channel the cached list
// files in the order they were added ("readCache<channel>") and the newest article id of the
// first batch ("since<channel>"), and per list file the pictures its entries brought in (the
// file's full path is the key). Each call opens the file, reads or writes and closes it.

#include <QString>
#include <QStringList>

class MReadingIndex
{
public:
    // userFolder ends in "/".
    explicit MReadingIndex(const QString &userFolder);

    QString filePath() const { return m_path; }

    // "0" when missing or empty.
    QString since(const QString &channelId) const;
    void setSince(const QString &channelId, int id);

    QStringList cachedLists(const QString &channelId) const;
    void setCachedLists(const QString &channelId, const QStringList &paths);

    QStringList pictures(const QString &listPath) const;
    void setPictures(const QString &listPath, const QStringList &pictures);

private:
    QString m_path;
};
