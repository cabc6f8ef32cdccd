/*
 * Shows the pupil's exam history for one subject as a paged table. setSubjectId() asks for the
 * first page, pageUrl() builds the request, and the worker's finish signal passes the reply's
 * address to takeReply(). Rows stay as key-value maps, which ExamHistoryObj turns into fields for
 * cellsOf() and shownRows().
 */
#include "examhistorywid.h"

#include "downjson.h"
#include "mglobal.h"
#include "examserviceurl.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

// headings() runs before the base class is constructed, so it must not touch the object's state.
ExamHistoryWid::ExamHistoryWid(QWidget *parent)
    : ExamPagedTable(headings(), QStringLiteral("white"), parent)
{
    // Qt refuses a pixel size of 0 or less, hence the floor of 1 at tiny scales.
    QFont f = font();
    f.setPixelSize(qMax(1, int(scaleY() * 20.0f)));
    setFont(f);
    setShowOnFailure(false);
    connect(worker(), &DownJson::finish_signals, this, &ExamHistoryWid::jsonFinish_slots);
}

QStringList ExamHistoryWid::headings()
{
    return {tr("No."), tr("Source"), tr("Question"), tr("DateTime"), tr("Score")};
}

// Only the headings are written again: the page, its rows and the subject stay, and nothing
// is asked of the service.
void ExamHistoryWid::changeEvent(QEvent *event)
{
    ExamPagedTable::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        table()->setHorizontalHeaderLabels(headings());
}

void ExamHistoryWid::setSubjectId(const QString &subjectId)
{
    // shownRows() looks up its page by the current subject, so this is set along with the load.
    setCurrentSubject(subjectId);
    loadPage(0, subjectId);
}

QList<ExamHistoryObj> ExamHistoryWid::shownRows() const
{
    QList<ExamHistoryObj> list;
    for (const QVariantMap &row : cachedPage(currentSubject(), currentPage()))
        list.append(ExamHistoryObj::fromMap(row));
    return list;
}

void ExamHistoryWid::jsonFinish_slots(const QString &url, QNetworkReply::NetworkError)
{
    takeReply(url);
}

QString ExamHistoryWid::pageUrl(int page, const QString &subject) const
{
    // Pages count from 0, as setSubjectId() does.
    return examServiceUrl({QStringLiteral("questionhistory"), g_tarvelUid, examLanguageCode(), subject,
                           QString::number(pageSize()), QString::number(page)});
}

QStringList ExamHistoryWid::cellsOf(const QVariantMap &row) const
{
    const ExamHistoryObj h = ExamHistoryObj::fromMap(row);
    // Four cells for five headings: the "No." column is not among them.
    return {h.cname, h.title, h.testlog_creation_time, h.testlog_score};
}

void ExamHistoryWid::resizeEvent(QResizeEvent *)
{
    const int h = int(scaleY() * 50.0f);
    // With h at 50, a is 8, which gives the bar sizes of 60 by 40 and 80 by 40.
    const int a = h / 6;
    table()->setGeometry(0, 0, width(), height() - h);
    table()->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    table()->setColumnWidth(4, int(110 * scaleX()));
    placeBottomBar(0, height() - h, width(), h, QSize((5 * a / 2) * 3, 5 * a), QSize(10 * a, 5 * a), 0);
    // Rows are built only while the table has none and has some height; later resizes keep them.
    if (table()->rowCount() == 0 && table()->height() > 0) {
        Column number;
        number.alignment = Qt::AlignCenter;
        number.bold = true;
        Column centred;
        centred.alignment = Qt::AlignCenter;
        Column score = centred;
        score.colour = Qt::red;
        buildRows(int(scaleY() * 50.0f), {number, Column(), Column(), centred, score});
    }
}
