/*
 * Stacks a desktop-sized picture and a progress bar, both found again by object name when they
 * have to change. One timer drives the picture rotation, while updateProgress() is fed from
 * outside with byte counts. Both paths end in processEvents(), so the overlay keeps repainting,
 * and other slots may run before they return.
 */
#include "mprogresswidget.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace {

// Shared by the whole process, so a new overlay goes on with the next picture instead of the
// first.
int s_backgroundCounter = 0;
constexpr int kBackgroundIntervalMs = 10000;

QSize desktopSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen a fixed size is used, so the scale never comes from a null pointer.
    return screen ? screen->geometry().size() : QSize(1200, 720);
}

} // namespace

MProgressWidget::MProgressWidget(QWidget *parent)
    : QWidget(parent)
{
    const QSize desktop = desktopSize();
    m_verticalScale = desktop.height() / 960.0;
    // The size of its children, also over a parent that has a layout.
    resize(desktop);

    auto *background = new QLabel(this);
    background->setObjectName(QStringLiteral("labelbg"));
    background->setGeometry(0, 0, desktop.width(), desktop.height());
    background->setScaledContents(true);
    background->setPixmap(QPixmap(QStringLiteral(":/image/background0.jpg")));

    auto *bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("progressbar"));
    bar->setTextVisible(false);
    bar->setGeometry(0, 0, desktop.width(), qMax(1, int(m_verticalScale * 20)));
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setStyleSheet(QStringLiteral(
        "QProgressBar#progressbar { border: none; background: rgba(255, 255, 255, 150); }"
        "QProgressBar#progressbar::chunk { background: #ff9f1c; }"));

    m_timer = new QTimer(this);
    m_timer->setInterval(kBackgroundIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &MProgressWidget::changeBackground);
    connect(m_timer, &QTimer::timeout, this, &MProgressWidget::loadingSlot);
    m_timer->start();

    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::ActiveWindowFocusReason);
}

int MProgressWidget::backgroundCounter()
{
    return s_backgroundCounter;
}

void MProgressWidget::setBackgroundCounter(int value)
{
    s_backgroundCounter = value;
}

void MProgressWidget::updateProgress(qint64 received, qint64 expected)
{
    if (auto *bar = findChild<QProgressBar *>(QStringLiteral("progressbar"))) {
        // Byte counts beyond int are shown in KiB so the bar keeps its proportion.
        int shift = 0;
        // 3 GiB is 3221225472 bytes, above INT_MAX; one round of 10 bits makes it 3145728, which
        // fits. Both counts are shifted alike.
        while ((expected >> shift) > INT_MAX || (received >> shift) > INT_MAX)
            shift += 10;
        const qint64 max = expected >> shift;
        const qint64 value = received >> shift;
        // An unknown size (zero or negative) leaves the bar as it was.
        if (max > 0) {
            bar->setMaximum(int(max));
            // With 200 of 200 the bar shows 198; a count above the expected one is capped at the
            // maximum.
            bar->setValue(received == expected ? int(value * 0.99) : int(qMin(value, max)));
        }
    }
    QCoreApplication::processEvents();
}

void MProgressWidget::changeBackground()
{
    auto *background = findChild<QLabel *>(QStringLiteral("labelbg"));
    if (!background) {
        QCoreApplication::processEvents();
        return;
    }
    // This also keeps the modulo below from dividing by zero.
    if (pictureList.isEmpty())
        return;
    const int index = s_backgroundCounter % pictureList.size();
    // Counted before the picture is loaded, so an unreadable file is passed over at the next tick
    // while the old picture stays.
    ++s_backgroundCounter;
    const QPixmap picture(pictureList.at(index));
    if (picture.isNull())
        return;
    background->setPixmap(picture);
    QCoreApplication::processEvents();
}

void MProgressWidget::loadingSlot()
{
    QCoreApplication::processEvents();
}

void MProgressWidget::keyReleaseEvent(QKeyEvent *event)
{
    // Accepted for every key, so no release travels on to the parent.
    event->accept();
    if (event->key() != Qt::Key_Escape && event->key() != Qt::Key_Close)
        return;
    if (event->isAutoRepeat())
        return;
    if (QWidget *owner = parentWidget())
        owner->setFocus(Qt::ActiveWindowFocusReason);
    emit finished();
    close();
}
