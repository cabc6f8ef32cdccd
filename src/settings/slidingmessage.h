#pragma once
// Short confirmations of the settings pages: a label that slides down from above its page in
// 500 ms and, when the page's 1500 ms timer calls slideOut(), back up again. A new message
// replaces the one still showing.

#include <QLabel>
#include <QPointer>

namespace SlidingMessage {
// Replaces the label in slot by a new one over parent at geometry (above the top edge) and
// slides it down to y = 0.
void show(QPointer<QLabel> &slot, QWidget *parent, const QString &style, const QRect &geometry,
          const QString &text);
// Slides the label from where it stands up to hidden, a y of above.
void slideOut(QLabel *label, int above);
}
