/*
 * Paints a single frame and keeps nothing between calls, so the spinner turns only when the caller
 * repaints with a new frame number.
 */
#include "mloadingspinner.h"

#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace MLoadingSpinner {

void paint(QPainter &painter, const QRect &target, int frame)
{
    if (target.width() <= 0 || target.height() <= 0)
        return;
    // Folds whatever number comes in into 0 to 5, so a caller's counter may run on or go negative:
    // -1 gives (-1 + 6) % 6 = 5.
    frame = ((frame % frameCount) + frameCount) % frameCount;
    const QPixmap picture(QStringLiteral(":/platformplugin/image/loading%1.png").arg(frame));
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!picture.isNull()) {
        painter.drawPixmap(target, picture);
    } else {
        // Six dots on a ring, the brightest one turning with the frame.
        const QPointF centre = QRectF(target).center();
        const double radius = qMin(target.width(), target.height()) * 0.36;
        const double dot = qMax(1.5, radius * 0.28);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < frameCount; ++i) {
            // Steps behind the brightest dot: at frame 1, dot 1 has age 0 and alpha 255, dot 2 age
            // 5 and alpha 75.
            const int age = (frame - i + frameCount) % frameCount;
            QColor colour(0x64, 0x5f, 0xab);
            colour.setAlpha(255 - age * 36);
            painter.setBrush(colour);
            const double a = (i * 60.0 - 90.0) * 3.14159265358979 / 180.0;
            painter.drawEllipse(centre + QPointF(radius * std::cos(a), radius * std::sin(a)), dot, dot);
        }
    }
    painter.restore();
}

}
