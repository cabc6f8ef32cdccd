#include "mqsmorestatubtn.h"

#include "examdigits.h"
#include "mthememanage.h"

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
    m_picturesBuilt = false;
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

const QPixmap &MQsMoreStatuBtn::currentPicture() const
{
    if (!m_picturesBuilt) {
        m_pictures.fill(QPixmap(), 4);
        m_built.fill(false, 4);
        // Not sized or numbered yet: built once it is.
        m_picturesBuilt = width() > 0 && height() > 0 && !m_number.isEmpty();
        if (!m_picturesBuilt)
            return m_pictures.at(m_shownStatus);
    }
    // Only the picture of the status on show is drawn: most buttons of a board show one or two
    // of the four in an exam.
    if (!m_built.at(m_shownStatus)) {
        m_pictures[m_shownStatus] = buildPicture(m_shownStatus);
        m_built[m_shownStatus] = true;
    }
    return m_pictures.at(m_shownStatus);
}

QPixmap MQsMoreStatuBtn::scaledPicture(const QString &file) const
{
    // Every button of a board has the same size: the pictures are loaded and scaled once and
    // shared (a number drawn on one detaches that button's copy).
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

QPixmap MQsMoreStatuBtn::buildPicture(int status) const
{
    switch (status) {
    case 1:
        return scaledPicture(QStringLiteral("good.png"));
    case 2:
        return scaledPicture(QStringLiteral("bad.png"));
    default:
        break;
    }
    // On show (0) and any other (3): the number on its background.
    const bool current = status == 0;
    QPixmap picture;
    if (m_style == 0) {
        picture = QPixmap(size());
        picture.fill(Qt::transparent);
        renderNumber(picture, m_number, current ? QStringLiteral("b") : QStringLiteral("o"));
    } else {
        picture = scaledPicture(current ? QStringLiteral("qsnumbg_sel.png") : QStringLiteral("qsnumbg.png"));
        renderNumber(picture, m_number, QString());
    }
    return picture;
}

void MQsMoreStatuBtn::renderNumber(QPixmap &target, const QString &text, const QString &suffix) const
{
    if (target.isNull())
        return;
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_style == 0) {
        const QSize cell = examDigitCellForWidth(width() / 2 - 5 * m_scale);
        const int x = (target.width() - text.size() * cell.width()) / 2 - 1;
        drawExamDigits(painter, m_digitFolder, text, suffix, QPoint(x, (target.height() - cell.height()) / 2), cell);
        return;
    }
    const QFontMetrics fm(font());
    painter.setFont(font());
    painter.drawText((target.width() - fm.horizontalAdvance(text)) / 2,
                     target.height() / 2 + fm.height() / 3, text);
}

// A board that is resized after its buttons exist gives them their new size: rebuild the
// pictures for it (an unsized button would otherwise stay blank).
void MQsMoreStatuBtn::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    m_picturesBuilt = false;
}

void MQsMoreStatuBtn::paintEvent(QPaintEvent *)
{
    const QPixmap &picture = currentPicture();
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (isDown()) {
        const int w = width() / 6 * 5;
        const int h = width() > 0 ? w * height() / width() : 0;
        painter.drawPixmap(QRect((width() - w) / 2, (height() - h) / 2, w, h), picture);
    } else {
        painter.drawPixmap((width() - picture.width()) / 2, (height() - picture.height()) / 2, picture);
    }
    if (m_style == 0 && !m_lastInRow) {
        painter.setPen(QColor(210, 210, 210));
        painter.drawLine(width() - 1, height() / 5, width() - 1, height());
    }
}
