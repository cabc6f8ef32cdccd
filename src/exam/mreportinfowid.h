#pragma once
// The learning report's statistics page: the mastery of every knowledge point of one grade,
// with the chosen names and the average in its title bar. Embedded in the query page (sharing
// its report data, with a button to the cross-subject summary) or standalone in a course's
// report pop-up (own report data, a close button, Esc closes).

#include "reportstatobj.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class LoadingWid;
class MReportHelper;
class MReportResultList;
class MyListView_ver;

class MReportInfoWid : public QWidget
{
    Q_OBJECT
public:
    // Embedded: data belongs to the caller.
    MReportInfoWid(const QString &imagePath, MReportHelper *data, QWidget *parent = nullptr);
    // Standalone: the page makes its own report data.
    explicit MReportInfoWid(const QString &imagePath, QWidget *parent = nullptr);

    // Subject, teaching material and grade, each "name@id". Hides the rows and sets the title;
    // the caller starts the load.
    void setConditions(const QStringList &conditions);
    QStringList conditions() const { return m_conditions; }
    // Closes an open summary page (false) or ends a waiting request (true).
    bool tryQuit();

    // The grade id asked for: the id of the third condition, empty with fewer than three.
    QString queryId() const;
    QString titleText() const;
    QString averageText() const;
    bool isStandalone() const { return m_standalone; }
    MReportHelper *reportData() const { return m_data; }
    // The painted list of knowledge points inside the scrolling list.
    MReportResultList *resultList() const { return m_resultList; }
    QPushButton *reportButton() const { return m_reportButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    MyListView_ver *listView() const { return m_list; }
    QLabel *hintLabel() const { return m_hint; }

signals:
    void quit_signals();

public slots:
    void startLoading();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void compositeReport_slots();

private:
    void build();
    // False when the page went away while pending events ran.
    bool clearResult();
    void updateTitle();
    void showResult();
    // What to choose before the report shows, while nothing is chosen yet.
    static QString hintText();
    void updateHint();

    MReportHelper *m_data = nullptr;
    bool m_standalone = false;
    QString m_imagePath;
    float m_sx = 1;
    float m_sy = 1;
    QStringList m_conditions;
    QList<ReportStatObj> m_results;
    QWidget *m_titleBar = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_average = nullptr;
    QPushButton *m_reportButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QWidget *m_typeBar = nullptr;
    QLabel *m_knowledgeLabel = nullptr;
    QLabel *m_progressLabel = nullptr;
    MyListView_ver *m_list = nullptr;
    MReportResultList *m_resultList = nullptr;
    LoadingWid *m_loading = nullptr;
    QLabel *m_hint = nullptr;
};
