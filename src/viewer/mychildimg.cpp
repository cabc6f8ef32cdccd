/*
 * A pane loads its picture, scales it once to the pane's size and paints it centred, stretched or
 * replaced by a placeholder. Because the fitting happens in setPicture(), the pane must have its
 * final size before that call. A failed load leaves a null picture, which is what selects the
 * placeholder.
 */
#include "mychildimg.h"

#include "cvimgview.h"

#include <QMouseEvent>
#include <QPainter>

QPixmap fitPicture(const QPixmap &picture, const QSize &area)
{
    if (picture.isNull())
        return picture;
    // A square area is fitted by width. In an 800x480 area a 1000x960 picture becomes 500x480. The
    // lower limit of 1 matters because scaling to 0 yields a null pixmap.
    if (area.width() > area.height())
        return picture.scaledToHeight(qMax(1, qMin(area.height(), picture.height())),
                                      Qt::FastTransformation);
    return picture.scaledToWidth(qMax(1, qMin(area.width(), picture.width())),
                                 Qt::FastTransformation);
}

MyChildImg::MyChildImg(QWidget *parent)
    : QWidget(parent)
    , m_placeholder(QStringLiteral(":/contview_new_qrc/picBgNoShadow.png"))
{
}

void MyChildImg::setPicture(const QString &path)
{
    m_path = path;
    const QPixmap loaded = CvImgView::loadBounded(path);
    m_picture = fitPicture(loaded, size());
    if (!m_picture.isNull())
        m_offset = QPoint((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2);
    update();
}

void MyChildImg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_picture.isNull()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawPixmap((width() - m_placeholder.width()) / 2,
                           (height() - m_placeholder.height()) / 2, m_placeholder);
    } else if (m_stretched) {
        painter.drawPixmap(rect(), m_picture);
    } else {
        painter.drawPixmap(m_offset, m_picture);
    }
}

void MyChildImg::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends a press before the double click, and that press clears the flag, so it is set here
    // afterwards and the next press ends the stretching.
    m_stretched = true;
    update();
    event->accept();
}

void MyChildImg::mousePressEvent(QMouseEvent *event)
{
    m_stretched = false;
    update();
    event->ignore(); // the picture view tracks the gesture
}
