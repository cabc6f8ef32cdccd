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
    if (!m_picturesBuilt)
        buildPictures();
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

void MQsMoreStatuBtn::buildPictures() const
{
    m_pictures.clear();
    if (width() <= 0 || height() <= 0 || m_number.isEmpty()) {
        // Not sized or numbered yet: built again once it is.
        m_pictures.resize(4);
        return;
    }
    m_picturesBuilt = true;
    QPixmap current;
    QPixmap normal;
    if (m_style == 0) {
        current = QPixmap(size());
        current.fill(Qt::transparent);
        renderNumber(current, m_number, QStringLiteral("b"));
        normal = QPixmap(size());
        normal.fill(Qt::transparent);
        renderNumber(normal, m_number, QStringLiteral("o"));
    } else {
        current = scaledPicture(QStringLiteral("qsnumbg_sel.png"));
        renderNumber(current, m_number, QString());
        normal = scaledPicture(QStringLiteral("qsnumbg.png"));
        renderNumber(normal, m_number, QString());
    }
    m_pictures << current << scaledPicture(QStringLiteral("good.png"))
               << scaledPicture(QStringLiteral("bad.png")) << normal;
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
