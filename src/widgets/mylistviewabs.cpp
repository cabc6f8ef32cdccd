/*
 * Sets up what both list views share: a scroll area with hidden bars, a content widget, a
 * transparent look and a 350 ms time line whose frames go to slots the subclasses fill in. A list
 * gets its first size from resizeEvent(), which resets it while the content is still empty.
 */
#include "mylistviewabs.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimeLine>

namespace {
const char *transparentStyle = "QScrollArea{background-color:transparent;border:0px;}";
}

MyListViewAbs::MyListViewAbs(QWidget *parent) : QScrollArea(parent)
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_sy = float(screen->geometry().height() / 720.0);
    QFont f = font();
    f.setPixelSize(qMax(1, int(m_sy * 20)));
    setFont(f);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_timeLine = new QTimeLine(350, this);
    connect(m_timeLine, &QTimeLine::frameChanged, this, &MyListViewAbs::timelineFrameChanged_slots);
    connect(m_timeLine, &QTimeLine::finished, this, &MyListViewAbs::timelineFinish_slots);

    m_content = new QWidget;
    // A container that paints nothing of its own: growing or shrinking it with its items
    // repaints only what it uncovers, not every item again.
    m_content->setAttribute(Qt::WA_StaticContents);
    // The scroll area takes ownership of the content, which was created without a parent.
    setWidget(m_content);
    QPalette p = palette();
    p.setBrush(QPalette::Window, Qt::transparent);
    setPalette(p);
    m_content->setPalette(p);
    setStyleSheet(transparentStyle);
    setFocusPolicy(Qt::NoFocus);
}

void MyListViewAbs::setRefreshEnabled(bool) {}
void MyListViewAbs::setLoadMoreEnabled(bool) {}
void MyListViewAbs::loadFinished(bool) {}
void MyListViewAbs::clearHook() {}

int MyListViewAbs::itemCount() const
{
    return m_content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size();
}

void MyListViewAbs::addItem(QWidget *item)
{
    if (item)
        item->setParent(m_content);
}

void MyListViewAbs::setScrollBarEnabled(bool on)
{
    m_scrollBarEnabled = on;
}

void MyListViewAbs::resetList()
{
    clearHook();
    resetScroll();
    // Back to the size of the view; the subclass decides in setContentSize() what that does to
    // existing content.
    setContentSize(size());
}

void MyListViewAbs::setBackgroundColor(const QColor &colour)
{
    // Replaces the whole style sheet, so a background colour and a background image displace one
    // another.
    setStyleSheet("QScrollArea{background-color:" + colour.name() + ";border:0px;}");
}

void MyListViewAbs::setBackgroundImage(const QString &path)
{
    if (path.isEmpty())
        setStyleSheet(transparentStyle);
    else
        setStyleSheet("QScrollArea{border-image:url(" + path + ");border:0px;}");
}

int MyListViewAbs::contentHeight() const
{
    return m_content->height();
}

int MyListViewAbs::contentWidth() const
{
    return m_content->width();
}

void MyListViewAbs::resizeEvent(QResizeEvent *event)
{
    if (m_content->width() == 0 || m_content->height() == 0)
        resetList();
    QScrollArea::resizeEvent(event);
}
