/*
 * Runs the bar on two timers: one fades the dimming in, the other turns the waiting picture. While
 * bytes are still due, progress_slots keeps the turning picture on the panel; at the end it shows
 * the controls and starts the fade over. The music player's time and completion signals move the
 * slider and labels, and play_slots sends it commands in return. Backgrounds are set through the
 * palette's Window brush, so the bar and its panel need auto-fill switched on.
 */
#include "mplayerbar.h"

#include "mmusicplayservice.h"
#include "mnotifier.h"
#include "mplatformplugin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTime>
#include <QTimerEvent>

#include <climits>

namespace {

const int kStepMs = 45;
const int kDimLimit = 100;
const int kFadeStep = 20;
const int kSpinStep = 15;
const qint64 kHourMs = 3600000;

const char kSliderStyle[] =
    "QSlider::groove:horizontal {background-color:transparent;height: 2px;}"
    "QSlider::sub-page:horizontal {background: qlineargradient(x1: 0, y1: 0.2, x2: 1, y2: 1, stop: 0 #5DCCFF, "
    "stop: 1 #1874CD);height: 2px;max-height:2px;}"
    "QSlider::add-page:horizontal {background: #4A708B;height: 2px;max-height:2px;}"
    "QSlider::handle:horizontal {background:  #45ADED;    width: 2px;    margin-top: -6px;    margin-bottom: -6px; }"
    "QSlider::handle:horizontal:hover {background: #2A8BDA;    width: 2px;    margin-top: -6px;    margin-bottom: -6px;}";

void setWindowBrush(QWidget *w, const QBrush &brush)
{
    QPalette p = w->palette();
    p.setBrush(QPalette::Window, brush);
    w->setPalette(p);
}

} // namespace

QString MPlayerBar::clockText(qint64 ms, bool withHours)
{
    // Clamped to one millisecond short of a day, as QTime wraps at midnight. 65000 gives "01:05";
    // without hours the hour part is dropped, so callers choose withHours from the length.
    const QTime t = QTime(0, 0).addMSecs(int(qBound<qint64>(0, ms, 24 * kHourMs - 1)));
    return t.toString(withHours ? QStringLiteral("hh:mm:ss") : QStringLiteral("mm:ss"));
}

void MPlayerBar::drawTurned(QPixmap &target, const QPixmap &picture, int angle)
{
    if (target.isNull() || picture.isNull())
        return;
    QPainter p(&target);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The origin moves to the middle of the target before the rotation, so the picture, drawn half
    // its size up and left, turns about its own centre. In the other order that centre would swing
    // round.
    p.translate(target.width() / 2.0, target.height() / 2.0);
    p.rotate(angle);
    p.drawPixmap(-picture.width() / 2, -picture.height() / 2, picture);
}

MPlayerBar::MPlayerBar(const QString &imageDir, const QRect &panelRect, QWidget *parent)
    : QWidget(parent)
    , m_imageDir(imageDir)
    , m_panelRect(panelRect)
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_spinnerPicture = QPixmap(imageDir + QStringLiteral("loading.png"));
    QWidget *host = this;
    // An empty rectangle has its right edge left of its left edge and gives no panel: the controls
    // then sit on the bar itself, and the spinner and closing by a tap outside are off.
    if (panelRect.right() >= panelRect.left() && panelRect.bottom() >= panelRect.top()) {
        m_panel = new QWidget(this);
        m_panel->setGeometry(panelRect);
        m_panel->setAutoFillBackground(true);
        setWindowBrush(m_panel, Qt::transparent);
        host = m_panel;
    }
    m_playButton = new QPushButton(host);
    m_playButton->setFocusPolicy(Qt::NoFocus);
    setButtonPicture(QStringLiteral("video_icon.png"));
    connect(m_playButton, &QPushButton::clicked, this, &MPlayerBar::play_slots);
    m_positionLabel = new QLabel(QStringLiteral("00:00"), host);
    m_slider = new QSlider(Qt::Horizontal, host);
    m_slider->setStyleSheet(QLatin1String(kSliderStyle));
    m_totalLabel = new QLabel(QStringLiteral("00:00"), host);
    auto *row = new QHBoxLayout(host);
    row->addWidget(m_playButton);
    row->addWidget(m_positionLabel);
    row->addWidget(m_slider);
    row->addWidget(m_totalLabel);
    showControls(false);
    if (m_panel)
        startFade();

    m_player = MMusicPlayService::getInstance(this);
    m_player->setRepeatMode(MMusicPlayService::PlayOnce);
    connect(m_player, &MMusicPlayService::totalTimeChanged_signals, this, &MPlayerBar::updateTime_slots);
    if (MNotifier *notifier = MPlatformPlugin::getInstance()->getNotifier())
        connect(notifier, &MNotifier::mediaCompleted, this, &MPlayerBar::mediaCompleted_slots);

    setAutoFillBackground(true);
    setWindowBrush(this, Qt::transparent);
}

