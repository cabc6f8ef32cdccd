/*
 * Shows a table of summary rows over its parent page. The constructor builds the top bar, the
 * headings and an empty list; setRows stores the strings and starts a short timer, after which
 * startLoad_slots makes one item widget per string. The column positions are read from the heading
 * labels, so after a change of size or language the layout must be activated before placeRows
 * passes them to the items. An event filter on the parent keeps both at the same size.
 */
#include "mreportcomplexwid.h"

#include "mreportcomplexitem.h"
#include "mreportstyle.h"
#include "mylistview_ver.h"
#include "screenscaledata.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
QFont sized(QFont font, int pixelSize)
{
    // Qt does not accept a pixel size of zero or less, so a tiny scale still gives 1.
    font.setPixelSize(std::max(1, pixelSize));
    return font;
}
} // namespace

MReportComplexWid::MReportComplexWid(const QString &imagePath, QWidget *parent)
    : QWidget(parent)
    , m_imagePath(imagePath)
{
    // Closing also deletes the page, so whoever opened it must not use a plain pointer to it
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    const QPointF scale = MReportStyle::desktopScale(850, 600);
    m_sx = float(scale.x());
    m_sy = float(scale.y());
    // Over the page that opens it, at its size (the whole screen in the client); alone, the
    // desktop's size.
    resize(parent ? parent->size() : ScreenScaleData::desktopSize());
    if (parent)
        parent->installEventFilter(this);
    const int base = int(m_sy * 20);
    // startLoad_slots reads this pixel size back to derive the font of the rows.
    setFont(sized(font(), base));

    auto *top = new QHBoxLayout;
    top->setContentsMargins(10, 10, 10, 10);
    const int e = int(m_sy * 55);
    QToolButton *back = MReportStyle::topButton(QStringLiteral("MReturnToolButton"), imagePath + "arrow_return.png",
                                                tr("Return"), e, sized(font(), base + 3), this);
    m_back = back;
    auto *title = new QLabel(tr("Summary of various disciplines to grasp the situation"), this);
    m_title = title;
    title->setFont(sized(font(), base + 5));
    title->setAlignment(Qt::AlignCenter);
    // A title longer than the room between Return and Share (English on a narrow page) goes
    // on to a second line instead of running under the buttons.
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;color:white;}"));
    QToolButton *share = MReportStyle::topButton(QStringLiteral("MShareToolButton"), imagePath + "share.png",
                                                 tr("Share"), e, sized(font(), base + 3), this);
    m_share = share;
    connect(back, &QToolButton::clicked, this, &MReportComplexWid::btnClicked_slots);
    connect(share, &QToolButton::clicked, this, &MReportComplexWid::btnClicked_slots);
    top->addWidget(back);
    top->addWidget(title, 1);
    top->addWidget(share);

    m_body = new QWidget(this);
    m_body->setAutoFillBackground(true);
    m_body->setFont(sized(font(), base + 2));
    auto *panel = new QWidget(m_body);
    panel->setAutoFillBackground(true);
    QPalette panelPalette = panel->palette();
    panelPalette.setColor(QPalette::Window, QColor(253, 253, 253));
    panel->setPalette(panelPalette);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 10, 0, 10);
    panelLayout->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    // The texts and the labels made from them keep the same order, because changeEvent pairs them
    // by index.
    m_headerTexts = headerTexts();
    for (const QString &text : qAsConst(m_headerTexts)) {
        auto *label = new QLabel(text, panel);
        label->setFont(m_body->font());
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("QLabel{color:rgb(78,174,234);}"));
        header->addWidget(label);
        m_headers.append(label);
    }
    panelLayout->addLayout(header);
    panelLayout->addSpacing(10);
    auto *line = new QLabel(panel);
    const QPixmap linePicture =
        QPixmap(imagePath + "line.png").scaledToHeight(std::max(1, int(m_sy * 6)), Qt::SmoothTransformation);
    line->setScaledContents(true);
    line->setPixmap(linePicture);
    // A picture that cannot be loaded has height 0; the label still keeps one pixel.
    line->setFixedHeight(std::max(1, linePicture.height()));
    panelLayout->addWidget(line);
    m_list = new MyListView_ver(panel);
    panelLayout->addWidget(m_list, 1);
    auto *bodyLayout = new QHBoxLayout(m_body);
    bodyLayout->setContentsMargins(10, 10, 10, 10);
    bodyLayout->setSpacing(0);
    bodyLayout->addWidget(panel);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addLayout(top);
    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(10, 10, 10, 10);
    middle->setSpacing(0);
    middle->addWidget(m_body);
    page->addLayout(middle, 1);
}

void MReportComplexWid::setRows(const QStringList &rows)
{
    m_rows = rows;
    // The page is the timer's context object, so the call is dropped if the page is destroyed
    // within the 20 ms.
    QTimer::singleShot(20, this, &MReportComplexWid::startLoad_slots);
}

