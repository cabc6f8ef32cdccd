/*
 * Keeps its own heap copies of the plans and one row widget per position, so row i shows plan i.
 * Requests leave as a signal with a type and a page number, worked out from the number of plans
 * held. The answer comes back through setPlans(), which stores the copies, lays out the rows and
 * tells the list that loading is over, or through loadFailed(), which leaves the plans as they
 * are.
 */
#include "mworklistwid.h"

#include "coursedatamagager.h"
#include "courserowstyle.h"
#include "mlistitem.h"
#include "mlog.h"
#include "mylistview_ver.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>

MWorkListWid::MWorkListWid(QWidget *parent)
    : QWidget(parent)
    , m_listView(new MyListView_ver(this))
    , m_colours(CourseRowStyle::tableColours(this))
    , m_folder(CourseRowStyle::pictureFolder(this))
{
    m_listView->setLoadMoreEnabled(true);
    connect(m_listView, &MyListView_ver::startLoading_signals, this, &MWorkListWid::loadData_slots);
}

MWorkListWid::~MWorkListWid()
{
    // The plans are plain objects without a Qt parent, so nothing else frees them.
    qDeleteAll(m_plans);
}

void MWorkListWid::setScale(float x, float y)
{
    m_scaleX = x;
    m_scaleY = y;
}

int MWorkListWid::nextPage() const
{
    // Pages count from 1 and the fraction is cut off: 0 plans ask for page 1, 16 for page 2, 32
    // for page 3.
    return qMax(1, int(double(m_plans.size()) / m_pageSize + 1));
}

void MWorkListWid::loadData_slots(int type)
{
    if (type == 1)
        emit requestData_signals(1, 1);
    else if (type == 2)
        emit requestData_signals(2, nextPage());
}

void MWorkListWid::timeOutLoad_slots()
{
    emit requestData_signals(2, nextPage());
}

bool MWorkListWid::loadIfEmpty()
{
    if (!m_plans.isEmpty())
        return false;
    // The request goes out after this call has returned, so the caller has the result before its
    // slot runs.
    QTimer::singleShot(0, this, &MWorkListWid::timeOutLoad_slots);
    return true;
}

void MWorkListWid::clicked_slots()
{
    // Rows outlive their plans after clear(), so a row's index can lie past the end of the plans.
    const int index = m_rows.indexOf(qobject_cast<MListItem *>(sender()));
    if (index < 0 || index >= m_plans.size())
        return;
    m_current = index;
    emit clicked_signals();
}

CourseItemObj MWorkListWid::getCurrentPlan() const
{
    return m_current >= 0 && m_current < m_plans.size() ? *m_plans.at(m_current) : CourseItemObj();
}

void MWorkListWid::setPlans(const QList<CourseItemObj> &list, bool append)
{
    // Emitted before the new plans are stored: a directly connected slot still sees the old
    // planCount().
    emit loadDone_signals();
    if (list.isEmpty()) {
        updatePlaceholder();
        return;
    }
    if (append || m_plans.isEmpty()) {
        for (const CourseItemObj &plan : list)
            m_plans.append(new CourseItemObj(plan));
    } else {
        for (int i = 0; i < list.size(); ++i)
            m_plans.insert(i, new CourseItemObj(list.at(i)));
    }
    m_colours = CourseRowStyle::tableColours(this);
    m_folder = CourseRowStyle::pictureFolder(this);
    layoutRows();
    MLOG_WARN() << "......totalCount=" << list.size() << "  limit=" << m_pageSize;
    // True only for an appended page that is not full: 5 appended plans give true, 16 give false.
    m_listView->loadFinished(list.size() < m_pageSize ? append : false);
    updatePlaceholder();
}

void MWorkListWid::layoutRows()
{
    const int listWidth = m_listView->width();
    const int gap = int(3 * m_scaleY);
    const int margin = int(15 * m_scaleX);
    int y = 0;
    for (int u = 0; u < m_plans.size(); ++u) {
        MListItem *row = u < m_rows.size() ? m_rows.at(u) : nullptr;
        if (!row) {
            row = new MListItem(this);
            row->setFont(font());
            row->setMargins(margin);
            row->setItemSize(QSize(listWidth, m_itemHeight));
            connect(row, &MListItem::clicked_signals, this, &MWorkListWid::clicked_slots);
            m_listView->addItem(row);
            m_rows.append(row);
        }
        // Text, look and margins are set before the height is read below, so a change they make to
        // it moves the next row too.
        row->setText(QString::number(u + 1) + QStringLiteral(".  ") + m_plans.at(u)->title, false);
        row->show();
        row->move((listWidth - row->width()) / 2, y);
        CourseRowStyle::apply(row, u, m_folder, m_colours);
        row->setMargins(margin);
        y = row->y() + row->height() + gap;
    }
    // The content height only grows here; a smaller one has to come through the list's reset in
    // clear().
    if (m_listView->contentHeight() < y)
        m_listView->setContentSize(QSize(listWidth, y));
}

void MWorkListWid::loadFailed()
{
    emit loadDone_signals();
    m_listView->setLoadFailed();
    updatePlaceholder();
}

void MWorkListWid::clear()
{
    for (MListItem *row : qAsConst(m_rows)) {
        row->reset();
        row->hide();
    }
    // qDeleteAll() leaves the freed pointers in the list, so it must be emptied right after.
    qDeleteAll(m_plans);
    m_plans.clear();
    m_listView->resetList();
}

void MWorkListWid::updatePlaceholder()
{
    CourseRowStyle::updateClewLabel(m_listView, m_plans.isEmpty(), tr("No homework at this time"), font(),
                                    CourseRowStyle::tableColour(this, QStringLiteral("TipsInfo")));
}

// The language changed: a tip that stands reads in the new language.
void MWorkListWid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only a tip already in the list is rewritten, so a language change before the first answer
    // asks for none.
    if (event->type() == QEvent::LanguageChange && m_listView->findChild<QLabel *>(QStringLiteral("MClewLabel")))
        updatePlaceholder();
}

void MWorkListWid::resizeEvent(QResizeEvent *event)
{
    m_listView->setGeometry(0, 0, width(), height());
    QWidget::resizeEvent(event);
}
