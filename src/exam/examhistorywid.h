#pragma once
// The pupil's past tests of one subject as a paged table: number, source, test, date and
// score. The ranking page opens it over the browser when the pupil taps their own row; pages
// already fetched are shown again from memory.

#include "exampagedtable.h"
#include "examhistoryobj.h"

class ExamHistoryWid : public ExamPagedTable
{
    Q_OBJECT
public:
    explicit ExamHistoryWid(QWidget *parent = nullptr);

    // Stores the subject and shows its first page; an empty id loads nothing.
    void setSubjectId(const QString &subjectId);
    void showHistory(const QString &subjectId) { setSubjectId(subjectId); }
    QString subjectId() const { return currentSubject(); }
    // The records of the page on show.
    QList<ExamHistoryObj> shownRows() const;

public slots:
    void jsonFinish_slots(const QString &url, QNetworkReply::NetworkError error);

protected:
    QString pageUrl(int page, const QString &subject) const override;
    QStringList cellsOf(const QVariantMap &row) const override;
    void resizeEvent(QResizeEvent *event) override;
    // A language change writes the column headings again.
    void changeEvent(QEvent *event) override;

private:
    static QStringList headings();
};
