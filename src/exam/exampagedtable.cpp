/*
 * Shows service rows page by page, with navigation, caching and request tracking in one place.
 * loadPage empties the table, then either draws a page held in memory through showPage or has
 * requestJson note the URL and queue it on the shared worker. takeReply matches a finished URL to
 * that note, stores the rows under subject and page, and draws them if that subject is still
 * current. buildRows has to run before rows can appear, because it creates the cells and sets the
 * page size that the sequence numbers are counted from.
 */
#include "exampagedtable.h"

#include "downjson.h"
#include "loadingwid.h"
#include "mglobal.h"
#include "mlog.h"
#include "mscreensize.h"
#include "mservicereply.h"
#include "mthememanage.h"
#include "themepicture.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>

namespace {
QString pageButtonStyle(const QString &picture)
{
    // One arg() call fills both places at once, so a percent sign in the first path cannot be
    // taken for a marker.
    return QStringLiteral("QPushButton{border-image:url(%1);border:0px;}"
                          "QPushButton:disabled{border-image:url(%2);border:0px;}")
        .arg(themePicture(QStringLiteral("image/exam/%1.png").arg(picture)),
             themePicture(QStringLiteral("image/exam/%1_disabled.png").arg(picture)));
}
} // namespace

// For example, 500 free pixels at a nominal 48 give 10 rows, which are then stretched to 50 each.
// A division remainder stays unused: 505 pixels also give 10 rows of 50. A free height of zero or
// less gives one row of the nominal height.
QPair<int, int> ExamPagedTable::fitRows(int freeHeight, int nominalRowHeight)
{
    // Keeps the division below from dividing by zero.
    int rowHeight = qMax(1, nominalRowHeight);
    const int rows = qMax(1, freeHeight / rowHeight);
    // The rows share what is left over; a height below one row gives one row of that height.
    if (freeHeight > 0 && rows * rowHeight != freeHeight)
        rowHeight = qMax(1, freeHeight / rows);
    return {rows, rowHeight};
}

ExamPagedTable::ExamPagedTable(const QStringList &headers, const QString &tableBackground, QWidget *parent)
    : QWidget(parent)
{
    const QSize desktop = mDesktopSize();
    // Screens smaller than 1200 by 720 shrink the layout and larger ones leave it at 1. A desktop
    // 800 wide gives about 0.67, so the number column becomes 40 pixels.
    m_scaleX = qMin(1.0f, desktop.width() / 1200.0f);
    m_scaleY = qMin(1.0f, desktop.height() / 720.0f);

    m_table = new QTableWidget(this);
    m_table->setColumnCount(headers.size());
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setColumnWidth(0, int(60 * m_scaleX));
    QHeaderView *header = m_table->horizontalHeader();
    // Sections 1 to 4 are addressed by index, so the headings passed in must number at least five.
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    header->setSectionResizeMode(3, QHeaderView::Fixed);
    header->setSectionResizeMode(4, QHeaderView::Fixed);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setLineWidth(1);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without scroll bars the rows have to fit the table's height, which buildRows sees to.
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->verticalHeader()->hide();
    m_table->setFocusPolicy(Qt::NoFocus);
    const QString fontSize = QString::number(qMax(1, int(19 * m_scaleY)));
    m_table->setStyleSheet(QStringLiteral("QTableWidget{gridline-color:rgba(200,200,200,50);background-color:%1;"
                                          "color: black;selection-background-color: rgb(150,150,150);"
                                          "selection-color: red;border: 0px groove gray;border-radius: 0px;"
                                          "padding: 0px 0px;font-size:%2px;}")
                               .arg(tableBackground, fontSize));
    header->setStyleSheet(QStringLiteral("QHeaderView {color: black;font:bold; background-color:rgb(251,240,207);"
                                         "border-radius:1px;min-height:%1px; font-size:%2px;}")
                              .arg(QString::number(50 * m_scaleY, 'g', 6), fontSize));

    m_bottomBar = new QLabel(this);
    m_bottomBar->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;}"));
    m_previous = new QPushButton(m_bottomBar);
    m_previous->setObjectName(QStringLiteral("prePage"));
    m_previous->setStyleSheet(pageButtonStyle(QStringLiteral("prePage")));
    m_next = new QPushButton(m_bottomBar);
    m_next->setObjectName(QStringLiteral("nextPage"));
    m_next->setStyleSheet(pageButtonStyle(QStringLiteral("nextPage")));
    for (QPushButton *b : {m_previous, m_next}) {
        b->setFocusPolicy(Qt::NoFocus);
        // Both stay disabled until showPage knows the page and the total.
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, &ExamPagedTable::bottomBtnClicked_slots);
    }
    m_pageLabel = new QLabel(m_bottomBar);
    m_pageLabel->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;font-size:%1px;border: 1px solid %2;"
                                              "border-radius:5px;}")
                                   .arg(QString::number(qMax(1, int(21 * m_scaleY))), QColor(200, 200, 200).name()));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_pageLabel->setFont(m_table->font());

    m_loading = new LoadingWid(MThemeManage::getInstance(this)->getPublicPath(QStringLiteral("loading.png")), this);
    m_loading->stop();

    m_json = DownJson::sharedInstance();
}