void MPlayerBar::setButtonPicture(const QString &name)
{
    const QString url = m_imageDir + name;
    m_playButton->setStyleSheet(QStringLiteral("QPushButton{border-image:url(%1);border:0px;}"
                                               "QPushButton:pressed{border-image:url(%1);border:0px;}")
                                    .arg(url));
}

void MPlayerBar::showControls(bool on)
{
    for (QWidget *w : {static_cast<QWidget *>(m_playButton), static_cast<QWidget *>(m_positionLabel),
                       static_cast<QWidget *>(m_slider), static_cast<QWidget *>(m_totalLabel)})
        w->setVisible(on);
}

bool MPlayerBar::controlsShown() const
{
    // isHidden asks for the button's own flag, so the answer holds even while the bar itself is
    // not on screen; isVisible would say no then.
    return !m_playButton->isHidden();
}

QString MPlayerBar::positionText() const
{
    return m_positionLabel->text();
}

QString MPlayerBar::totalText() const
{
    return m_totalLabel->text();
}

int MPlayerBar::sliderValue() const
{
    return m_slider->value();
}

int MPlayerBar::sliderMaximum() const
{
    return m_slider->maximum();
}

void MPlayerBar::startFade()
{
    m_alpha = 0;
    m_fadeTimer.start(kStepMs, this);
}

void MPlayerBar::setCovers(const QPixmap &top, const QPixmap &bottom)
{
    // Stored undimmed: fadeStep puts shaded copies into the labels, so the pictures appear with a
    // tick of the fade.
    m_topPicture = top;
    m_bottomPicture = bottom;
    if (!m_topCover) {
        m_topCover = new QLabel(this);
        m_topCover->resize(top.size());
        m_topCover->move(0, 0);
    }
    if (!m_bottomCover) {
        m_bottomCover = new QLabel(this);
        m_bottomCover->resize(bottom.size());
        m_bottomCover->move((width() - bottom.width()) / 2, height() - bottom.height());
    }
    m_topCover->show();
    m_bottomCover->show();
}

void MPlayerBar::setMedia(const QString &path, const QString &lengthMs)
{
    m_mediaPath = path;
    // Text that is no number reads as 0. "125000" shows as "02:05" and makes the slider's range
    // 125000, one step a millisecond, clamped because the slider holds an int.
    const qint64 length = lengthMs.toLongLong();
    m_totalLabel->setText(clockText(length, length >= kHourMs));
    m_slider->setMaximum(int(qBound<qint64>(0, length, INT_MAX)));
}

void MPlayerBar::setFileReady(bool ready, bool keepSpinner)
{
    showControls(ready);
    // 1 of 100 stands for a download under way, which starts the spinner before the first real
    // report.
    if (!ready && !keepSpinner)
        progress_slots(1, 100);
    if (m_panel)
        startFade();
}

void MPlayerBar::progress_slots(qint64 received, qint64 total)
{
    if (!m_panel)
        return;
    if (received < total) {
        // Reports come repeatedly; starting again at each would throw the angle back to 0.
        if (!m_spinnerTimer.isActive()) {
            m_angle = 0;
            m_spinnerTimer.start(kStepMs, this);
        }
        return;
    }
    m_spinnerTimer.stop();
    showControls(true);
    startFade();
}

