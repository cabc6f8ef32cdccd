#pragma once
// The course window's one way to the services: the course's description, lessons, homework
// plans, tags and comments, comment posting, the coin balance and subscription, and the
// pupil's notes on the course. Each request is one blocking exchange on the GUI thread.
// Pictures of the course screens go to the process-wide picture worker, stored under the
// data root's "InfoView" folder. The course window creates it as its child; the screens
// below the window reach the same object through getInstance().

#include "courserecords.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class AppsDataMagager;
class MNetworkHelper;

class CourseDataMagager : public QObject
{
    Q_OBJECT
public:
    // exam: comments are read from and posted to the exam service.
    CourseDataMagager(const QString &desUrl, int moduleId, bool exam, QObject *parent);
    ~CourseDataMagager() override;

    // The living service; created with these values when there is none and a parent is
    // given (the course window). Without a parent no service is made and null is returned.
    static CourseDataMagager *getInstance(const QString &desUrl, int moduleId, bool exam, QObject *parent);

    void setAppId(const QString &id);
    QString appId() const { return m_appId; }
    void setDescriptionUrl(const QString &url);
    QString descriptionUrl() const { return m_desUrl; }
    int getCourseId() const;
    int moduleId() const { return m_moduleId; }
    QString getPictureDir() const;
    QString getLocalPath(const QString &url) const;
    bool isFileCached(const QString &url, QString &path) const;
    void addDownTask(const QString &url, bool redirect);
    bool isSubscribed() const { return m_subscribed; }
    bool isBusy() const { return m_busy > 0; }
    // The HTTP status of the last exchange; 0 when no whole reply came (no network, a reply
    // cut half way, a time-out).
    int lastStatus() const { return m_lastStatus; }
    // The service's words with the last refused balance, empty when it gave none.
    QString lastMessage() const { return m_lastMessage; }

    // Ends the service: later guarded requests fail at once, waiting requests are ended and
    // this service's own pictures are given up. False while a guarded request still waits
    // (quit_signals() follows when it has returned), true otherwise.
    bool stop();

    bool getAppsDescription(CourseDesObj &out);
    bool getCourseList(const QString &catId, const QString &pageSize, const QString &page,
                       const QString &tagId, QList<CourseItemObj> &out);
    bool getHomeWorkLs(const QString &courseId, const QString &pageSize, const QString &page,
                       const QString &tagId, QList<CourseItemObj> &out);
    bool getCourseTags(QList<CourseTagObj> &out);
    bool getHomeWorkTags(QList<CourseTagObj> &out);
    // loadMore: ten older comments anchored by "e=", else twenty with "s=".
    bool getAppsComment(QList<CommentObj> &out, const QString &courseId, const QString &page,
                        const QString &anchorId, bool loadMore);
    bool submitComment(const QString &content, const QString &star);
    bool submitItemComment(const QString &itemId, const QString &content, const QString &star);
    bool getBalance(BalanceObj &out);
    bool subscribeClass(const QString &months, QString &message);
    // The notes are put in front of those already in the list, in reply order.
    bool getNotes(const QString &type, qint64 maxServerId, QList<CourseNoteObj> &out);
    QString saveNotes(const CourseNoteObj &note);
    bool modifiedNotes(const CourseNoteObj &note);
    bool deleteNotes(const QString &serverId);

    // The addresses the requests use (values encoded); empty where no request may be sent.
    QString descriptionRequestUrl() const;
    QString courseListUrl(const QString &catId, const QString &pageSize, const QString &page, const QString &tagId) const;
    QString notesUrl(const QString &type, qint64 maxServerId) const;

    // The readers, on a parsed reply.
    static void readDescription(const QVariantMap &reply, CourseDesObj &out);
    static void readLessons(const QVariantMap &reply, const QString &page, bool subscribed, QList<CourseItemObj> &out);
    static void readPlans(const QVariantMap &reply, QList<CourseItemObj> &out);
    static void readTags(const QVariantMap &reply, bool classTags, QList<CourseTagObj> &out);
    static void readNotes(const QVariantMap &reply, const QString &courseId, QList<CourseNoteObj> &out);
    // "yyyy-MM-dd" in local time of a seconds text; empty for "" and "null", and when
    // positiveOnly, for values of 0 or less.
    static QString localDate(const QString &seconds, bool positiveOnly);

public slots:
    void checkExit();

signals:
    void downFileFinish_signals(const QString &url, const QString &localPath);
    void quit_signals();

private:
    enum Verb { Get, Post, Delete };
    // One exchange on a network client of its own. endWaiting: end the exchanges still
    // waiting first. alive is false when the service went during the wait.
    QByteArray exchange(Verb verb, const QString &url, const QByteArray &body, int timeoutMs,
                        bool endWaiting, bool &alive);
    void endWaiting();
    bool beginGuarded();
    bool finishGuarded(bool result);
    // A comment post went through: a reply whose own status says so, and no error page.
    bool posted(const QByteArray &body) const;

    QList<QPointer<MNetworkHelper>> m_waiting;
    AppsDataMagager *m_pictures;   // the picture side, shared with the series pages
    QString m_appId;
    QString m_desUrl;
    QString m_language;
    int m_moduleId;
    bool m_exam;
    bool m_quitRequested = false;
    int m_busy = 0;
    int m_lastStatus = 0;   // of the last exchange, 0 without a reply
    QString m_lastMessage;
    bool m_subscribed = false;
};
