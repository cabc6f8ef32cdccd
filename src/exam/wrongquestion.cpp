/*
 * Shows wrongly answered questions page by page and opens a re-exam for the row clicked. With a
 * subject list, the list's choice signal starts the loading; in single mode loadData is given the
 * subject itself. Replies arrive through the worker's signal, and the cached pages then serve both
 * clicks and count changes. The re-exam window reports right answers back, which alter the cache
 * before a page is shown again. loadPage counts pages from 0, the cache and currentPage from 1.
 */
#include "wrongquestion.h"

#include "downjson.h"
#include "mglobal.h"
#include "mlog.h"
#include "examserviceurl.h"
#include "verdirlistwid.h"
#include "themepicture.h"

#include <QEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

WrongQuestion::ReExamOpener WrongQuestion::reExamOpener;

WrongQuestion::WrongQuestion(bool singleMode, QWidget *parent)
    : ExamPagedTable(headings(), QStringLiteral("transparent"), parent),
      m_singleMode(singleMode)
{
    QFont f = font();
    f.setPixelSize(qMax(1, int(18 * scaleX())));
    setFont(f);
    if (!m_singleMode) {
        m_subjects = new VerDirListWid(this);
        m_subjects->setBackground(themePicture(QStringLiteral("image/exam/dirlist_bg.png")));
        connect(m_subjects, &VerDirListWid::currentChanged_signals, this, &WrongQuestion::subjectChanged_slots);
    }
    initTable();
    connect(worker(), &DownJson::finish_signals, this, &WrongQuestion::downJsonFinish_slots);
    MLOG_DEBUG() << "==========WrongQuestion:: init Done........";
}

QStringList WrongQuestion::headings()
{
    // The order fixes the column numbers used elsewhere: 3 for the count, 4 for the action.
    return {tr("No."), tr("Source"), tr("Question"), tr("WrongCount"), tr("Operator")};
}

// The headings and the "ReExam" of the rows on show are written again; the page, its rows and
// the chosen subject stay, and nothing is asked of the service.
void WrongQuestion::changeEvent(QEvent *event)
{
    ExamPagedTable::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    table()->setHorizontalHeaderLabels(headings());
    for (int i = 0; i < table()->rowCount(); ++i) {
        QTableWidgetItem *action = table()->item(i, 4);
        // An empty action cell stays empty, so a row without an entry gains no "ReExam".
        if (action && !action->text().isEmpty())
            action->setText(tr("ReExam"));
    }
    if (m_subjects)
        m_subjects->renameItems(QStringLiteral("0"), tr("All subject"));
}

void WrongQuestion::initTable()
{
    connect(table(), &QTableWidget::cellClicked, this, &WrongQuestion::cellClicked_sltos);
}

QString WrongQuestion::pageUrl(int page, const QString &subject) const
{
    const QString size = QString::number(pageSize());
    // The subject's place depends on the mode: for subject 2 and page 3 the last parts are 0,
    // size, 3, 2 here and 2, size, 3 below.
    if (m_singleMode)
        return examServiceUrl({QStringLiteral("wrongs"), g_tarvelUid, examLanguageCode(), QStringLiteral("0"), size,
                               QString::number(page), subject});
    return examServiceUrl({QStringLiteral("wrongs"), g_tarvelUid, examLanguageCode(), subject, size,
                           QString::number(page)});
}

QStringList WrongQuestion::cellsOf(const QVariantMap &row) const
{
    const WrongQsObj w = WrongQsObj::fromMap(row);
    return {w.cname, w.title, w.wrong_count, tr("ReExam")};
}

QList<WrongQsObj> WrongQuestion::shownRows() const
{
    QList<WrongQsObj> list;
    // Read in page order, so a table row number is also an index into this list, and counts
    // lowered by correctQs_slots are seen.
    for (const QVariantMap &row : cachedPage(currentSubject(), currentPage()))
        list.append(WrongQsObj::fromMap(row));
    return list;
}

void WrongQuestion::resizeEvent(QResizeEvent *)
{
    int sw = 0;
    int sx = 0;
    if (m_subjects) {
        // At size 0 the list leaves the whole width to the table, while its choice signal still
        // starts the loading.
        m_subjects->resize(0, 0);
        sw = m_subjects->width();
        sx = m_subjects->x();
    }
    const int b = int(50 * scaleY());
    const int barWidth = width() - sw;
    table()->setGeometry(sx + sw, 0, width() - sw, height() - b);
    // The integer divisions come first: b = 50 gives sizes of 75 by 50 and 100 by 36, and 16 as
    // the last value.
    placeBottomBar(sx + sw + (table()->width() - barWidth) / 2, table()->y() + table()->height(), barWidth, b,
                   QSize(3 * (b / 2), b), QSize(2 * b, (b / 4) * 3), b / 3);
    const int fixed = int(110 * scaleX());
    table()->setColumnWidth(3, fixed);
    table()->setColumnWidth(4, fixed);
    // Rows are built at the first resize that leaves the table a height; later resizes keep them.
    // The column styles follow the order of headings().
    if (table()->rowCount() == 0 && table()->height() > 0) {
        Column number;
        number.alignment = Qt::AlignCenter;
        number.bold = true;
        Column count;
        count.alignment = Qt::AlignCenter;
        count.colour = Qt::red;
        Column action;
        action.alignment = Qt::AlignCenter;
        action.colour = Qt::blue;
        buildRows(int(50 * scaleY()), {number, Column(), Column(), count, action});
    }
}

