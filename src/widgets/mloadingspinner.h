#pragma once
// Draws one frame of the busy spinner used by the list header and footer: the platform's
// picture ":/platformplugin/image/loading<frame>.png", or a drawn ring when that is missing.

class QPainter;
class QRect;

namespace MLoadingSpinner {
constexpr int frameCount = 6;
void paint(QPainter &painter, const QRect &target, int frame);
}
