/*
 * Draws a media element in layers over what QLabel paints, and turns raw mouse events into taps. A
 * picture load first finds a readable format, then hands QLabel either a movie or a pixmap, and
 * finally ends the spinner and settles the centre text. Starting to load sets the flag and runs a
 * timer that only advances an angle and requests a repaint; painting reads that angle. While the
 * loading flag is set, the icon, the caption and the placeholder stay undrawn. The press and move
 * flags are shared by the mouse handlers and the painting.
 */
#include "mimagewid.h"

#include "mthememanage.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>

namespace {
const int kSpinnerTickMs = 45;
// In degrees: a full turn takes 360 / 15 = 24 ticks, at 45 ms each about 1.1 seconds.
const int kSpinnerStep = 15;
const int kDragDistance = 5;
const int kMaxIconSide = 80;
const char *kPauseIcon = ":/appsdes/icon/pause_bg_icon.png";
const char *kPlayIcon = ":/appsdes/icon/play_bg_icon.png";
} // namespace

MImageWid::MImageWid(QWidget *parent) : QLabel(parent)
{
    setScaledContents(true);
    setAlignment(Qt::AlignCenter);
}

void MImageWid::setMode(int mode)
{
    m_mode = mode;
    switch (mode) {
    case Playing:
        m_icon = QPixmap(QString::fromLatin1(kPauseIcon));
        m_caption.clear();
        break;
    case Stopped:
    case Ready:
        m_icon = QPixmap(QString::fromLatin1(kPlayIcon));
        m_caption.clear();
        break;
    case Link:
        m_caption = tr("Click to view");
        break;
    default:
        m_icon = QPixmap();
        m_caption.clear();
        break;
    }
    update();
}

QString MImageWid::probeFormat(const QString &file)
{
    {
        QImageReader reader(file);
        if (reader.canRead())
            return QString::fromLatin1(reader.format());
    }
    if (!QFileInfo(file).isFile())
        return QString();
    // Names are forced here because detection by content has already failed. A format counts only
    // once the whole image decodes, since canRead() can succeed on data that read() then rejects.
    for (const char *format : {"jpg", "png", "bmp", "gif"}) {
        QImageReader reader(file, format);
        reader.setDecideFormatFromContent(false);
        if (reader.canRead() && !reader.read().isNull())
            return QString::fromLatin1(format);
    }
    return QString();
}

void MImageWid::loadPicture(const QString &file)
{
    const QString format = probeFormat(file);
    bool shown = false;
    if (format == QLatin1String("gif")) {
        // Every GIF plays as a movie, so an animated one moves (a still GIF is a one-frame movie).
        if (!m_movie) {
            m_movie = new QMovie(this);
            connect(m_movie, &QMovie::frameChanged, this, &MImageWid::frameChanged_sltos);
        }
        // The movie object is reused, so it is stopped and detached before its file changes.
        // Detaching also clears the label: a GIF that fails here and as a still below leaves no
        // older picture behind.
        m_movie->stop();
        setMovie(nullptr);
        m_movie->setFileName(file);
        m_movie->setFormat("gif");
        if (m_movie->isValid()) {
            setMovie(m_movie);
            m_movie->start();
            shown = true;
        }
    }
    if (!shown) {
        // Also reached by a GIF the movie could not play, which is then shown as a still. An empty
        // format lets the reader detect one itself.
        QImageReader reader(file, format.toLatin1());
        const QImage image = reader.read();
        if (!image.isNull()) {
            // Without the stop, a replaced animation would keep running unseen.
            if (m_movie) {
                m_movie->stop();
                setMovie(nullptr);
            }
            setPixmap(QPixmap::fromImage(image));
        }
    }
    stopLoading();
    // When a file that is not a GIF fails to load, the earlier picture stays, and then no failure
    // text is set.
    m_centreText = hasPicture() ? QString() : tr("load faild");
    update();
}

void MImageWid::loadLoadingImage()
{
    // Loaded and fitted once, so a later resize does not rescale it. It is only ever shrunk, along
    // the label's shorter side: in a 60 x 100 label a picture 80 wide becomes 60 wide.
    if (!m_spinnerPicture.isNull())
        return;
    m_spinnerPicture = QPixmap(MThemeManage::getInstance(this)->getPublicPath(QStringLiteral("loading.png")));
    if (m_spinnerPicture.isNull())
        return;
    if (width() < height()) {
        if (m_spinnerPicture.width() > width() && width() > 0)
            m_spinnerPicture = m_spinnerPicture.scaledToWidth(width(), Qt::SmoothTransformation);
    } else if (m_spinnerPicture.height() > height() && height() > 0) {
        m_spinnerPicture = m_spinnerPicture.scaledToHeight(height(), Qt::SmoothTransformation);
    }
}

