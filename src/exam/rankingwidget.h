#pragma once
// The online-test browser's "This month ranking" page ("toprankWid"): the month's best pupils
// with hats or digit badges, head portraits, names and scores, and the signed-in pupil's own
// row under "My score". A tap on the own row opens the pupil's exam history over the browser;
// Escape closes it again. Rows are pooled; head portraits are downloaded once into the page's
// cache folder and found again through the database.

#include "itemdataobj.h"

#include <QHash>
#include <QList>
#include <QNetworkReply>
#include <QPointer>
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

    // The file recorded for a head-portrait URL, or "".
    static QString lookupHeadPortrait(const QString &url);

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
    RankingItem *m_ownItem = nullptr;   // the item showing the own row, while shown
    QHash<QString, QString> m_registry; // request URL -> "kind@subject", or "0@2" for a picture
    ItemDataObj m_ownRow;
    QString m_currentSubject;
    QString m_cacheDir;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
};
