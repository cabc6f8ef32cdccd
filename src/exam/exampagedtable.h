#pragma once
// The common body of the exam screens that list service rows as a paged table (the wrong
// questions, the exam history): the table whose rows are built once to fit its height, the
// bottom bar with the previous and next buttons and the page label, the busy indicator, and
// the pages received so far, kept per subject and page while the screen lives. Requests go
// through the shared JSON worker with the screen as owner; replies to other screens' requests
// are ignored.

#include <QHash>
#include <QList>
#include <QMap>
#include <QNetworkReply>
#include <QVariantMap>
#include <QWidget>

class DownJson;
class LoadingWid;
class QLabel;
class QPushButton;
class QTableWidget;

class ExamPagedTable : public QWidget
{
    Q_OBJECT
public:
    // How one column's cells look.
    struct Column {
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        QColor colour = Qt::black;
        bool bold = false;
    };
    using Rows = QList<QVariantMap>;

    // The rows that fit a free height for a nominal row height, and the height each then gets
    // (the leftover pixels shared out). Never fewer than one row.
    static QPair<int, int> fitRows(int freeHeight, int nominalRowHeight);

    QTableWidget *table() const { return m_table; }
    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }
    QLabel *pageLabel() const { return m_pageLabel; }
    LoadingWid *loading() const { return m_loading; }
    int currentPage() const { return m_currentPage; }
    int pageSize() const { return m_pageSize; }
    int totalPages() const { return m_totalPages; }
    QString currentSubject() const { return m_currentSubject; }
    // The rows of a page received for a subject (empty when none was).
    Rows cachedPage(const QString &subject, int page) const;

    // Ends this screen's waiting requests on the shared worker; never waits.
    void stopDownload();

public slots:
    void bottomBtnClicked_slots();

protected:
    ExamPagedTable(const QStringList &headers, const QString &tableBackground, QWidget *parent);
    ~ExamPagedTable() override;

    // The service address of page n (from 1) of a subject's rows.
    virtual QString pageUrl(int page, const QString &subject) const = 0;
    // The texts of columns 1 to 4 for one row.
    virtual QStringList cellsOf(const QVariantMap &row) const = 0;

    // Builds the rows once, at the first layout that gives the table a height.
    void buildRows(int nominalRowHeight, const QList<Column> &columns);
    // Row i shows its sequence number on the current page and nothing else.
    void clearRows();
    // Shows page n of the subject from memory; rows past the page's rows are emptied.
    void showPage(int n, const QString &subject);
    // Page index p (from 0): from memory when received, else asked of the service when the
    // subject has that many pages; the table is cleared first.
    void loadPage(int p, const QString &subject);
    void requestJson(const QString &url, const QString &subject, int page);
    // Forgets every page, total and waiting request; page 0 of 1.
    void resetPages();
    // The reply handler: true when the URL was this screen's.
    bool takeReply(const QString &url);
    // The bottom bar of height barHeight across the given width at y, the buttons and the
    // label centred in it with gap pixels between them.
    void placeBottomBar(int x, int y, int width, int barHeight, QSize button, QSize label, int gap);
    void setCurrentSubject(const QString &subject) { m_currentSubject = subject; }
    void setTotalPages(int total) { m_totalPages = total; }
    int storedTotal(const QString &subject) const { return m_totals.value(subject, 0); }
    void setStoredTotal(const QString &subject, int total) { m_totals.insert(subject, total); }
    QMap<int, Rows> &pagesOf(const QString &subject) { return m_pages[subject]; }
    // Whether a failed reply still shows page 0 (and so re-enables the next button).
    void setShowOnFailure(bool on) { m_showOnFailure = on; }
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    DownJson *worker() const { return m_json; }

    void paintEvent(QPaintEvent *event) override;

private:
    struct Pending {
        QString subject;
        int page = 0;
    };

    QTableWidget *m_table;
    QLabel *m_bottomBar;
    QPushButton *m_previous;
    QPushButton *m_next;
    QLabel *m_pageLabel;
    LoadingWid *m_loading;
    DownJson *m_json;
    QHash<QString, QMap<int, Rows>> m_pages;   // subject -> page -> rows
    QHash<QString, int> m_totals;
    QHash<QString, Pending> m_registry;        // request URL -> what it asked for
    int m_currentPage = 0;
    int m_pageSize = 20;
    int m_totalPages = 1;
    QString m_currentSubject;
    bool m_showOnFailure = true;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
};
