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

#include <functional>
#include <memory>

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
    // MBodyLimit (a compressed body counted by the bytes it inflates to). A time-out of 0 or
    // less waits without limit.
    bool downloadData(const QString &url, QByteArray &data, int timeout);
    // GET the URL into savePath (owner-only, mode 0600), streamed to a temporary file that
    // replaces savePath only when the reply is whole, not empty, within MBodyLimit (counted as
    // for downloadData) and has a status below 400: then true and
    // downloadFinished(0). Any other reply removes the file and gives false and
    // downloadFinished(-1). On time-out or abort false, and the file stays as it was.
    bool downloadFile(const QString &url, const QString &savePath, int timeout);

    // True when the last exchange ended by time-out or abort; cleared when the next starts.
    bool isTimedOut() const { return m_timedOut; }

    // List pages at least this long are read into records on a worker thread while the GUI
    // keeps painting; shorter ones on the calling thread. 0 or less restores the default.
    static void setBackgroundReadBytes(qint64 bytes);
    static qint64 backgroundReadBytes();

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
    // Appends fourteen values, each followed by "?@?". A value never holds "@" or "%" as
    // such (they are written "%40" and "%25"), so a nickname or an e-mail address holding the
    // separator cannot shift the fields after it; userInfoFields reads them back.
    void analysisUserInfo(const QString &url, const QString &cachePath, QString &userInfo,
                          int timeout);
    static QStringList userInfoFields(const QString &userInfo);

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
    // Ends the wait of the call in progress as a time-out. Given while a page reader runs, the
    // abort holds for the rest of that reader's call: it starts no further download.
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
    static ItemDataObj *newItem(const QJsonObject &object, const ItemKeys &keys);
    // What a list reader makes of one page. Records not handed to the caller are deleted with
    // it, on whichever thread lets it go last.
    struct PageRecords {
        PageRecords() = default;
        PageRecords(const PageRecords &) = delete;
        PageRecords &operator=(const PageRecords &) = delete;
        ~PageRecords();
        bool success = false;          // the reply passed the page's success rule
        int pages = 0;
        QList<ItemDataObj *> items;
        QString text;                  // a reader's extra text (the class information)
    };
    // The page's reply as an object; records.success tells whether it passes the rule.
    static QJsonObject acceptReply(const QByteArray &body, MServiceReply::SuccessRule rule,
                                   PageRecords &records);
    // One record per element that is a one-element list holding an object.
    static void appendNestedItems(const QJsonArray &data, const ItemKeys &keys,
                                  PageRecords &records);
    // Turns a page's body into records. It runs on a worker thread for large pages, so it
    // touches nothing but its arguments.
    using PageBuilder = void (*)(const QByteArray &body, PageRecords &records);
    // GET into memory, build the records and append them to list. False when the wait timed
    // out, was aborted or the page closed meanwhile (list untouched), or when the records
    // report failure: then the cache file is removed when a path is given.
    bool readPage(const QString &url, int timeout, const QString &cachePath, PageBuilder build,
                  PageRecords &records, QList<ItemDataObj *> &list);
    // GET into memory and parse; false (reply invalid) when the wait timed out or was aborted.
    bool fetchReply(const QString &url, int timeout, QVariant &reply);
    // A failed page must not be found in the cache later.
    static void removeCacheFile(const QString &cachePath);
    // The page kept in a cache file; empty when it cannot be read or is longer than MBodyLimit.
    static QByteArray readCachedPage(const QString &path);

    // Marks one page reader's call for as long as it runs: an abort given meanwhile holds until
    // the outermost call returns, so a reader that runs several downloads starts none after it.
    class CallScope
    {
    public:
        explicit CallScope(MJsonDownAndAnalysis *loader);
        ~CallScope();
        CallScope(const CallScope &) = delete;
        CallScope &operator=(const CallScope &) = delete;

    private:
        QPointer<MJsonDownAndAnalysis> m_loader;
    };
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
    int m_calls = 0;                     // page readers' calls in progress (CallScope)
    bool m_callAborted = false;          // timeout() was given during them
};
