/*
 * The block cuts a picture to its column width and allowed height, sizes itself to the result and
 * paints it centred, or paints a framed placeholder. Press, move and release share two flags that
 * separate a tap from a drag; a tap on a loaded picture is reported in the parent's coordinates.
 * The title and badge classes below only set fonts from the article size and keep the badge's
 * side.
 */
#include "myimageview.h"

#include "cvimgview.h"
#include "readerfont.h"

#include <QMouseEvent>
#include <QPainter>

MyImageView::MyImageView(int width, QWidget *parent)
    : QWidget(parent)
    , m_placeholder(QStringLiteral(":/contview_new_qrc/picBg.png"))
{
    setBlockWidth(width);
}

void MyImageView::showPlaceholder()
{
    resize(m_blockWidth, m_placeholder.height() + 5);
    // Falling back to the placeholder also drops the fixed height, so setFixedPictureHeight() has
    // to be called after setBlockWidth() to have an effect.
    m_fixedHeight = 0;
}

void MyImageView::setBlockWidth(int width)
{
    m_blockWidth = qMax(1, width - 10);
    showPlaceholder();
}

void MyImageView::setPicture(const QString &path, int maxHeight)
{
    const QPixmap file = path.isEmpty() ? QPixmap() : CvImgView::loadBounded(path);
    if (file.isNull()) {
        m_picture = QPixmap();
        if (path.isEmpty())
            m_path.clear();
        // A block with a fixed height keeps the room reserved for it although the picture is not
        // there yet. A path that fails to load leaves m_path as it was.
        if (m_fixedHeight > 0 && maxHeight > 0)
            resize(width(), maxHeight);
        else
            showPlaceholder();
        update();
        return;
    }
    m_path = path;
    const int w = qMin(file.width(), m_blockWidth);
    // The picture is cropped from its top left corner, not scaled: a 600x400 file with block width
    // 300 and maxHeight 200 gives 300x195. A maxHeight of 0 or less sets no limit.
    const int h = maxHeight > 0 ? qMax(1, qMin(file.height(), maxHeight - 5)) : file.height();
    m_picture = file.copy(0, 0, w, h);
    if (m_fixedHeight <= 0)
        resize(m_blockWidth, m_picture.height());
    update();
}

void MyImageView::setPictureAndNotify(const QString &path)
{
    setPicture(path, 0);
    // Sent after the resize, and also when loading failed, so a receiver reads the block's new
    // height.
    emit imageResize_signal();
}

QPoint MyImageView::pictureOffset() const
{
    if (m_picture.isNull())
        return QPoint((width() - m_placeholder.width()) / 2, (height() - m_placeholder.height()) / 2);
    return QPoint((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2);
}

void MyImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPoint at = pictureOffset();
    if (m_picture.isNull()) {
        painter.drawPixmap(at, m_placeholder);
        painter.setPen(QColor(200, 200, 200));
        painter.drawRect(at.x(), at.y(), m_placeholder.width() - 1, m_placeholder.height() - 1);
        return;
    }
    painter.drawPixmap(at, m_picture);
    if (m_pressed && !m_moved) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(230, 230, 230, 100));
        painter.drawRect(QRect(at, m_picture.size()));
    }
}

void MyImageView::mousePressEvent(QMouseEvent *event)
{
    m_moved = false;
    m_pressed = true;
    m_press = event->pos();
    update();
    event->ignore();
}

void MyImageView::mouseMoveEvent(QMouseEvent *event)
{
    if (qAbs(event->x() - m_press.x()) >= 7 || qAbs(event->y() - m_press.y()) >= 7) {
        m_moved = true;
        // The reference point moves along with the drag, but m_moved stays set until the next
        // press.
        m_press = event->pos();
        update();
    }
    event->ignore();
}

void MyImageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressed && !m_moved && !m_picture.isNull()) {
        m_pressed = false;
        update();
        // Adding pos() turns the offset inside this widget into a position in its parent. The
        // event is not ignored on this path, so a tap stops here.
        const QPoint at = pictureOffset() + pos();
        emit pressImg_signal(at.x(), at.y(), m_path);
        return;
    }
    m_pressed = false;
    update();
    event->ignore();
}

TitleView::TitleView(QWidget *parent)
    : ContTitleBar(parent)
{
    QFont title = parent ? parent->font() : font();
    QFont line = title;
    setDefaultFont(title);
    setDefaultFont(line);
    // The sizes are set after setDefaultFont() so that they hold. An article size of 20 gives 29
    // and 14.
    title.setPixelSize(qMax(1, getFontSize() + 9));
    title.setWeight(75);
    line.setPixelSize(qMax(1, getFontSize() - 6));
    setFonts(title, line);
}

TypeWidget::TypeWidget(QWidget *parent)
    : ContTypeWidget(parent)
{
    QFont f = font();
    setDefaultFont(f);
    f.setPixelSize(qMax(1, getFontSize()));
    f.setWeight(75);
    setFont(f);
}

void TypeWidget::setType(const QString &text, bool randomize)
{
    // setText() can choose another side, so the present one is read first.
    const int side = isRightAligned();
    setText(text);
    if (!randomize)
        setRightAligned(side);
}
