#pragma once
// The channel reader: the full-screen page of one reading channel. Under a title bar a pager
// shows the channel's articles five to a page in randomly chosen arrangements, loaded in
// batches of five from the reading shop through the reading cache; a tapped tile opens its
// article in the article viewer, which asks the page for neighbours and pictures. The reading
// shelf creates it, calls setTitle() and init(), shows it, and deletes it after closeSignal(0).

#include "mmessagedialog.h"
#include "readitemdata.h"

#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

class ContViewMagAbs;
class DownloadDetailJsonThread;
class DownloadDetailPicThread;
class MHScrollWidget;
class MJsonDownAndAnalysis;

class MyCallBack;
class QLabel;
class QTimer;

class MSubscriptionRead : public QWidget
{
    Q_OBJECT
public:
    // Articles per batch, and the most list files the cache keeps per channel.
    static constexpr int kBatchSize = 5;
    static constexpr int kMaxCachedLists = 99;

    MSubscriptionRead(const QString &channelId, QWidget *parent = nullptr);
    ~MSubscriptionRead() override;

    // The channel name in its stored form (UTF-8 bytes, one per character).
    void setTitle(const QString &title);
    // Builds the page and loads the first two pages.
    void init();

    // Opens the article at a list position, loading the next batch when it is not placed yet;
    // false when there is no such article.
    bool openArticle(int position);

    // The state a test or the shelf looks at.
    MHScrollWidget *pager() const { return m_pager; }
    const ReadItemDataList &articles() const { return m_articles; }
    int placedCount() const { return m_placedCount; }
    int batchNumber() const { return m_batch; }
    int pageCountOfService() const { return m_pageCount; }
    QString since() const { return m_since; }
    int newestId() const { return m_newestId; }
    QStringList cachedLists() const { return m_cachedLists; }
    QStringList detailLinks() const { return m_detailLinks; }
    bool isLoading() const { return m_loading; }
    ContViewMagAbs *articleView() const;
    MMessageDialog *failureDialog() const { return m_failureDialog; }
    QLabel *pageNumberLabel() const { return m_pageLabel; }
    DownloadDetailJsonThread *articleThread() const { return m_jsonThread; }
    DownloadDetailPicThread *pictureThread() const { return m_picThread; }
    double scaleX() const { return m_scaleX; }
    double scaleY() const { return m_scaleY; }

    // Reads the channel's since value and cached list files from the cache index.
    void readIndex();
    // Appends one batch of the list address to out and updates the cache index.
    void loadList(const QString &url, ReadItemDataList *out);

signals:
    void removeCachePath(QStringList paths);
    void closeSignal(int code);

public slots:
    void onPageChanged(int index);
    void messageDalogExit(int button);
    void onTimerOut();
    void onReadItemCliked();
    void toDownLoadDetailPicture(QStringList urls);
    void detaileJsonDownFinished(int position, QString path);
    void detailePicDownFinished(QString url, QString path);
    // An article that could not be fetched: the pupil is told, and the busy dialog goes.
    void detaileJsonDownFailed(int position);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void initScale(int designWidth, int designHeight);
    void loadFirstPages();
    void buildPage(int templateIndex);
    static int pickTemplate();
    // The page leaves once both detail workers have ended.
    void closePage();
    void workerFinished();
    QRect scaled(const QRect &design) const;
    QLabel *addLine(QWidget *page, const QRect &design);
    void loadFirst(const QString &since);
    void loadNextBatch();
    // The since rules of the first pages.
    void equalityRule();
    void shortfallRule(int rememberedLength);

    int m_desktopWidth = 0;
    int m_desktopHeight = 0;
    int m_statusBarHeight = 0;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    int m_placedCount = 0;
    MHScrollWidget *m_pager = nullptr;
    QLabel *m_pageLabel = nullptr;
    ReadItemDataList m_articles;
    QString m_channelId;
    int m_batch = 1;
    int m_pageCount = 0;
    QString m_since;
    bool m_pageChanging = false;
    QPointer<MMessageDialog> m_failureDialog;
    QString m_title;
    QTimer *m_progressTimer = nullptr;
    QLabel *m_progressLabel = nullptr;
    int m_progressFrame = 0;
    int m_newestId = 0;
    QStringList m_cachedLists;
    QStringList m_detailLinks;
    ContViewMagAbs *m_view = nullptr;
    QPointer<QWidget> m_viewWidget;   // the same object; gone once the view has closed
    MyCallBack *m_callBack = nullptr;
    DownloadDetailJsonThread *m_jsonThread = nullptr;
    DownloadDetailPicThread *m_picThread = nullptr;
    QRect m_openRect{0, 0, 0, 0};
    // The article the pupil tapped and waits for, -1 when none: a neighbour fetched ahead of
    // time for a viewer that has closed since never opens a viewer by itself.
    int m_requestedPosition = -1;
    QString m_userFolder;
    QString m_dataRoot;
    bool m_loading = false;
    bool m_closing = false;
    QPointer<MJsonDownAndAnalysis> m_loader;   // the batch load in progress
};