void WrongQuestion::loadData(const QString &id)
{
    resetPages();
    if (m_singleMode) {
        if (id.isEmpty())
            return;
        setCurrentSubject(id);
        loadPage(0, id);
        return;
    }
    // Both branches end in subjectChanged_slots: setCurrentIndex reports even an unchanged choice,
    // and the first append moves the index from -1 to 0.
    if (m_subjects->count() > 0)
        m_subjects->setCurrentIndex(0);
    else
        m_subjects->appendItems({DirItemObj{QStringLiteral("0"), tr("All subject"), QString(), QString()}});
}

void WrongQuestion::subjectChanged_slots(int, const QString &subjectId)
{
    setCurrentSubject(subjectId);
    const int stored = storedTotal(subjectId);
    setTotalPages(stored > 0 ? stored : 1);
    previousButton()->setEnabled(false);
    nextButton()->setEnabled(false);
    loadPage(0, subjectId);
}

void WrongQuestion::downJsonFinish_slots(const QString &url, QNetworkReply::NetworkError)
{
    takeReply(url);
}

void WrongQuestion::cellClicked_sltos(int row, int)
{
    const QList<WrongQsObj> rows = shownRows();
    // A click on a row beyond the entries of a short page does nothing.
    if (row >= 0 && row < rows.size())
        startQuestion(rows.at(row));
}

void WrongQuestion::startQuestion(const WrongQsObj &entry)
{
    MLOG_DEBUG() << "------startQuestion--------" << entry.id;
    if (!reExamOpener) {
        MLOG_DEBUG() << "the re-exam window is not built in yet";
        return;
    }
    QObject *window = reExamOpener(parentWidget(), entry.id, entry.wrong_count.toInt());
    // The window is known only as a QObject, so the connection is made by name at run time:
    // renaming either side still compiles, but the counts no longer change.
    if (window)
        connect(window, SIGNAL(correctQs_signals(QString, int)), this, SLOT(correctQs_slots(QString, int)));
}

// Lowers an entry's count after right answers in its re-exam. An entry that reaches zero goes:
// the service then lists every later entry one place earlier, so the pages received after the
// one that held it are dropped and asked for again, and a page left empty steps back.
void WrongQuestion::correctQs_slots(const QString &qsId, int qsCount)
{
    const QString subject = currentSubject();
    QMap<int, Rows> &pages = pagesOf(subject);
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        Rows &rows = it.value();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).value(QStringLiteral("id")).toString() != qsId)
                continue;
            // A count of 3 less 1 leaves 2 and the entry stays; 3 less 3 removes it. Text that is
            // no number counts as 0.
            const qint64 left = qint64(rows.at(i).value(QStringLiteral("wrong_count")).toString().toInt()) - qsCount;
            if (left > 0) {
                rows[i].insert(QStringLiteral("wrong_count"), QString::number(left));
                showPage(currentPage(), subject);
                return;
            }
            const int page = it.key();
            rows.removeAt(i);
            // The entry's own page keeps its key, so the map is not empty and the loop ends there:
            // with pages 1 to 4 and the entry on 2, page 4 goes, then 3.
            while (pages.lastKey() > page)
                pages.erase(std::prev(pages.end()));
            if (pages.value(page).isEmpty() && page > 1) {
                pages.remove(page);
                // Emptying page 3 of 3 lowers the total to 2. An emptied page before the last
                // leaves the total alone and, its key gone, is asked for again if it is on show.
                if (page >= storedTotal(subject))
                    setStoredTotal(subject, page - 1);
            }
            // From page 3 with a total of 2 the target is 2, requested as loadPage(1) if not
            // cached. A total of 0 still gives page 1.
            int target = qMin(currentPage(), qMax(1, storedTotal(subject)));
            setTotalPages(qMax(1, storedTotal(subject)));
            if (pages.contains(target))
                showPage(target, subject);
            else
                loadPage(target - 1, subject);
            // The loops must not go on: removing the page invalidates both the iterator and the
            // reference to its rows.
            return;
        }
    }
}
