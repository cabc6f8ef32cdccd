#pragma once
// Keeps the recommended applications of each shelf channel up to date: compares each
// channel's list version on the market service with the stored one and, for a new or changed
// channel, replaces its rows in recommendappinfo and fetches their pictures.

#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QThread>

// The two market service requests of one refresh.
class MRecommendApp : public QObject
{
    Q_OBJECT
public:
    explicit MRecommendApp(QObject *parent = nullptr);

    // Channel id -> version ("update_time") of every reserved category; empty on failure.
    QMap<int, QString> categoryVersions(const QString &language);
    // Entries "<id>?@?<title>?@?<local picture path>" of a channel; pictures not on disk yet
    // are downloaded.
    QStringList applications(int channel, const QString &language);

    // "<working directory>/<id>_<last piece of the picture URL>", both cleaned of
    // \ / : * ? " < > |; empty when either part leaves nothing usable.
    static QString picturePath(const QString &id, const QString &faceUrl);
};

class MRecommendAppThread : public QThread
{
    Q_OBJECT
public:
    explicit MRecommendAppThread(QObject *parent = nullptr);
    ~MRecommendAppThread() override;

    // Set before start(); nothing is refreshed while the list is empty.
    void setChannelList(const QList<int> &channels) { m_channels = channels; }
    QList<int> channelList() const { return m_channels; }
    void setLanguage(const QString &language) { m_language = language; }
    QString language() const { return m_language; }

protected:
    void run() override;

private:
    QString m_language = QStringLiteral("en");
    QList<int> m_channels;
};