void MImageWid::startLoading()
{
    m_centreText.clear();
    m_loading = true;
    loadLoadingImage();
    // A repeated call while the spinner turns keeps its angle instead of jumping back to zero.
    if (!m_spinner.isActive()) {
        m_angle = 0;
        m_spinner.start(kSpinnerTickMs, this);
    }
    update();
}

void MImageWid::stopLoading()
{
    m_loading = false;
    m_spinner.stop();
    update();
}

bool MImageWid::hasPicture() const
{
    if (!pixmap(Qt::ReturnByValue).isNull())
        return true;
    return isAnimated();
}

bool MImageWid::isAnimated() const
{
    // The movie object outlives its use, so its existence alone proves nothing: it must also be
    // the one the label currently holds.
    return m_movie && movie() == m_movie && m_movie->isValid();
}

void MImageWid::setCentreText(const QString &text)
{
    m_centreText = text;
    update();
}

void MImageWid::frameChanged_sltos(int)
{
}

void MImageWid::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_spinner.timerId()) {
        QLabel::timerEvent(event);
        return;
    }
    m_angle = (m_angle + kSpinnerStep) % 360;
    update();
}

void MImageWid::mousePressEvent(QMouseEvent *event)
{
    if (!m_clickable) {
        // Ignored, the press travels on to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
    m_pressed = true;
    m_moved = false;
    m_pressX = event->pos().x();
    m_pressY = event->pos().y();
    update();
}

void MImageWid::mouseMoveEvent(QMouseEvent *event)
{
    event->ignore();
    // Either axis alone is enough: 4 pixels across and 4 down is still a tap, 5 across is not.
    // Once set, the flag lasts until release, so moving back to the start does not restore the
    // tap.
    if (m_pressed && (qAbs(event->pos().x() - m_pressX) >= kDragDistance
                      || qAbs(event->pos().y() - m_pressY) >= kDragDistance)) {
        if (!m_moved) {
            m_moved = true;
            update();
        }
    }
}

void MImageWid::mouseReleaseEvent(QMouseEvent *event)
{
    // Decided before the flags are cleared. The signal goes out last, when the press state is
    // already reset for whatever the receiver does.
    const bool tap = m_clickable && m_pressed && !m_moved;
    m_pressed = false;
    m_moved = false;
    update();
    if (tap) {
        event->accept();
        emit clicked_signals();
    } else {
        event->ignore();
    }
}

void MImageWid::drawIcon(QPainter &painter)
{
    if (m_icon.isNull())
        return;
    // A 200 x 50 label gets a 50 pixel icon at (75, 0); a 200 x 100 one gets 80 pixels at (60,
    // 10).
    const int side = qMin(qMin(width(), height()), kMaxIconSide);
    painter.drawPixmap(QRect((width() - side) / 2, (height() - side) / 2, side, side), m_icon);
}

void MImageWid::drawCentred(QPainter &painter, const QString &text, int baseline, bool underline)
{
    const QFontMetrics metrics = painter.fontMetrics();
    const int x = (width() - metrics.horizontalAdvance(text)) / 2;
    painter.setPen(Qt::black);
    painter.drawText(x, baseline, text);
    if (underline) {
        painter.setPen(QPen(Qt::blue));
        painter.drawLine(x, baseline, width() - x, baseline);
    }
}

void MImageWid::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!isVisible())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool tapping = m_pressed && !m_moved;
    if (m_loading) {
        painter.setPen(QColor(0, 0, 0, 40));
        painter.setBrush(Qt::NoBrush);
        // The frame draws in by two pixels on each side while pressed, which stands in for the
        // grey shade that the early return skips.
        const int inset = tapping ? 3 : 1;
        painter.drawRoundedRect(QRect(inset, inset, width() - 2 * inset, height() - 2 * inset),
                                10, 10, Qt::RelativeSize);
        if (!m_spinnerPicture.isNull()) {
            const int side = m_spinnerPicture.width();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // Moving the origin to the centre must precede the rotation, or the picture would
            // swing around the label's corner.
            painter.translate(width() / 2.0, height() / 2.0);
            painter.rotate(m_angle);
            painter.drawPixmap(-side / 2, -side / 2, m_spinnerPicture);
        }
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!hasPicture()) {
        painter.setPen(Qt::transparent);
        painter.setBrush(QColor(220, 220, 220, 80));
        painter.drawRoundedRect(rect(), 6, 6);
        if (!m_centreText.isEmpty())
            drawCentred(painter, m_centreText, height() / 2 + painter.fontMetrics().height() / 4, false);
    }
    drawIcon(painter);
    if (tapping) {
        painter.setPen(Qt::transparent);
        painter.setBrush(QColor(230, 230, 230, 100));
        painter.drawRoundedRect(rect(), 6, 6, Qt::RelativeSize);
    }
    if (!m_caption.isEmpty())
        drawCentred(painter, m_caption, height() - painter.fontMetrics().height() / 2, true);
}
