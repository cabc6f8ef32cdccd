#include "mmarketdownloadview.h"

#include "mdownloaditem.h"
#include "mdownloaditemdelegate.h"

#include <QAction>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {
// Rows made at once (more than the list shows); the rest in slices of about this many ms.
const int kFirstRows = 10;
const int kSliceMs = 12;
// The column holds the rows in blocks of this many, each a widget of its own: a row added lays
// out its block and the column of blocks, and no widget has a thousand children.
const int kBlockRows = 32;
} // namespace

// The rows (or blocks of rows) one below the other, each at its own height and the column's
// width, from the top of the room given. Unlike a box layout it never shares out a shortfall of room: while the
// scroll area has not yet grown for rows just added, the rows above keep their places instead
// of all being squeezed and put back, which made every slice of a long list move every row.
class MDownloadColumn : public QLayout
{
public:
    explicit MDownloadColumn(int gap)
        : m_gap(gap)
    {
        setContentsMargins(0, 0, 0, 0);
    }
    ~MDownloadColumn() override
    {
        qDeleteAll(m_items);
    }

    int gap() const { return m_gap; }

    void insertRow(int index, QWidget *row)
    {
        addChildWidget(row);
        m_items.insert(qBound(0, index, m_items.size()), new QWidgetItemV2(row));
        invalidate();
    }

    void addItem(QLayoutItem *item) override
    {
        m_items.append(item);
        invalidate();
    }
    int count() const override { return m_items.size(); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override
    {
        if (index < 0 || index >= m_items.size())
            return nullptr;
        QLayoutItem *item = m_items.takeAt(index);
        invalidate();
        return item;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Vertical; }
    void invalidate() override
    {
        m_hint = QSize();
        QLayout::invalidate();
    }
    QSize sizeHint() const override
    {
        measure();
        return m_hint;
    }
    // Never lower than the rows: only the width may shrink, to the widest row's least width.
    QSize minimumSize() const override
    {
        measure();
        return m_least;
    }
    // As wide as the narrowest row may grow, as a column of boxes is.
    QSize maximumSize() const override
    {
        measure();
        return m_most;
    }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        int y = rect.top();
        for (QLayoutItem *item : qAsConst(m_items)) {
            if (item->isEmpty())
                continue;
            const int height = item->sizeHint().height();
            const QRect place(rect.left(), y, rect.width(), height);
            // Rows that stay where they are (all but the new ones, mostly) are not touched.
            if (!item->widget() || item->widget()->geometry() != place)
                item->setGeometry(place);
            y += height + m_gap;
        }
    }

private:
    void measure() const
    {
        if (m_hint.isValid())
            return;
        int width = 0;
        int least = 0;
        int most = QLAYOUTSIZE_MAX;
        int height = 0;
        int shown = 0;
        for (QLayoutItem *item : m_items) {
            if (item->isEmpty())
                continue;
            const QSize hint = item->sizeHint();
            width = qMax(width, hint.width());
            least = qMax(least, item->minimumSize().width());
            most = qMin(most, item->maximumSize().width());
            height += hint.height();
            ++shown;
        }
        height += m_gap * qMax(0, shown - 1);
        m_hint = QSize(width, height);
        m_least = QSize(least, height);
        m_most = QSize(qMax(most, least), QLAYOUTSIZE_MAX);
    }

    QList<QLayoutItem *> m_items;
    const int m_gap;
    mutable QSize m_hint;   // with the least and most sizes, measured once after each change
    mutable QSize m_least;
    mutable QSize m_most;
};

