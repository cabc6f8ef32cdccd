#pragma once
// The pupil's wrong questions as a paged table: number, source, question, how often it was
// answered wrongly, and "ReExam". A tap on a row starts a re-exam of that entry; every
// question then answered right lowers the entry's count, and an entry that reaches zero goes.
// Subject mode (the online-test browser's "wrongQsWid") lists all subjects through its
// subject list; single mode (a course's "WrongQuestionWid") lists the id given to loadData.

#include "exampagedtable.h"
#include "practicerecords.h"

#include <functional>

class VerDirListWid;

class WrongQuestion : public ExamPagedTable
{
    Q_OBJECT
public:
    // Opens the re-exam of one entry: creates the practice window (adult, model 616, no list)
    // with the given parent, shows it, starts the entry's questions (gotoWrong with its id and
    // wrong count) and returns it. The page then connects the window's
    // correctQs_signals(QString,int) to its correctQs_slots. Set once by the application
    // when the practice window is built in; without it a tap on a row only logs.
    using ReExamOpener = std::function<QObject *(QWidget *parent, const QString &entryId, int wrongCount)>;
    static ReExamOpener reExamOpener;

    explicit WrongQuestion(bool singleMode, QWidget *parent = nullptr);

    bool isSingleMode() const { return m_singleMode; }
    VerDirListWid *subjectList() const { return m_subjects; }
    // The rows of the page on show.
    QList<WrongQsObj> shownRows() const;

    Q_INVOKABLE void loadData(const QString &id);
    Q_INVOKABLE void stopDownload() { ExamPagedTable::stopDownload(); }

public slots:
    void subjectChanged_slots(int index, const QString &subjectId);
    void cellClicked_sltos(int row, int column);
    void downJsonFinish_slots(const QString &url, QNetworkReply::NetworkError error);
    void startQuestion(const WrongQsObj &entry);
    void correctQs_slots(const QString &qsId, int qsCount);

protected:
    QString pageUrl(int page, const QString &subject) const override;
    QStringList cellsOf(const QVariantMap &row) const override;
    void resizeEvent(QResizeEvent *event) override;
    // A language change writes the headings, the rows' "ReExam" and "All subject" again.
    void changeEvent(QEvent *event) override;

private:
    static QStringList headings();
    void initTable();

    bool m_singleMode;
    VerDirListWid *m_subjects = nullptr;
};
