/*
 * Builds the pop-up from the outside in: the scaled frame picture gives the size of the frame
 * label, its border places the content label, and the list with the HTML view fills that. The two
 * labels only hold positions and children; the box paints the dimming and the frame itself. The
 * view's signals are passed on, and its size reports set the height of the list's content. Press,
 * move and release together decide whether a tap closes the box.
 */
#include "manalyzebox.h"

#include "mhtmlviewwid.h"
#include "mthememanage.h"
#include "mylistview_ver.h"
#include "questionview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The frame picture's border, in its own pixels.
const int kInsetX = 61;
const int kInsetY = 52;
// A move shorter than this on both axes still counts as a tap.
const int kDragDistance = 5;

} // namespace

MAnalyzeBox::MAnalyzeBox(const QString &, int, QWidget *parent, const QSize &screen)
    : QWidget(parent, Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (parent)
        resize(parent->size());
    m_sx = float(screen.width() / 1200.0);
    m_sy = float(screen.height() / 720.0);

    const QPixmap picture(MThemeManage::getInstance(qApp)->getOnlineTestPath(QString(), QStringLiteral("dialogCenter_bg.png")));
    int ix = int(20 * m_sx);
    int iy = int(20 * m_sy);
    if (!picture.isNull()) {
        m_frame = picture.scaledToHeight(int(picture.height() * m_sy), Qt::SmoothTransformation);
        m_frameSize = m_frame.size();
        // The border shrinks or grows with the picture: scaled from 400 to 600 pixels high, the
        // 52-pixel border becomes 600 * 52 / 400 = 78.
        ix = m_frame.width() * kInsetX / picture.width();
        iy = m_frame.height() * kInsetY / picture.height();
    } else {
        // Without the frame picture a plain white card of most of the window takes its place.
        m_frameSize = QSize(width() * 7 / 10, height() * 8 / 10);
        m_frame = QPixmap(m_frameSize);
        m_frame.fill(Qt::transparent);
        QPainter painter(&m_frame);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(m_frame.rect()), 16, 16);
        painter.fillPath(card, Qt::white);
    }
    m_frameLabel = new QLabel(this);
    m_frameLabel->resize(m_frameSize);
    m_frameLabel->move((width() - m_frameSize.width()) / 2, (height() - m_frameSize.height()) / 2);

    m_dim = QPixmap(size().isEmpty() ? QSize(1, 1) : size());
    m_dim.fill(QColor(0, 0, 0, 125));

    const int e = int(6 * m_sy);
    m_content = new QLabel(m_frameLabel);
    m_content->resize(m_frameSize.width() - 2 * ix, m_frameSize.height() - 2 * iy - 2 * e);
    m_content->move(ix, e + iy);

    m_list = new MyListView_ver(m_content);
    m_list->resize(m_content->size());
    m_html = new MHTmlViewWid(m_content);
    m_html->resize(m_content->size());
    if (parent)
        m_html->setFont(parent->font());
    // The parent's font has to be set before this, because the new size is worked out from the
    // view's own font.
    setWidgetFontPixelSize(m_html, QFontInfo(m_html->font()).pixelSize() + 2);
    connect(m_html, &MHTmlViewWid::downImg_signals, this, &MAnalyzeBox::downImg_signals);
    connect(m_html, &MHTmlViewWid::playUrl_signals, this, &MAnalyzeBox::playUrl_signals);
    connect(m_html, &MHTmlViewWid::resize_signals, this, &MAnalyzeBox::htmlViewSize_slots);
    m_list->addItem(m_html);
}

QRect MAnalyzeBox::contentRect() const
{
    // The content label's position is relative to the frame label, so the two are added.
    return QRect(m_frameLabel->pos() + m_content->pos(), m_content->size());
}

void MAnalyzeBox::setPictureDir(const QString &folder)
{
    m_html->setResourcePath(folder);
}

void MAnalyzeBox::setContent(const QString &html)
{
    m_html->setHtml(html.trimmed(), QString());
    m_html->show();
}

void MAnalyzeBox::pictureDone(const QString &url, const QString &file)
{
    m_html->updatePicture(url, file);
}

void MAnalyzeBox::quit_slots()
{
    close();
}

void MAnalyzeBox::htmlViewSize_slots(const QSize &size)
{
    // The content is never lower than the list: a view 300 high in a list of 500 gives 500, one of
    // 800 gives 800.
    m_list->setContentSize(QSize(m_list->width(), std::max(m_list->height(), size.height())));
}

void MAnalyzeBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_dim);
    painter.drawPixmap(m_frameLabel->pos(), m_frame);
}

void MAnalyzeBox::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_moved = false;
    m_pressPoint = event->pos();
    // Accepted so that the press does not go on to the exam window behind.
    event->accept();
}

void MAnalyzeBox::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && !m_moved) {
        const QPoint d = event->pos() - m_pressPoint;
        // Once set, this stays set until the next press, so a drag that returns to its start is
        // still no tap.
        m_moved = std::abs(d.x()) >= kDragDistance || std::abs(d.y()) >= kDragDistance;
    }
    event->accept();
}

void MAnalyzeBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const bool tap = m_pressed && !m_moved;
    m_pressed = false;
    // The place of the press decides, not that of the release.
    if (tap && !contentRect().contains(m_pressPoint))
        close();
}

void MAnalyzeBox::closeEvent(QCloseEvent *event)
{
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
    QWidget::closeEvent(event);
}