MMarketDownloadView::MMarketDownloadView(QWidget *parent)
    : QWidget(parent)
    , m_area(new QScrollArea(this))
{
    setStyleSheet(QStringLiteral("background-color:rgba(0, 0, 0, 100);"));
    m_area->setObjectName(QStringLiteral("downloadview"));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setMinimumWidth(1000);
    m_area->setWidgetResizable(true);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setStyleSheet(QStringLiteral("*{background-color:white;}") + MDownloadItemDelegate::rowStyleSheet());
    m_area->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{border:none; background:transparent; width:15px; margin:0 0 0 0;}"
        "QScrollBar::handle:vertical {background:#8ca3af; border:1px solid grey; min-height: 20px;}"
        "QScrollBar::add-line:vertical{width:0; height:0;}QScrollBar::sub-line:vertical{width:0; height:0;}"
        "QScrollBar::up-arrow:vertical, QScrollBar::down-arrow:vertical {width:0; height:0;}"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {width:0; height:0;}"));

    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("itemwidget"));
    auto *innerLayout = new QHBoxLayout(inner);
    // The rows stand as far apart as the style puts the items of a column.
    m_column = new MDownloadColumn(inner->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, inner));
    innerLayout->addStretch();
    innerLayout->addLayout(m_column);
    innerLayout->addStretch();
    m_area->setWidget(inner);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addStretch();
    outer->addWidget(m_area);
    outer->addStretch();

    m_nextSlice.setSingleShot(true);
    m_nextSlice.setInterval(0);
    connect(&m_nextSlice, &QTimer::timeout, this, [this] { makeRows(1); });
}

void MMarketDownloadView::insertNewDownload(MDownloadItem *item)
{
    if (!item)
        return;
    makeRow(item, 0);
    // The rows still to be made go below it.
    if (!m_unbuilt.isEmpty())
        ++m_nextPlace;
}

void MMarketDownloadView::makeRow(MDownloadItem *item, int place)
{
    auto *row = new MDownloadItemDelegate;
    row->setObjectName(QStringLiteral("item"));
    row->setDownloadItem(item);
    MDownloadColumn *block = blockFor(place);
    block->insertRow(place, row);
    row->show();
    block->parentWidget()->show();
    // A block whose rows have all gone leaves no gap between its neighbours.
    QWidget *holder = block->parentWidget();
    connect(row, &QObject::destroyed, holder, [holder] {
        QTimer::singleShot(0, holder, [holder] {
            if (holder->layout()->isEmpty())
                holder->hide();
        });
    });
    // Styled now, within its slice, not all at once when the list is first shown.
    row->ensurePolished();
}

// The list shows the last item on top: the rows are made from the top down, each below the
// one made before, so the rows already standing never move.
void MMarketDownloadView::addItems(const QList<MDownloadItem *> &items, int kind)
{
    if (!m_unbuilt.isEmpty())
        makeRows(m_unbuilt.size());   // an earlier list still filling: it ends first, below
    m_nextPlace = 0;
    for (auto it = items.crbegin(); it != items.crend(); ++it)
        if (*it && (*it)->kind == kind)
            m_unbuilt.append(*it);
    makeRows(kFirstRows);
}

void MMarketDownloadView::makeRows(int atLeast)
{
    QElapsedTimer clock;
    clock.start();
    int made = 0;
    while (!m_unbuilt.isEmpty() && (made < atLeast || clock.elapsed() < kSliceMs)) {
        const QPointer<MDownloadItem> item = m_unbuilt.takeFirst();
        if (!item)
            continue;   // left the list before its row was made
        makeRow(item, m_nextPlace++);
        ++made;
    }
    if (!m_unbuilt.isEmpty())
        m_nextSlice.start();
}

MDownloadColumn *MMarketDownloadView::blockFor(int &place)
{
    const int blocks = m_column->count();
    for (int b = 0; b < blocks; ++b) {
        auto *block = static_cast<MDownloadColumn *>(m_column->itemAt(b)->widget()->layout());
        const int held = block->count();
        if (place < held || (place == held && held < kBlockRows))
            return block;
        if (place == held)
            return newBlock(b + 1, place);
        place -= held;
    }
    return newBlock(blocks, place);
}

MDownloadColumn *MMarketDownloadView::newBlock(int index, int &place)
{
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("rowblock"));
    auto *block = new MDownloadColumn(m_column->gap());
    holder->setLayout(block);
    m_column->insertRow(index, holder);
    place = 0;
    return block;
}

QList<MDownloadItemDelegate *> MMarketDownloadView::rows() const
{
    QList<MDownloadItemDelegate *> list;
    for (int b = 0; b < m_column->count(); ++b) {
        QLayout *block = m_column->itemAt(b)->widget()->layout();
        for (int i = 0; i < block->count(); ++i)
            if (auto *row = qobject_cast<MDownloadItemDelegate *>(block->itemAt(i)->widget()))
                list.append(row);
    }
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