ExamPagedTable::~ExamPagedTable()
{
    // The worker is shared and holds this object as the owner of its requests, so they are ended
    // before the object goes.
    if (m_json)
        m_json->stop(this);
}

void ExamPagedTable::stopDownload()
{
    m_json->stop(this);
    // A reply that still arrives now finds no entry and is ignored; pages already received stay.
    m_registry.clear();
    m_loading->stop();
}

ExamPagedTable::Rows ExamPagedTable::cachedPage(const QString &subject, int page) const
{
    return m_pages.value(subject).value(page);
}

void ExamPagedTable::buildRows(int nominalRowHeight, const QList<Column> &columns)
{
    // Later calls change nothing, so the page size stays the same once the rows exist.
    if (m_table->rowCount() > 0)
        return;
    const int free = m_table->height() - m_table->horizontalHeader()->height();
    const QPair<int, int> fit = fitRows(free, nominalRowHeight);
    m_pageSize = fit.first;
    m_table->setRowCount(fit.first);
    for (int i = 0; i < fit.first; ++i) {
        const QColor background = (i % 2 == 0) ? QColor(255, 255, 255) : QColor(214, 235, 240);
        for (int c = 0; c < m_table->columnCount(); ++c) {
            // Every cell needs an item, because clearRows and showPage use item() without a null
            // check. The table takes ownership in setItem.
            auto *item = new QTableWidgetItem;
            item->setBackground(background);
            // A column without an entry in the list gets the default look.
            const Column look = columns.value(c);
            item->setTextAlignment(look.alignment);
            item->setForeground(look.colour);
            if (look.bold) {
                QFont f = item->font();
                f.setWeight(QFont::Bold);
                item->setFont(f);
            }
            m_table->setItem(i, c, item);
        }
        m_table->setRowHeight(i, fit.second);
    }
}

void ExamPagedTable::clearRows()
{
    m_table->setEnabled(false);
    for (int i = 0; i < m_table->rowCount(); ++i) {
        m_table->item(i, 0)->setText(QString::number(qint64(m_currentPage) * m_pageSize + i + 1));
        for (int c = 1; c < m_table->columnCount(); ++c)
            m_table->item(i, c)->setText(QString());
    }
    m_table->setEnabled(true);
}

// Page 0 is the state after a failure: with a stored total of 3 the label reads 0/3, only the next
// button is enabled and the rows show bare numbers.
void ExamPagedTable::showPage(int n, const QString &subject)
{
    m_totalPages = m_totals.value(subject, 0);
    m_currentPage = n;
    m_previous->setEnabled(n > 1);
    m_next->setEnabled(n < m_totalPages);
    m_pageLabel->setText(QStringLiteral("%1/%2").arg(n).arg(m_totalPages));
    const Rows rows = cachedPage(subject, n);
    // With 10 rows to a page, page 3 starts after 20, so its rows are numbered 21 to 30.
    const qint64 first = qint64(qMax(0, n - 1)) * m_pageSize;
    m_table->setEnabled(false);
    for (int i = 0; i < m_table->rowCount(); ++i) {
        m_table->item(i, 0)->setText(QString::number(first + i + 1));
        const QStringList cells = i < rows.size() ? cellsOf(rows.at(i)) : QStringList();
        for (int c = 1; c < m_table->columnCount(); ++c)
            m_table->item(i, c)->setText(cells.value(c - 1));
    }
    m_table->setEnabled(true);
}

