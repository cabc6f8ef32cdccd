#pragma once
// The full-screen web store window: a title bar with a close button over the store page, tied
// to the store download manager. It fills the download list, gives the store's own pages the
// script object, plays the flight of a new download into the downloads button and shows the
// coin shortfall box.

#include <QGraphicsView>
#include <QPointer>
#include <QString>

class MMarketWeb;
class MMarketWebWidget;
class MStorePageObject;
class QGraphicsScene;
class TPADownloadManager;

class MMarketView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit MMarketView(QWidget *parent = nullptr);

    void setDownloadManager(TPADownloadManager *manager) { m_manager = manager; }
    void setUrl(const QString &url) { m_url = url; }
    QString url() const { return m_url; }
    void initWidget();

    MMarketWebWidget *storePage() const { return m_page; }
    MMarketWeb *webView() const { return m_web; }

signals:
    void closeSignal(int code);
    void addDowload();

public slots:
    void addJSObject();
    void onBack();
    void showAddDownloadAnim();
    void showDialog(int balance);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    QGraphicsScene *m_scene;
    MMarketWeb *m_web = nullptr;
    QPointer<TPADownloadManager> m_manager;
    MMarketWebWidget *m_page = nullptr;
    // Handed to pages' scripts: held weakly, made again should it ever be gone.
    QPointer<MStorePageObject> m_pageObject;
    QString m_url;
    // Where the last press of Escape or Close went: its release acts there and nowhere else.
    enum class CloseKeyTarget { None, Window, Page };
    CloseKeyTarget m_closeKeyTarget = CloseKeyTarget::None;
    int m_closeKey = 0;
};
