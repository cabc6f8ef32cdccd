#pragma once
// A row of equally wide pages that the pupil swipes through; the strip snaps to the next or the
// previous page on release (the paging logic lives in MFlickCharm). pageChanged(int) reports
// the page index after each change.

#include <QList>
#include <QWidget>

class MFlickCharm;
class MScrollArea;

class MHScrollWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MHScrollWidget(QWidget *parent = nullptr);

    void addPage(QWidget *page);
    // Resizes one page and lays the pages out again side by side.
    void setPageSize(int index, const QSize &size);
    int pageCount() const;
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    int contentX() const;
    void setContentX(int x);
    MScrollArea *content() const { return m_content; }
    MFlickCharm *charm() const { return m_charm; }

signals:
    void pageChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void handle(QMouseEvent *event);

    MScrollArea *m_content;
    MFlickCharm *m_charm;
    QList<QWidget *> m_pages;
    int m_currentPage = 0;
    bool m_useCharm = true;
    bool m_passToBase = false;
};
