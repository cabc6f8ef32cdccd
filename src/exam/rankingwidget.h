#pragma once
// The online-test browser's "This month ranking" page ("toprankWid"): the month's best pupils
// with hats or digit badges, head portraits, names and scores, and the signed-in pupil's own
// row under "My score". A tap on the own row opens the pupil's exam history over the browser;
// Escape closes it again. Rows are pooled; head portraits are downloaded once into the page's
// cache folder and found again through the database; finished portraits are recorded
// together a moment later (any lookup records them first).

#include "itemdataobj.h"

#include <QHash>
#include <QList>
#include <QNetworkReply>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

class DownFile;
class DownJson;
class ExamHistoryWid;
class LoadingWid;
class MyListView_ver;
class QLabel;
class RankingItem;
class RankingTopBar;
class VerDirListWid;

// Records where a head portrait was stored (url, redirected address, file); the first record
// of a URL stays.
bool insertHeadPortrait(const QString &url, const QString &path, const QString &reurl);

struct HeadPortraitRecord {
    QString url;
    QString path;
    QString reurl;
};
// Records the portraits waiting from the ranking pages, then these, each as insertHeadPortrait
// does, in one transaction; true when every record was written.
bool insertHeadPortraits(const QList<HeadPortraitRecord> &records);

class RankingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit RankingWidget(QWidget *parent = nullptr);
    ~RankingWidget() override;

    Q_INVOKABLE void setCacheDir(const QString &folder);
    QString cacheDir() const { return m_cacheDir; }
    Q_INVOKABLE void loadData();
    // Ends this page's waiting requests on the shared workers; never waits.
    Q_INVOKABLE void stopDownload();

    // The rows on show, in order (the own row last), and the history page when open.
    QList<RankingItem *> shownItems() const;
    ExamHistoryWid *historyPage() const;
    QLabel *myScoreLabel() const { return m_myScoreLabel; }
    LoadingWid *loading() const { return m_loading; }
    MyListView_ver *listView() const { return m_listView; }
    VerDirListWid *subjectList() const { return m_subjects; }
    ItemDataObj ownRow() const { return m_ownRow; }

    // The file recorded for a head-portrait URL, or "", and the files recorded for several,
    // by URL (one select). Portraits still waiting to be recorded are recorded first.
    static QString lookupHeadPortrait(const QString &url);
    static QHash<QString, QString> recordedHeadPortraits(const QStringList &urls);

public slots:
    void subjectChanged_slots(int index, const QString &subjectId);
    void downJsonFinish_slots(const QString &url, QNetworkReply::NetworkError error);
    void downFileFinish_slots(const QString &url, const QString &savePath, const QString &downUrl,
                              QNetworkReply::NetworkError error);
    void rankItemClicked_slots();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    // A language change writes the title, "My score", the own row's hint and "All subject" again.
    void changeEvent(QEvent *event) override;

private:
    void requestJson(const QString &url, const QString &subjectId, int kind);
    void hideRankItems();
    RankingItem *takeRankItem();
    void showRanking(const QList<ItemDataObj> &rows);
    void buildRows(quint64 serial);
    void askForPortrait(const QString &url);
    void fetchBrokenPortraitAgain(const QString &url, const QString &savePath);
    bool isClosingKey(const QKeyEvent *event) const;

    RankingTopBar *m_topBar;
    VerDirListWid *m_subjects;
    MyListView_ver *m_listView;
    QLabel *m_myScoreLabel;
    LoadingWid *m_loading;
    QPointer<ExamHistoryWid> m_history;
    DownJson *m_json;
    DownFile *m_files;
    QList<RankingItem *> m_pool;
    int m_nextItem = 0;                              // pool rows before it are taken
    QHash<QString, QList<RankingItem *>> m_faceRows; // portrait URL -> the shown rows with it
    QSet<QString> m_fetchedAgain;                    // portraits asked again for a broken file
    QHash<QString, QPixmap> m_shownPortraits;        // the last list's portraits, until the next
    QTimer m_recordTimer;                            // records the finished portraits together
    // The list being placed, a slice of rows per turn of the event loop.
    struct Build {
        QList<ItemDataObj> rows;
        int next = 0;                     // the next row to place
        int x = 0;
        int y = 0;
        RankingItem *last = nullptr;
        QHash<QString, QString> recorded; // portrait URL -> recorded file, at the start
        QHash<QString, QString> arrived;  // portraits downloaded and not yet recorded
        QHash<QString, QPixmap> loaded;   // files read for this list
    } m_build;
    quint64 m_buildSerial = 0;           // a slice of an older list does nothing
    RankingItem *m_ownItem = nullptr;   // the item showing the own row, while shown
    QHash<QString, QString> m_registry; // request URL -> "kind@subject", or "0@2" for a picture
    ItemDataObj m_ownRow;
    QString m_currentSubject;
    QString m_cacheDir;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
};
