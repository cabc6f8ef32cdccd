/*
 * Declares a widget its owner drives through ContViewMagAbs: articles come in as JSON or a path,
 * each with an index, and requests go back through GetNextContCallBack. The state is three article
 * records (previous, current, next) plus a working one, and two page pointers for the current and
 * the other page. The small interface calls are answered inline; the rest are only declared here.
 */
#pragma once
// The article viewer: one article of a reading channel at a time on two sliding pages, the
// neighbours fetched through the owner's callback, pictures opened full screen, and the
// selection's operations (copy, search, translation, encyclopedia).

#include "contarticledata.h"
#include "contviewmagabs.h"
#include "mypictureview.h"

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

class ContView;
class QPropertyAnimation;
class QTextBrowser;
class QTimeLine;

class ContViewMag : public QWidget, public ContViewMagAbs
{
    Q_OBJECT
public:
    // Start value of m_lastIndex. It is public so that outside code can compare lastIndex() with
    // it.
    static constexpr int firstLastIndex = 594;

    ContViewMag(const QString &picDir, QWidget *parent);

    void openAnimation(const QPoint &pos, const QSize &size) override;
    // The interface declares this pure virtual, so the class needs a body to be instantiable; the
    // call has no effect.
    void reservedSlot(int) override {}
    // The interface is not a QWidget, so an owner holding only a ContViewMagAbs pointer moves,
    // hides and shows the widget through these forwarders.
    void moveTo(int x, int y) override { move(x, y); }
    void hideView() override { hide(); }
    void showView() override { show(); }
    void closeAnimation() override;
    void setLayoutMode(int mode) override;
    void setBgImage(const QString &path) override;
    bool reservedQuery() override { return false; }
    void enableTouch() override;
    void sendRequestUrl(const QString &path, int index) override;
    void showContent(const QString &json, int index) override;
    void setPicture(const QString &url, const QString &path) override;
    // Keeps a bare pointer, null until this call. The class declares no destructor that would
    // delete it, so the callback must stay alive while it is set.
    void setCallBack(GetNextContCallBack *callBack) override { m_callBack = callBack; }

    // Reading an article's "text_content" (HTML) into paragraphs and picture addresses.
    QStringList splitParagraphs(const QString &html);
    static QStringList extractPictureUrls(const QString &html);
    // The plain text of HTML, read in a document that loads nothing.
    QString plainTextOf(const QString &html);

    ContView *currentPage() const { return m_currentPage; }
    ContView *otherPage() const { return m_otherPage; }
    // These getters return copies; a record fetched earlier does not follow later changes.
    ContArticleData prevArticle() const { return m_prevArticle; }
    ContArticleData curArticle() const { return m_curArticle; }
    ContArticleData nextArticle() const { return m_nextArticle; }
    ContArticleData workArticle() const { return m_workArticle; }
    int lastIndex() const { return m_lastIndex; }
    QList<int> recentRequests() const { return m_recentRequests; }
    // Becomes null once the picture view is destroyed, so ask again rather than keep the result.
    PictureView *pictureView() const { return m_pictureView; }
    QTimeLine *switchLine() const { return m_switchTimeLine; }
    QPixmap bgPixmap() const { return m_bgPixmap; }

    // The addresses the search and encyclopedia operations open.
    static QUrl searchUrl(const QString &text);
    static QUrl encyclopediaUrl(const QString &text);

private slots:
    void rebound_slots(int value);
    void animationFinish_slots();
    void userOper_slots(int operation, QString text);
    void clickImage_slots(int index);
    void switchContent_slots(int dx);
    void picViewQuit_slots();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Mouse events arrive accepted and the empty handlers leave them so; QWidget's own handlers
    // would ignore them and pass them on to the parent.
    void mousePressEvent(QMouseEvent *) override {}
    void mouseReleaseEvent(QMouseEvent *) override {}
    void mouseMoveEvent(QMouseEvent *) override {}
    void resizeEvent(QResizeEvent *) override {}

private:
    void parseArticle(const QString &json);
    void placeArticle(const ContArticleData &article);
    void loadPage(ContView *page, const ContArticleData &article);
    void requestMissingPictures(const QStringList &urls);
    void prefetchNeighbours();
    void requestArticle(int index);
    void prepareNeighbour(bool backward);
    bool keysBusy() const;

    ContView *m_currentPage;
    ContView *m_otherPage;
    ContView *m_pageA;
    ContView *m_pageB;
    GetNextContCallBack *m_callBack = nullptr;
    QTimeLine *m_switchTimeLine;
    ContArticleData m_workArticle;
    QPointer<PictureView> m_pictureView;
    QTextBrowser *m_htmlConverter;
    ContArticleData m_prevArticle;
    ContArticleData m_curArticle;
    ContArticleData m_nextArticle;
    bool m_switchBackward = false;
    int m_lastIndex = firstLastIndex;
    QList<int> m_recentRequests;
    QPixmap m_bgPixmap;
    QString m_pictureDir;
    QSize m_viewSize;
    // Width and height of -1 make isValid() false, which tells "not set yet" from a real
    // rectangle.
    QRect m_openRect = QRect(0, 0, -1, -1);
    QPropertyAnimation *m_geometryAnimation;
    bool m_closing = false;
};
