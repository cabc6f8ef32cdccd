#include "mhscrollwidget.h"

#include "mflickcharm.h"
#include "mscrollarea.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

MHScrollWidget::MHScrollWidget(QWidget *parent) : QWidget(parent)
{
    m_charm = new MFlickCharm(this);
    m_charm->activateOn(this);
    m_content = new MScrollArea(this);
    m_content->setGeometry(0, 0, 0, 0);
    m_content->show();
}

void MHScrollWidget::addPage(QWidget *page)
{
    if (!page)
        return;
    page->setParent(m_content);
    page->move(m_content->width(), 0);
    page->show();
    m_pages.append(page);
    m_content->resize(m_content->width() + page->width(), height());
}

void MHScrollWidget::setPageSize(int index, const QSize &size)
{
    if (index < 0 || index >= m_pages.size())
        return;
    m_pages.at(index)->resize(size);
    int x = 0;
    for (QWidget *page : qAsConst(m_pages)) {
        page->move(x, page->y());
        x += page->width();
    }
    m_content->resize(x, height());
}

int MHScrollWidget::pageCount() const
{
    const int w = width();
    if (w <= 0)
        return 0;
    return m_content->width() / w + (m_content->width() % w ? 1 : 0);
}

void MHScrollWidget::setCurrentPage(int page)
{
    m_currentPage = qBound(0, page, qMax(0, pageCount() - 1));
    emit pageChanged(m_currentPage);
}

int MHScrollWidget::contentX() const
{
    return m_content->x();
}

void MHScrollWidget::setContentX(int x)
{
    m_content->move(x, m_content->y());
}

void MHScrollWidget::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void MHScrollWidget::handle(QMouseEvent *event)
{
    if (m_useCharm)
        m_charm->handleMouse(this, event);
    if (!m_passToBase)
        return;
    switch (event->type()) {
    case QEvent::MouseButtonPress: QWidget::mousePressEvent(event); break;
    case QEvent::MouseMove: QWidget::mouseMoveEvent(event); break;
    default: QWidget::mouseReleaseEvent(event); break;
    }
}

void MHScrollWidget::mousePressEvent(QMouseEvent *event)
{
    handle(event);
}

void MHScrollWidget::mouseMoveEvent(QMouseEvent *event)
{
    handle(event);
}

void MHScrollWidget::mouseReleaseEvent(QMouseEvent *event)
{
    handle(event);
}
