/*
 * Shows one message label at a time per slot and moves it with a position animation. Both
 * directions go through slide(), which starts from wherever the label stands at that moment.
 */
#include "slidingmessage.h"

#include <QPropertyAnimation>

namespace {
void slide(QLabel *label, const QPoint &to)
{
    // The label is the animation's parent, so deleting the label in mid-slide ends its animation
    // too.
    auto *animation = new QPropertyAnimation(label, "pos", label);
    animation->setDuration(500);
    animation->setStartValue(label->pos());
    animation->setEndValue(to);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
} // namespace

void SlidingMessage::show(QPointer<QLabel> &slot, QWidget *parent, const QString &style,
                          const QRect &geometry, const QString &text)
{
    if (slot) {
        slot->close();
        // The old label is deleted later from the event loop, while slot already holds the new
        // one.
        slot->deleteLater();
    }
    slot = new QLabel(parent);
    slot->setObjectName(QStringLiteral("messagelabel"));
    slot->setStyleSheet(style);
    slot->setGeometry(geometry);
    slot->setTextFormat(Qt::PlainText);
    slot->setText(text);
    slot->setWordWrap(true);
    slot->setAlignment(Qt::AlignCenter);
    slot->show();
    slot->raise();
    slide(slot, QPoint(geometry.x(), 0));
}

void SlidingMessage::slideOut(QLabel *label, int above)
{
    if (label)
        slide(label, QPoint(label->x(), above));
}