void MReportComplexWid::startLoad_slots()
{
    m_list->show();
    // With m_sy = 1 the page font is 20 pixels and the rows get 19.
    const QFont rowFont = sized(font(), font().pixelSize() - 1);
    const int rowHeight = std::max(1, int(m_sy * 60));
    for (int i = 0; i < m_rows.size(); ++i) {
        auto *item = new MReportComplexItem(this);
        item->resize(m_list->width(), rowHeight);
        m_list->addItem(item);
        item->show();
        item->setFont(rowFont);
        item->setFirstIndent(int(m_sx * 15));
        item->setFillColor(i % 2 == 0 ? QColor(242, 243, 245) : QColor(Qt::white));
        item->setRow(QString::number(i + 1), m_rows.at(i));
        m_items.append(item);
    }
    // Positions are set in one pass after the loop, since a row's top is the sum of the heights
    // above it.
    placeRows();
    // placeRows leaves the content size alone when there are no rows, so an empty table gets the
    // list's own size here.
    if (m_items.isEmpty())
        m_list->setContentSize(QSize(m_list->width(), m_list->height()));
}

QStringList MReportComplexWid::headerTexts()
{
    return {tr("Subject"), tr("Teaching material"), tr("Grade"), tr("Schedule")};
}

// The language changed while the summary shows: its own texts follow; the rows are the
// service's names and stay as they came.
void MReportComplexWid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The list is created late in the constructor, after the buttons, title and headings, so once
    // it exists the texts below can be set.
    if (event->type() != QEvent::LanguageChange || !m_list)
        return;
    m_back->setText(tr("Return"));
    m_title->setText(tr("Summary of various disciplines to grasp the situation"));
    m_share->setText(tr("Share"));
    m_headerTexts = headerTexts();
    for (int i = 0; i < m_headers.size() && i < m_headerTexts.size(); ++i)
        m_headers.at(i)->setText(m_headerTexts.at(i));
    // The columns are as wide as the widest heading needs; the rows follow them.
    QResizeEvent again(size(), size());
    // The page keeps its size, so no resize event would come by itself; calling the handler
    // recomputes the widths. The layout must then run, or placeRows would read the headings' old
    // positions.
    resizeEvent(&again);
    if (layout())
        layout()->activate();
    placeRows();
}

// The rows below one another across the list, their columns under the headings.
void MReportComplexWid::placeRows()
{
    // These positions are relative to the panel, but they also fit inside the rows, because the
    // panel's layout has no side margins and both the headings and the list start at x = 0.
    QList<int> columns;
    for (QLabel *label : qAsConst(m_headers))
        columns.append(label->x());
    const int listWidth = m_list->width();
    int total = 0;
    for (MReportComplexItem *item : qAsConst(m_items)) {
        item->resize(listWidth, item->height());
        item->move((listWidth - item->width()) / 2, total);
        item->setColumns(columns);
        item->update();
        // Three rows of height 60 get the tops 0, 60 and 120 and leave total at 180.
        total += item->height();
    }
    // The content is at least as high as the list: 180 pixels of rows in a list of 500 give 500.
    if (!m_items.isEmpty())
        m_list->setContentSize(QSize(listWidth, std::max(total, m_list->height())));
}

void MReportComplexWid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    QPalette pagePalette = palette();
    // The picture is enlarged until it covers the page in both directions with its proportions
    // kept; what is too much on one side is cut off.
    pagePalette.setBrush(QPalette::Window, QPixmap(m_imagePath + "background.png")
                                               .scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    setPalette(pagePalette);

    const QFontMetrics metrics(m_body->font());
    int widest = 0;
    for (const QString &text : qAsConst(m_headerTexts))
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // The widest heading decides unless half the page is wider: a heading of 150 on a page of 1000
    // gives max(620, 500) = 620, so 155 for a column. On a page of 1400 it is 700 and 175.
    const int bodyWidth = std::max(4 * widest + 20, width() / 2);
    m_body->setFixedWidth(bodyWidth);
    for (QLabel *label : qAsConst(m_headers))
        label->setFixedWidth(bodyWidth / 4);

    // The body's background is a transparent picture with a white outline, so the page's picture
    // shows through. It is redrawn for a new size because a brush repeats a picture smaller than
    // its widget. The minimum of 4 by 4 keeps the pixmap from being empty, which a painter could
    // not draw on.
    QPixmap frame(m_body->size().expandedTo(QSize(4, 4)));
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setPen(Qt::white);
    painter.drawRect(QRect(QPoint(1, 1), QPoint(frame.width() - 2, frame.height() - 2)));
    painter.end();
    QPalette bodyPalette = m_body->palette();
    bodyPalette.setBrush(QPalette::Window, frame);
    m_body->setPalette(bodyPalette);
}

bool MReportComplexWid::eventFilter(QObject *watched, QEvent *event)
{
    // The parent's own handling goes on, since the event is passed to the base class and not
    // swallowed here.
    if (watched == parentWidget() && event->type() == QEvent::Resize && size() != parentWidget()->size()) {
        resize(parentWidget()->size());
        // The rows' columns follow the headings' new places.
        if (layout())
            layout()->activate();
        placeRows();
    }
    return QWidget::eventFilter(watched, event);
}

void MReportComplexWid::btnClicked_slots()
{
    // Called directly and not through a signal, the slot has no sender and does nothing.
    QObject *button = sender();
    if (!button)
        return;
    // Both top buttons share this slot and are told apart by object name. Closing only schedules
    // the deletion, so the clicked button still exists while its signal is being handled.
    if (button->objectName() == QLatin1String("MReturnToolButton"))
        close();
    // Sharing is offered but does nothing yet.
}
