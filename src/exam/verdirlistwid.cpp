/*
 * Puts the self-painted rows into a scrolling view and passes their choice on to the page. Heights
 * travel both ways: a resize here cuts the rows to a token height, their next paint grows them
 * back and reports the result, and the view's content size follows. The signals are connected
 * before any entry exists, so the very first choice is passed on too.
 */
#include "verdirlistwid.h"

#include "mscreensize.h"
#include "mylistview_ver.h"
#include "vdirlsitem.h"

#include <QPainter>

VerDirListWid::VerDirListWid(QWidget *parent)
    : QWidget(parent)
{
    const QSize desktop = mDesktopSize();
    m_scaleX = qMin(1.0f, desktop.width() / 1200.0f);
    m_scaleY = qMin(1.0f, desktop.height() / 720.0f);
    QFont f = font();
    f.setPixelSize(qMax(1, int(20 * m_scaleY)));
    f.setWeight(QFont::Bold);
    setFont(f);
    m_view = new MyListView_ver(this);
    m_view->setScrollBarEnabled(false);
    m_rows = new VDirLsItem;
    connect(m_rows, &VDirLsItem::currentChanged_signals, this, &VerDirListWid::currentChanged_signals);
    connect(m_rows, &VDirLsItem::changedSize_signals, this, &VerDirListWid::itemChangedSize_slots);
    m_rows->setFont(f);
    m_view->addItem(m_rows);
    m_rows->show();
}

void VerDirListWid::setBackground(const QString &path)
{
    // The picture is fitted only in resizeEvent, so one loaded later shows at its own size until
    // the next resize.
    m_background.load(path);
    update();
}

int VerDirListWid::count() const
{
    return m_rows->count();
}

int VerDirListWid::currentIndex() const
{
    return m_rows->currentIndex();
}

void VerDirListWid::setCurrentIndex(int i)
{
    m_rows->select(i);
    m_rows->update();
    update();
}

void VerDirListWid::appendItems(const QList<DirItemObj> &items)
{
    m_rows->appendItems(items);
    update();
    if (m_rows->currentIndex() != 0 && m_rows->count() > 0)
        m_rows->select(0);
}

void VerDirListWid::renameItems(const QString &id, const QString &name)
{
    for (int i = 0; i < m_rows->count(); ++i) {
        if (m_rows->items().at(i).id == id)
            m_rows->setName(i, name);
    }
    update();
}

void VerDirListWid::itemChangedSize_slots(int curHt)
{
    // The content height only grows here; a smaller report leaves it as it is.
    if (curHt > m_view->contentHeight())
        m_view->setContentSize(QSize(m_view->width(), curHt));
}

void VerDirListWid::resizeEvent(QResizeEvent *)
{
    if (!m_background.isNull() && m_background.size() != size())
        m_background = m_background.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The height of 20 is provisional: three rows of 40 need 120, so the next paint resizes them
    // to 122 and reports that.
    m_rows->resize(qMax(0, int(width() - 30 * m_scaleX)), 20);
    m_view->resize(width(), qMax(0, int((height() / 5) * 4 - 15 * m_scaleY)));
    m_view->move(int(5 * m_scaleX), fontMetrics().height());
    update();
}

void VerDirListWid::paintEvent(QPaintEvent *)
{
    if (m_background.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(0, 0, m_background);
}
