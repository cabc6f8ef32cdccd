#include "mqsmorestatubtn.h"

#include "examdigits.h"
#include "mthememanage.h"
#include "shapedtext.h"

#include <QPainter>
#include <QPixmapCache>

MQsMoreStatuBtn::MQsMoreStatuBtn(int style, QWidget *parent)
    : QPushButton(parent)
    , m_style(style)
{
    MThemeManage *theme = MThemeManage::getInstance(this);
    m_imageFolder = theme->getOnlineTestPath(QStringLiteral("qs"), QString());
    m_digitFolder = theme->getOnlineTestPath(QStringLiteral("chrIcon"), QString());
}

void MQsMoreStatuBtn::setNumber(const QString &text)
{
    m_number = text;
    m_status = 3;
    m_shownStatus = 3;
    update();
}

void MQsMoreStatuBtn::setStatus(int status)
{
    if (status == m_status)
        return;
    m_status = status;
    if (status >= 0 && status < 4) {
        m_shownStatus = status;
        update();
    }
}

QPixmap MQsMoreStatuBtn::currentPicture() const
{
    if (width() <= 0 || height() <= 0)
        return QPixmap();
    if (m_faceStatus != m_shownStatus || m_faceWidth != width()) {
        m_faceStatus = m_shownStatus;
        m_faceWidth = width();
        switch (m_shownStatus) {
        case 0:
            m_face = m_style == 0 ? QPixmap() : scaledPicture(QStringLiteral("qsnumbg_sel.png"));
            break;
        case 1:
            m_face = scaledPicture(QStringLiteral("good.png"));
            break;
        case 2:
            m_face = scaledPicture(QStringLiteral("bad.png"));
            break;
        default:
            m_face = m_style == 0 ? QPixmap() : scaledPicture(QStringLiteral("qsnumbg.png"));
            break;
        }
    }
    return m_face;
}

QPixmap MQsMoreStatuBtn::scaledPicture(const QString &file) const
{
    // Every button of a board has the same size: the pictures are loaded and scaled once and
    // shared; the number is drawn over them when the button is painted.
    const QString path = m_imageFolder + file;
    const QString key = QStringLiteral("MQsMoreStatuBtn:%1@%2").arg(path).arg(width());
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture.load(path);
    if (!picture.isNull() && width() > 2)
        picture = picture.scaledToWidth(width() - 2, Qt::SmoothTransformation);
    if (!picture.isNull())
        QPixmapCache::insert(key, picture);
    return picture;
}

// The number in a face of the given size (the status picture's, or the button's where the
// children's board has none): digit pictures on the children's board, the font on the other.
void MQsMoreStatuBtn::drawNumber(QPainter &painter, const QSize &face) const
{
    if (m_number.isEmpty())
        return;
    if (m_style == 0) {
        const QSize cell = examDigitCellForWidth(width() / 2 - 5 * m_scale);
        const int x = (face.width() - m_number.size() * cell.width()) / 2 - 1;
        drawExamDigits(painter, m_digitFolder, m_number, m_shownStatus == 0 ? QStringLiteral("b") : QStringLiteral("o"),
                       QPoint(x, (face.height() - cell.height()) / 2), cell);
        return;
    }
    const QFont &f = font();
    painter.setFont(f);
    const QFontMetrics fm(f);
    ShapedText::draw(painter,
                     QPointF((face.width() - ShapedText::advance(f, m_number)) / 2, face.height() / 2 + fm.height() / 3),
                     m_number);
}

void MQsMoreStatuBtn::setBackdrop(const QPixmap &backdrop, const QRect &area)
{
    if (backdrop.isNull() && m_backdrop.isNull())
        return;
    // The part of a larger picture is drawn from that picture: no piece is copied out of it.
    const QRect part = area.isNull() ? backdrop.rect() : area;
    const bool fits = !backdrop.isNull() && part.size() == size() && backdrop.rect().contains(part);
    m_backdrop = fits ? backdrop : QPixmap();
    m_backdropArea = fits ? part : QRect();
    m_backdropPlace = pos();
    setAttribute(Qt::WA_OpaquePaintEvent, !m_backdrop.isNull());
    update();
}

void MQsMoreStatuBtn::moveEvent(QMoveEvent *event)
{
    QPushButton::moveEvent(event);
    if (!m_backdrop.isNull() && pos() != m_backdropPlace)
        setBackdrop(QPixmap());   // another part of the board lies under it now
}

void MQsMoreStatuBtn::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    m_faceStatus = -1;
    if (!m_backdrop.isNull() && m_backdropArea.size() != size())
        setBackdrop(QPixmap());
}

// The status picture, centred (shrunk while pressed), the number over it where the status
// shows one, and the children's board's line between the buttons of a row.
void MQsMoreStatuBtn::drawLook(QPainter &painter) const
{
    const QPixmap picture = currentPicture();
    const bool numbered = m_shownStatus == 0 || m_shownStatus == 3;
    if (picture.isNull() && (!numbered || m_style != 0 || m_number.isEmpty()))
        return;
    // The face: the status picture, centred; the children's board draws its digits straight
    // on the button.
    const QSize face = picture.isNull() ? size() : picture.size();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.save();
    if (isDown()) {
        // Pressed: the face shrinks to five sixths of the button's width, centred.
        const int w = width() / 6 * 5;
        const int h = width() > 0 ? w * height() / width() : 0;
        painter.translate((width() - w) / 2, (height() - h) / 2);
        painter.scale(face.width() > 0 ? qreal(w) / face.width() : 1, face.height() > 0 ? qreal(h) / face.height() : 1);
    } else {
        painter.translate((width() - face.width()) / 2, (height() - face.height()) / 2);
    }
    if (!picture.isNull())
        painter.drawPixmap(0, 0, picture);
    if (numbered)
        drawNumber(painter, face);
    painter.restore();
    if (m_style == 0 && !m_lastInRow) {
        painter.setPen(QColor(210, 210, 210));
        painter.drawLine(width() - 1, height() / 5, width() - 1, height());
    }
}

void MQsMoreStatuBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_backdrop.isNull()) {
        // Opaque: the button's piece of the backdrop under every pixel, its look over it.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawPixmap(QPointF(0, 0), m_backdrop, QRectF(m_backdropArea));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    drawLook(painter);
}
