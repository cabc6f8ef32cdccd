/*
 * Takes one picture view from waiting to shown. setUrl starts a timer whose ticks turn the spinner
 * in paintEvent; setPicture stops it once it has a usable picture, and showFailed stops it without
 * one. A GIF is prepared in setPicture but played from paintEvent, with frameChanged_sltos ending
 * each run. reset(true) also stops the timer and drops the link, so the view can serve another
 * picture.
 */
#include "cvimgview.h"

#include "cvimglabel.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMovie>
#include <QPainter>
#include <QTimer>

int imageKindOf(const QString &path)
{
    const QString suffix = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    // Without a dot, lastIndexOf gives -1 and mid(0) the whole path, so a file named just "jpg"
    // would count as kind 0 without this test.
    if (!path.contains(QLatin1Char('.')))
        return 4;
    if (suffix == QLatin1String("jpg"))
        return 0;
    if (suffix == QLatin1String("png"))
        return 1;
    if (suffix == QLatin1String("bmp"))
        return 2;
    if (suffix == QLatin1String("gif"))
        return 3;
    return 4;
}

int linkKindOf(const QString &url)
{
    // The part may stand anywhere in the link and its case counts, so the order of the tests
    // decides: "a.mp3.htm" is 6 but "a.mp4.htm" is 3.
    auto has = [&url](const char *part) { return url.contains(QLatin1String(part)); };
    if (has(".swf"))
        return 2;
    if (has(".mp4") || has(".3gp") || has(".avi") || has(".rmvb"))
        return 3;
    if (has(".htm"))
        return 6;
    if (has(".mp3"))
        return 4;
    if (has(".json"))
        return 5;
    return url.isEmpty() ? 1 : 6;
}

QPixmap CvImgView::loadBounded(const QString &path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    // 8192 x 4096 is 33554432 pixels, over the limit, and is read as 4096 x 2048. The product is
    // taken in 64 bits because two int sides can overflow. A very thin picture could scale to a
    // side of 0, hence the minimum of 1 x 1.
    if (size.isValid() && qint64(size.width()) * size.height() > maxPicturePixels) {
        const QSize bounded = size.scaled(QSize(maxPictureSide, maxPictureSide), Qt::KeepAspectRatio);
        reader.setScaledSize(bounded.expandedTo(QSize(1, 1)));
    }
    return QPixmap::fromImage(reader.read());
}

CvImgView::CvImgView(int imageMode, QWidget *parent)
    : QWidget(parent)
    , m_label(new CvImgLabel(this))
    , m_spinTimer(new QTimer(this))
    , m_imageMode(imageMode != 0)
    , m_spinPixmap(QStringLiteral(":/contview_new_qrc/loading_smal.png"))
{
    setObjectName(QStringLiteral("CvImgView"));
    connect(m_label, &CvImgLabel::clicked_signals, this, &CvImgView::clicked_signals);
    m_spinTimer->setInterval(spinIntervalMs);
    connect(m_spinTimer, &QTimer::timeout, this, &CvImgView::loadingTimeout_slots);
    reset(true);
}

bool CvImgView::isSpinning() const
{
    return m_spinTimer->isActive();
}

void CvImgView::clearPicture()
{
    m_label->clear();
    if (m_movie)
        m_movie->stop();
    m_path.clear();
    m_hasPicture = false;
    m_movieJustEnded = false;
}

void CvImgView::reset(bool full)
{
    clearPicture();
    if (full) {
        m_spinTimer->stop();
        m_linkUrl.clear();
        m_imageKind = 4;
        m_linkKind = 1;
        m_url.clear();
        resize(1, 1);
    }
}

void CvImgView::setUrl(const QString &url)
{
    m_url = url;
    m_spinAngle = 0;
    // Starting an active timer again would restart its interval and delay the next turn.
    if (!m_spinTimer->isActive())
        m_spinTimer->start();
}

