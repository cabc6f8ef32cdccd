#pragma once
// The store page: a toolbar (back, forward, reload, the downloads button with its count and
// the loading sign) over the store's web view, a failure message over a page that did not load,
// and the download list laid over the page on demand.

#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QWidget>

class MLoadingIcon;
class MMarketDownloadView;
class MMarketWeb;
class QAction;

class QToolButton;

class MMarketWebWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MMarketWebWidget(QWidget *parent = nullptr);
    ~MMarketWebWidget() override;

    MMarketWeb *getWebView() const { return m_web; }
    MMarketDownloadView *getDownloadView() const { return m_downloads; }
    QLabel *failureMessage() const { return m_message; }
    // Closes the download list as its button does; false when it was not open.
    bool closeDownloadList();

public slots:
    void showDownloadList(bool show);
    QRect downloadBtnRect();
    void setDownloadNum(int count);
    void onLoadStarted();
    void onLoadFinished(bool ok);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void removeMessage();

    MMarketWeb *m_web;
    MMarketDownloadView *m_downloads;
    QWidget *m_topBar;
    QToolButton *m_downloadButton;
    QAction *m_downloadAction = nullptr;
    QLabel *m_badge;
    MLoadingIcon *m_loading;
    QAction *m_reload = nullptr;
    QPointer<QLabel> m_message;
};