void ExamPagedTable::loadPage(int p, const QString &subject)
{
    MLOG_DEBUG() << "=========getData==" << m_pageSize;
    if (subject.isEmpty() || p < 0)
        return;
    clearRows();
    // Asks whether the page was received, not whether it has rows, so an empty page is not fetched
    // again.
    if (m_pages.value(subject).contains(p + 1))
        showPage(p + 1, subject);
    else if (p < m_totalPages)
        requestJson(pageUrl(p + 1, subject), subject, p + 1);
}

void ExamPagedTable::requestJson(const QString &url, const QString &subject, int page)
{
    m_loading->start(false);
    // Noted before the task is queued, so the reply always has an entry to find.
    m_registry.insert(url, Pending{subject, page});
    m_json->addDownloadTask(url, 1, this);
}

void ExamPagedTable::resetPages()
{
    m_currentPage = 0;
    // A total of 1 lets loadPage(0) pass its range check before the service has told the real
    // total.
    m_totalPages = 1;
    m_pages.clear();
    m_totals.clear();
    m_registry.clear();
    clearRows();
}

bool ExamPagedTable::takeReply(const QString &url)
{
    const auto it = m_registry.find(url);
    if (it == m_registry.end())
        return false;
    // Copied first, since erasing invalidates the iterator.
    const Pending pending = it.value();
    m_registry.erase(it);
    m_loading->stop();
    // The worker's result is not looked up by URL, so it must be read while this reply is being
    // handled.
    const QVariantMap data = MServiceReply::dataMap(MServiceReply::parseMap(m_json->getResult().toUtf8()));
    if (data.isEmpty()) {
        if (m_showOnFailure && pending.subject == m_currentSubject)
            showPage(0, pending.subject);
        return true;
    }
    // Stored before showPage, which reads the total from here.
    m_totals.insert(pending.subject, data.value(QStringLiteral("totalPage")).toInt());
    Rows rows;
    for (const QVariant &v : data.value(QStringLiteral("data")).toList())
        rows.append(v.toMap());
    // Kept under the page that was asked for, so a later page can never land on an earlier
    // one's place whatever the reply calls itself.
    m_pages[pending.subject].insert(pending.page, rows);
    // A reply for a subject the pupil has left is kept but not drawn.
    if (pending.subject == m_currentSubject)
        showPage(pending.page, pending.subject);
    return true;
}

void ExamPagedTable::bottomBtnClicked_slots()
{
    QObject *button = sender();
    // Both stay off until showPage sets them again, so a quick second tap cannot ask twice.
    m_previous->setEnabled(false);
    m_next->setEnabled(false);
    // loadPage counts from 0 but the current page from 1: on page 3, previous passes 1 for page 2
    // and next passes 3 for page 4.
    if (button == m_previous && m_currentPage > 0)
        loadPage(m_currentPage - 2, m_currentSubject);
    else if (button == m_next && m_currentPage < m_totalPages)
        loadPage(m_currentPage, m_currentSubject);
}

void ExamPagedTable::placeBottomBar(int x, int y, int width, int barHeight, QSize button, QSize label, int gap)
{
    m_bottomBar->setGeometry(x, y, width, barHeight);
    // With width 800, label 100, buttons 60 and gap 20, the group starts at 270 and ends at 530.
    int left = (width - label.width() - 2 * button.width() - 2 * gap) / 2;
    m_previous->setGeometry(left, (barHeight - button.height()) / 2, button.width(), button.height());
    left += button.width() + gap;
    m_pageLabel->setGeometry(left, (barHeight - label.height()) / 2, label.width(), label.height());
    left += label.width() + gap;
    m_next->setGeometry(left, (barHeight - button.height()) / 2, button.width(), button.height());
    // Centred over the table, so the table's geometry must be set before this call.
    m_loading->move(m_table->x() + (m_table->width() - m_loading->width()) / 2,
                    m_table->y() + (m_table->height() - m_loading->height()) / 2);
}

void ExamPagedTable::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}
