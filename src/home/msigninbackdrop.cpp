/*
 * Dims a host widget and paints a shadow around another window lying over it. The constructor
 * covers the host and filters the events of both widgets. The filter turns their moves and resizes
 * into repaints, and each paint works out the window's place afresh, so no position is stored.
 */
#include "msigninbackdrop.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace {
const QColor kShade(16, 36, 60, 120);   // the home screen's deep blue, half dimmed
const int kShadowSize = 16;
const int kShadowDrop = 5;
} // namespace

MSignInBackdrop::MSignInBackdrop(QWidget *host, QWidget *window)
    : QWidget(host)
    , m_window(window)
{
    setObjectName(QStringLiteral("signinbackdrop"));
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(host->rect());
    host->installEventFilter(this);
    if (window)
        window->installEventFilter(this);
    raise();
    show();
}

QWidget *MSignInBackdrop::hostFor(const QWidget *window)
{
    QWidget *best = nullptr;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *candidate : windows) {
        if (candidate == window || !candidate->isVisible() || candidate->windowType() == Qt::Popup
            || candidate->windowType() == Qt::ToolTip)
            continue;
        const int area = candidate->width() * candidate->height();
        // The comparison is strict, so of two equally large windows the one met first stays.
        if (!best || area > best->width() * best->height())
            best = candidate;
    }
    return best;
}

QRect MSignInBackdrop::windowRect() const
{
    if (!m_window)
        return QRect();
    // Goes through screen coordinates, because the window need not be an ancestor or a child of
    // this widget.
    return QRect(mapFromGlobal(m_window->mapToGlobal(QPoint(0, 0))), m_window->size());
}

bool MSignInBackdrop::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        // Only the host decides this widget's size; a resized window just needs its shadow
        // redrawn.
        if (watched == parent())
            setGeometry(parentWidget()->rect());
        update();
        break;
    case QEvent::Move:
    case QEvent::Show:
        update();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void MSignInBackdrop::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kShade);
    const QRect window = windowRect();
    if (window.isEmpty())
        return;
    // A soft shadow, a little lower than the window: faint layers that grow towards the
    // window, so it darkens gently up to its edge.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 9));
    const QRect base = window.translated(0, kShadowDrop);
    // Layer i reaches i pixels beyond the base, so a spot between 9 and 10 pixels out lies under
    // layers 16 to 10, seven in all, and one touching the edge under all sixteen.
    for (int i = kShadowSize; i > 0; --i)
        painter.drawRoundedRect(QRectF(base).adjusted(-i, -i, i, i), i, i);
}
