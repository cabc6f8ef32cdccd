/*
 * Holds courses and the rows of a scroll list that fills the widget; row i stands for course i.
 * startLoad() asks for data by signal only while no course is held and tells by its result whether
 * a request went out, so after clear() the next call asks again.
 */
#include "mrelatedcoursewid.h"

#include "coursedatamagager.h"
#include "courserowstyle.h"
#include "mylistview_ver.h"

#include <QEvent>
#include <QLabel>

MRelatedCourseWid::MRelatedCourseWid(QWidget *parent)
    : QWidget(parent)
    , m_listView(new MyListView_ver(this))
{
}

void MRelatedCourseWid::setDataManager(CourseDataMagager *service)
{
    // Without this the service set before would go on calling setImagePath(), and setting the same
    // one twice would connect it twice.
    if (m_service)
        disconnect(m_service, nullptr, this, nullptr);
    m_service = service;
    if (service)
        connect(service, &CourseDataMagager::downFileFinish_signals, this, &MRelatedCourseWid::setImagePath);
}

void MRelatedCourseWid::setImagePath(const QString &, const QString &)
{
}

bool MRelatedCourseWid::startLoad()
{
    if (!m_courses.isEmpty())
        return false;
    emit requestData_signals(2, 1);
    return true;
}

void MRelatedCourseWid::itemClicked_slots()
{
    // A sender that is no row gives -1; an index past the courses can come from a row kept after
    // clear().
    const int index = m_rows.indexOf(qobject_cast<QWidget *>(sender()));
    if (index < 0 || index >= m_courses.size())
        return;
    m_current = m_courses.at(index);
    emit clicked_signals();
}

void MRelatedCourseWid::updatePlaceholder()
{
    CourseRowStyle::updateClewLabel(m_listView, m_courses.isEmpty(), tr("No related courses recommended"), font(),
                                    CourseRowStyle::tableColour(this, QStringLiteral("TipsInfo")));
}

void MRelatedCourseWid::clear()
{
    m_courses = QList<CourseItemObj>();
    for (QWidget *row : qAsConst(m_rows))
        row->hide();
}

// The language changed: a tip that stands reads in the new language.
void MRelatedCourseWid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_listView->findChild<QLabel *>(QStringLiteral("MClewLabel")))
        updatePlaceholder();
}

void MRelatedCourseWid::resizeEvent(QResizeEvent *event)
{
    m_listView->setGeometry(0, 0, width(), height());
    QWidget::resizeEvent(event);
}