void MPlayerBar::updateTime_slots(qint64 total, qint64 position)
{
    // Both labels take their form from the total, so the position reads "00:00:05" beside an
    // hour-long note.
    const bool hours = total >= kHourMs;
    m_positionLabel->setText(clockText(position, hours));
    m_totalLabel->setText(clockText(total, hours));
    m_slider->setValue(int(qBound<qint64>(0, position, INT_MAX)));
}

void MPlayerBar::mediaCompleted_slots()
{
    m_slider->setValue(0);
    m_paused = false;
    setButtonPicture(QStringLiteral("video_icon.png"));
}

void MPlayerBar::play_slots()
{
    // sender() is null when the slot is called directly, so playback starts just through a signal
    // such as the button's click.
    if (!sender() || m_mediaPath.isEmpty() || !m_player)
        return;
    if (m_player->isPlaying()) {
        m_paused = true;
        m_player->pause();
        setButtonPicture(QStringLiteral("video_icon.png"));
        return;
    }
    // Resume only what this bar paused; anything else (a finished note, another sound) is
    // loaded again from its start.
    if (m_paused && m_player->currentSource() == m_mediaPath)
        m_player->start();
    else
        m_player->loadAndPlay(QStringList{m_mediaPath}, 0);
    m_paused = false;
    setButtonPicture(QStringLiteral("pause_icon.png"));
}

void MPlayerBar::fadeStep()
{
    // m_alpha runs past this limit for the panel's sake; from 120 on the screen keeps the shade of
    // 100.
    if (m_alpha <= kDimLimit) {
        const QColor dim(120, 120, 120, m_alpha);
        setWindowBrush(this, dim);
        const auto cover = [&dim](QLabel *label, const QPixmap &picture) {
            if (!label || picture.isNull())
                return;
            // Shading a fresh copy leaves the stored picture as it was; painting on the same one
            // would add each tick's shade to the last.
            QPixmap copy = picture;
            QPainter p(&copy);
            p.fillRect(copy.rect(), dim);
            p.end();
            label->setPixmap(copy);
        };
        cover(m_topCover, m_topPicture);
        cover(m_bottomCover, m_bottomPicture);
    }
    // While the controls are hidden the panel's brush holds the spinner frame, which this white
    // would replace.
    if (m_panel && controlsShown())
        setWindowBrush(m_panel, QColor(255, 255, 255, qMin(m_alpha, 255)));
    m_alpha += kFadeStep;
    if (m_alpha >= 255)
        m_fadeTimer.stop();
}

void MPlayerBar::spinnerStep()
{
    if (!m_panel)
        return;
    QPixmap frame(m_panel->size());
    frame.fill(Qt::transparent);
    drawTurned(frame, m_spinnerPicture, m_angle);
    setWindowBrush(m_panel, QBrush(frame));
    // 24 ticks of 15 degrees make one turn, a little over a second; after 345 comes 0.
    m_angle = (m_angle + kSpinStep) % 360;
}

void MPlayerBar::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_fadeTimer.timerId())
        fadeStep();
    else if (event->timerId() == m_spinnerTimer.timerId())
        spinnerStep();
    else
        QWidget::timerEvent(event);
}

void MPlayerBar::mousePressEvent(QMouseEvent *event)
{
    // Accepted so that the press does not travel on to the parent. Closing also deletes the bar,
    // through WA_DeleteOnClose.
    event->accept();
    if (m_panel && !m_panelRect.contains(event->pos()))
        close();
}

void MPlayerBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_spinnerPicture.isNull() && m_panel) {
        // A panel 60 high gets a spinner 50 high. An equal height is left alone, as scaling the
        // scaled picture again would blur it.
        const int h = m_panel->height() - 10;
        if (h > 0 && m_spinnerPicture.height() != h)
            m_spinnerPicture = m_spinnerPicture.scaledToHeight(h, Qt::SmoothTransformation);
    }
    const int h = m_panel ? m_panel->height() : height();
    m_playButton->setFixedSize(h / 2, h / 2);
    const int labelWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("mm:ss"));
    for (QLabel *label : {m_positionLabel, m_totalLabel}) {
        label->setFont(font());
        label->setFixedWidth(labelWidth);
    }
    if (m_bottomCover && !m_bottomPicture.isNull())
        m_bottomCover->move((width() - m_bottomPicture.width()) / 2, height() - m_bottomPicture.height());
}
