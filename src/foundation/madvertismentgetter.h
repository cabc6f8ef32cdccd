#pragma once
// Fetches the market service's advertisement list and hands back the file names of its
// pictures. Callers create one for a single list request and delete it afterwards.

#include <QObject>
#include <QString>
#include <QStringList>

class MDownloader;

class MAdvertismentGetter : public QObject
{
    Q_OBJECT
public:
    // Dismissing the platform's progress dialog aborts a running request.
    explicit MAdvertismentGetter(QObject *parent = nullptr);

    // The "fileName" of every entry's "type_data", in list order; empty on any failure.
    QStringList getAdvertisments(const QString &url, int timeout);

signals:
    // Emitting it aborts a running request.
    void timeout();

private:
    MDownloader *m_downloader;
};
