#pragma once
// The blocking loader with which pages fetch one service page at a time, into memory or into
// a cache file, while the GUI keeps painting. A page usually keeps one loader for its life and
// aborts it (timeout()) when it closes. The page readers that parse what it fetched build on
// it; replies are read with MServiceReply.

#include "itemdataobj.h"
#include "readitemdata.h"

#include "mservicereply.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class MNetworkHelper;
class QEventLoop;
class QFontMetrics;
class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;
class QTimer;

class MJsonDownAndAnalysis : public QObject
{
    Q_OBJECT
public:
    explicit MJsonDownAndAnalysis(QObject *parent = nullptr);
    ~MJsonDownAndAnalysis() override;

    // GET the URL and hand back the whole body (whatever the HTTP status). False, with data
    // emptied, on time-out or abort, a network failure, a body cut short or one longer than
    // MBodyLimit. A time-out of 0 or less waits without limit.
    bool downloadData(const QString &url, QByteArray &data, int timeout);
    // GET the URL into savePath, streamed to a temporary file that replaces savePath only when
    // the reply is whole, not empty and has a status below 400: then true and
    // downloadFinished(0). Any other reply removes the file and gives false and
    // downloadFinished(-1). On time-out or abort false, and the file stays as it was.
    bool downloadFile(const QString &url, const QString &savePath, int timeout);

    // True when the last exchange ended by time-out or abort; cleared when the next starts.
    bool isTimedOut() const { return m_timedOut; }

    // Written by the article-list reader.
    int firstItemId() const { return m_firstItemId; }

    // Page readers, grouped by the pages they read. The list readers append new records to
    // the caller's list (never clearing it first); the caller owns them. A reader that gives up
    // part way takes back only the records it added in that call.

    // Market and exam list pages of the module browsers. Each waits at most 60 s for its page,
    // whatever time-out is passed, and returns the page count (0 when none is known). A reply
    // without "status" 200 appends nothing; the item, category and tag readers then delete
    // the file at cachePath.
    int analysisItemList(const QString &url, const QString &cachePath, QList<ItemDataObj *> &list,
                         int timeout);
    int analysisCategoryList(const QString &url, const QString &cachePath,
                             QList<ItemDataObj *> &list, int timeout);
    // Ends the tags with an "All" record whose picture is the widest title in pixels.
    int analysisTagList(const QFontMetrics &metrics, const QString &url, const QString &cachePath,
                        QList<ItemDataObj *> &list, int timeout);
    // Also appends school name, school id, class name and class id, "?@?"-separated, to classInfo.
    int analysisClassInfo(const QString &url, QString &classInfo, const QString &cachePath,
                          QList<ItemDataObj *> &list, int timeout);
    int analysisClassItemList(const QString &url, const QString &cachePath,
                              QList<ItemDataObj *> &list, int timeout);

    // School service and account pages. These honour the caller's time-out.
    bool analysisStatus(const QString &url, int timeout);   // "status" is 200
    QString analysisRegion(const QString &url, int timeout);  // "county-or-city::region"
    int analysisOptionList(const QString &url, const QString &cachePath, QList<ItemDataObj *> &list,
                           int timeout);
    int analysisSchoolList(const QString &url, const QString &cachePath, QList<ItemDataObj *> &list,
                           int timeout);
    int analysisClassList(const QString &url, const QString &cachePath, QList<ItemDataObj *> &list,
                          int timeout);
    int analysisLinkList(const QString &url, const QString &cachePath, QList<ItemDataObj *> &list,
                         int timeout);
    // The user page: its fee list and its profile. Both keep the page in cachePath and their
    // pictures in the "picture/" folder beside its "json/" folder.
    void analysisUserItems(const QString &url, const QString &cachePath, QList<ItemDataObj *> &list,
                           int timeout);
    // Appends fourteen values, each followed by "?@?".
    void analysisUserInfo(const QString &url, const QString &cachePath, QString &userInfo,
                          int timeout);

    // Reading lists. analysisArticleList reads the page the caller has just downloaded into
    // cachePath; the other two download it themselves. Pictures go to the "picture/" folder
    // beside the page's "json/" folder.
    int analysisArticleList(const QString &url, const QString &cachePath, ReadItemDataList &list,
                            int timeout);
    int analysisArticleCategoryList(const QString &url, const QString &cachePath,
                                    ReadItemDataList &list, int timeout);
    int analysisCategoryArticleList(const QString &url, const QString &cachePath,
                                    ReadItemDataList &list, int timeout);

public slots:
    // Ends the wait of the call in progress as a time-out.
    void timeout();

signals:
    void downloadFinished(int code);   // 0: whole reply taken, -1: failed (no file written)
    void downloadErro(QString message);
    void downloadProgress(qint64 received, qint64 total);
    void downloadFinish();             // a blocking call returns, whatever its result

protected:
    int m_firstItemId = 0;

private slots:
    void slotReplyFinished(QNetworkReply *reply);
    void takeBody();

private:
    // Which reply members fill which fields of a record; null leaves a field empty.
    struct ItemKeys {
        const char *title;
        const char *picture;
        const char *link;
        const char *detailLink;
        const char *id;
        const char *star;
        const char *hasLowerLevel;
    };
    static ItemDataObj *newItem(const QVariantMap &object, const ItemKeys &keys);
    // GET into memory and parse; false (reply invalid) when the wait timed out or was aborted.
    bool fetchReply(const QString &url, int timeout, QVariant &reply);
    // fetchReply followed by the service's success rule: false when the wait ended early or
    // the reply reports failure; a failed reply's cache file is removed when a path is given.
    bool fetchSuccessfulPage(const QString &url, int timeout, MServiceReply::SuccessRule rule,
                             const QString &cachePath, QVariantMap &reply);
    // A failed page must not be found in the cache later.
    static void removeCacheFile(const QString &cachePath);
    // The "picture/" folder beside the "json/" folder of a cache path (created when missing).
    static QString pictureFolder(const QString &cachePath);
    // The local file for a picture named name in folder, downloaded when missing (or always);
    // empty when the name is unusable or the address is not a web address.
    QString localPicture(const QString &url, const QString &folder, const QString &name,
                         bool always, int timeout);
    int readArticles(const QString &cachePath, ReadItemDataList &list, int timeout, bool categories,
                     bool nested);

    bool exchange(const QString &url, bool toMemory, const QString &savePath, int timeout,
                  QByteArray *data);
    void dropTimer();
    void dropSaveFile();

    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    QString m_savePath;
    QPointer<QEventLoop> m_loop;
    bool m_timedOut = false;
    bool m_toMemory = false;
    QPointer<QTimer> m_timer;
    QPointer<MNetworkHelper> m_helper;   // a header request of a reader, ended by timeout()
    QSaveFile *m_saveFile = nullptr;     // the download in progress, until it is committed
    QByteArray m_body;                   // the page read into memory
    qint64 m_received = 0;
    bool m_tooLarge = false;
};
