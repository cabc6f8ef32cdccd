#include "mmarketdownloadview.h"

#include "mdownloaditem.h"
#include "mdownloaditemdelegate.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOption>
#include <QVBoxLayout>

MMarketDownloadView::MMarketDownloadView(QWidget *parent)
    : QWidget(parent)
    , m_area(new QScrollArea(this))
    , m_column(new QVBoxLayout)
{
    setStyleSheet(QStringLiteral("background-color:rgba(0, 0, 0, 100);"));
    m_area->setObjectName(QStringLiteral("downloadview"));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setMinimumWidth(1000);
    m_area->setWidgetResizable(true);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setStyleSheet(QStringLiteral("background-color:white;"));
    m_area->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{border:none; background:transparent; width:15px; margin:0 0 0 0;}"
        "QScrollBar::handle:vertical {background:#8ca3af; border:1px solid grey; min-height: 20px;}"
        "QScrollBar::add-line:vertical{width:0; height:0;}QScrollBar::sub-line:vertical{width:0; height:0;}"
        "QScrollBar::up-arrow:vertical, QScrollBar::down-arrow:vertical {width:0; height:0;}"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {width:0; height:0;}"));

    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("itemwidget"));
    auto *innerLayout = new QHBoxLayout(inner);
    innerLayout->addStretch();
    innerLayout->addLayout(m_column);
    innerLayout->addStretch();
    m_column->addStretch();
    m_area->setWidget(inner);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addStretch();
    outer->addWidget(m_area);
    outer->addStretch();
}

void MMarketDownloadView::insertNewDownload(MDownloadItem *item)
{
    if (!item)
        return;
    auto *row = new MDownloadItemDelegate;
    row->setObjectName(QStringLiteral("item"));
    row->setStyleSheet(QStringLiteral("QWidget#item{border-bottom:1px solid darkgray;}"));
    row->setDownloadItem(item);
    m_column->insertWidget(0, row);
}

void MMarketDownloadView::addItems(const QList<MDownloadItem *> &items, int kind)
{
    for (MDownloadItem *item : items)
        if (item && item->kind == kind)
            insertNewDownload(item);
}

QList<MDownloadItemDelegate *> MMarketDownloadView::rows() const
{
    QList<MDownloadItemDelegate *> list;
    for (int i = 0; i < m_column->count(); ++i)
        if (auto *row = qobject_cast<MDownloadItemDelegate *>(m_column->itemAt(i)->widget()))
            list.append(row);
    return list;
}

void MMarketDownloadView::mousePressEvent(QMouseEvent *event)
{
    if (m_area->geometry().contains(event->pos()))
        return;
    QWidget *page = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    if (!page)
        return;
    if (auto *action = page->findChild<QAction *>(QStringLiteral("dowloadact")))
        action->trigger();
}

void MMarketDownloadView::mouseReleaseEvent(QMouseEvent *)
{
}

void MMarketDownloadView::wheelEvent(QWheelEvent *)
{
}

void MMarketDownloadView::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
