#pragma once
// The learning report of a course over the course window: a translucent grey layer with the
// report page in a centred column two thirds of the window's width. A tap on the grey beside
// the report, Escape or the report's own quit closes it; a drag on the grey does not. The
// course page creates it from its Report button; it deletes itself when it closes.

#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;

class MReportPopBox : public QWidget
{
    Q_OBJECT
public:
    // How the box reaches the report page, which lives in a later library: it hands the query
    // conditions over and asks the page to close its detail view or end its request. Without
    // them the box asks through the page's invokable "setConditions" and "tryQuit".
    struct ReportCalls {
        std::function<void(QWidget *report, const QStringList &conditions)> setConditions;
        std::function<bool(QWidget *report)> tryQuit;
    };
    static void setReportCalls(ReportCalls calls);

    MReportPopBox(const QStringList &conditions, QWidget *parent = nullptr);

    // The report page, or the note shown when no report page is built in.
    QWidget *report() const { return m_report; }

public slots:
    void quit_slots();

protected:
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void writeNote();

    QWidget *m_report = nullptr;
    QLabel *m_note = nullptr;   // stands in for a report page that is not built in
    int m_pressX = 0;
    int m_pressY = 0;
    bool m_moved = false;
    bool m_pressed = false;
    bool m_quitting = false;
};
