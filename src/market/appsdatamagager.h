#pragma once
// The data layer of one series detail window: the series description, its items page by
// page, its comments page by page and the posting of a comment, each one blocking exchange
// with the market service (or, for practice plans, the exam service) on the GUI thread; and
// the pictures of the series, fetched by the process-wide picture worker into "InfoView".
// The series detail host creates it and owns it.

#include "seriesrecords.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class DownFile;
class MNetworkHelper;

class AppsDataMagager : public QObject
{
    Q_OBJECT
public:
    // exam: comments go to the exam service instead of the market service.
    AppsDataMagager(const QString &detailLink, int moduleId, bool exam, QObject *parent = nullptr);
    ~AppsDataMagager() override;

    void setAppId(const QString &id);
    QString appId() const { return m_appId; }
    QString getPictureDir() const { return m_pictureDir; }
    QString getLanguage() const { return m_language; }
    // The file under which the picture worker stores the URL ("" for a URL without a name).
    QString getLocalPath(const QString &url) const;
    bool isFileCached(const QString &url, QString &path) const;
    void addDownTask(const QString &url, bool redirect);

    bool getAppsDescription(AppsDesObj &out);
    bool getAppsList(const QString &first, const QString &second, const QString &limit,
                     const QString &page, QList<AppLinkObj> &out);
    // older: page size 10 anchored by "e=" (the smallest id held), else 20 with "s=".
    bool getAppsComment(QList<CommentObj> &out, const QString &page, const QString &anchorId, bool older);
    bool submitComment(const QString &content, const QString &star);

    // Ends the service: every later request fails at once. False while a request still
    // waits (it is aborted; quit_signals() follows when it has returned), true otherwise.
    bool stop();
    bool isBusy() const { return m_busy > 0; }
    bool exitRequested() const { return m_exit; }

    // The addresses the requests use (exact paths and queries, values encoded).
    QString itemsUrl(const QString &first, const QString &second, const QString &limit, const QString &page) const;
    QString commentsUrl(const QString &page, const QString &anchorId, bool older) const;
    QString submitUrl() const;
    // The form body of a comment post: "&uid=..&content=..&star=..&dc=..", values encoded.
    static QByteArray submitBody(const QString &uid, const QString &content, const QString &star, qint64 seconds);
    // Whether the service took a comment: a 2xx reply whose own status says so ("status" 200,
    // "statusText" "OK", where given) and none of whose status members says otherwise.
    static bool commentAccepted(int httpStatus, const QByteArray &body);

public slots:
    void checkExit();

signals:
    // A picture has been stored (every data service alive hears every picture).
    void downFileFinish_signals(const QString &url, const QString &localPath);
    // The service has finished its last request after stop().
    void quit_signals();

private:
    enum Verb { Get, Post };
    // One exchange on its own network client; empty on failure or once the service has gone
    // (alive is then false and no member may be touched).
    QByteArray exchange(Verb verb, const QString &url, const QByteArray &body, bool abortOthers, bool &alive,
                        int *httpStatus = nullptr);
    void abortWaiting();
    // The process-wide picture worker, followed again when it was made anew since.
    DownFile *worker();
    bool finish(bool result);

    QList<QPointer<MNetworkHelper>> m_waiting;
    QPointer<DownFile> m_worker;   // guarded: the worker belongs to the whole process
    QString m_appId;
    QString m_detailLink;
    QString m_language;
    QString m_pictureDir;
    int m_moduleId;
    bool m_exam;
    bool m_exit = false;
    int m_busy = 0;
    QString m_seriesAid;
};