void CvImgView::setPicture(const QString &path)
{
    clearPicture();
    // A hidden view gets its resize event only when shown: the label follows the size now, so
    // the scaling below compares with the size the picture will have.
    placeLabel();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    m_hasPicture = true;
    m_path = path;
    m_imageKind = imageKindOf(path);
    QSize picture;
    if (m_imageKind == 3) {
        if (!m_movie) {
            m_movie = new QMovie(this);
            connect(m_movie, &QMovie::frameChanged, this, &CvImgView::frameChanged_sltos);
        }
        m_movie->setFileName(path);
        // Starting decodes the first frame, whose size is needed below; paintEvent starts the real
        // run.
        m_movie->start();
        const QPixmap first = m_movie->currentPixmap();
        m_movie->stop();
        if (!first.isNull()) {
            m_label->setPixmap(first);
            m_label->setMovie(m_movie);
            picture = first.size();
        }
    } else {
        if (m_movie)
            m_movie->stop();
        const QPixmap loaded = loadBounded(path);
        if (!loaded.isNull()) {
            m_label->setPixmap(loaded);
            picture = loaded.size();
        }
    }
    if (picture.isValid() && !picture.isEmpty()) {
        const QSize box = m_label->size();
        const double pictureAspect = double(picture.width()) / picture.height();
        const double labelAspect = box.height() > 0 ? double(box.width()) / box.height() : 0.0;
        // Close proportions are stretched to fill the label: 400 x 300 (1.33) in 300 x 300 (1.0)
        // differs by 0.33. A 600 x 200 picture (3.0) differs by 2.0 and keeps its own size.
        m_label->setScaledContents(qAbs(pictureAspect - labelAspect) < 0.7);
        m_spinTimer->stop();
    }
    m_label->show();
}

void CvImgView::showFailed()
{
    clearPicture();
    placeLabel();
    m_spinTimer->stop();
    m_label->show();
    update();
}

void CvImgView::setLink(const QString &url)
{
    m_linkKind = linkKindOf(url);
    m_linkUrl = url;
    m_label->setClickable(m_imageMode || m_linkKind != 1);
}

void CvImgView::setMargin(int margin)
{
    m_margin = margin;
    placeLabel();
}

QPoint CvImgView::picturePos(bool inContent) const
{
    return inContent ? pos() + m_label->pos() : m_label->pos();
}

void CvImgView::frameChanged_sltos(int frame)
{
    // Frames count from 0, so a GIF of 3 frames stops at frame 2. A frameCount of 0 means the
    // format does not tell, and nothing is stopped here.
    if (m_movie && frame >= m_movie->frameCount() - 1 && m_movie->frameCount() > 0
        && m_movie->state() == QMovie::Running) {
        m_movie->stop();
        m_movieJustEnded = true;
    }
}

void CvImgView::loadingTimeout_slots()
{
    m_spinTick = true;
    update();
}

void CvImgView::paintEvent(QPaintEvent *)
{
    if (m_imageKind == 3 && m_hasPicture && m_movie && isVisible() && m_movie->state() != QMovie::Running) {
        if (m_movieJustEnded)
            m_movieJustEnded = false;
        else
            m_movie->start();
    }
    if (!m_hasPicture && m_spinTick && !m_spinPixmap.isNull()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(m_spinAngle);
        painter.drawPixmap(-m_spinPixmap.width() / 2, -m_spinPixmap.height() / 2, m_spinPixmap);
        // At one step per 45 ms tick, 24 steps make a full circle in about 1.1 seconds.
        m_spinAngle = (m_spinAngle + 15) % 360;
    }
    m_spinTick = false;
}

void CvImgView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeLabel();
}

void CvImgView::placeLabel()
{
    // A view of 1 x 1 with a margin of 5 would give a side of -9, so the size stops at 0.
    m_label->setGeometry(m_margin, m_margin, qMax(0, width() - 2 * m_margin), qMax(0, height() - 2 * m_margin));
}
