/*
 * Covers its parent with a widget that holds the list panel and moves only that panel, with one
 * animation shared by both directions. m_closing tells which way the current or last slide goes,
 * and animationFinish_slots() reads it to decide between staying shown and hiding. slideIn()
 * remembers its starting rectangle, which slideOut() later uses as its target. A picked link is
 * passed on as soon as the slide out has begun, not when it ends.
 */
#include "childmenuver.h"

#include "contglobals.h"
#include "lsitemwid.h"
#include "menulistwid.h"

#include <QAbstractAnimation>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPropertyAnimation>

ChildMenuVer::ChildMenuVer(int margin, QWidget *parent)
    : QWidget(parent)
    , m_panel(nullptr)
    , m_animation(nullptr)
{
    if (parent)
        resize(parent->size());
    QFont smaller = font();
    // pixelSize() is -1 for a font set in points, so such a font is reduced by point size instead,
    // to no less than 6.
    if (smaller.pixelSize() > 2)
        smaller.setPixelSize(smaller.pixelSize() - 2);
    else
        smaller.setPointSizeF(qMax(6.0, smaller.pointSizeF() - 1.5));
    setFont(smaller);

    const int viewHeight = g_contViewHeight > 0 ? g_contViewHeight : height();
    QPixmap background(QStringLiteral(":/contview_new_qrc/menuListbg.png"));
    QSize panel(qMax(1, width() / 3), qMax(1, height() * 3 / 4));
    if (!background.isNull())
    {
        // Scales the picture by view height over 630 and keeps its proportions: a 300 x 600
        // picture in a view 315 high gives a panel of 150 x 300.
        const int h = qMax(1, int(background.height() * double(viewHeight) / 630));
        panel = QSize(qMax(1, int(double(background.width()) * h / background.height())), h);
    }
    m_panel = new MenuListWid(this);
    m_panel->resize(panel);
    m_panel->move(width() - panel.width() - margin, (height() - panel.height()) / 2);
    connect(m_panel, &MenuListWid::playUrl_signals, this, &ChildMenuVer::playUrl_slots);

    m_animation = new QPropertyAnimation(m_panel, "geometry", this);
    m_animation->setDuration(slideMs);
    connect(m_animation, &QPropertyAnimation::finished, this, &ChildMenuVer::animationFinish_slots);

    // Taken before any slide moves the panel; this is the resting place for both directions and
    // the area that counts as inside for a press.
    m_shownRect = m_panel->geometry();
    hide();
}

void ChildMenuVer::setItems(const QList<ContItemInfo> &items)
{
    m_items = items;
    m_panel->setItems(items);
    if (items.isEmpty())
        return;
    const QString link = LsItemWid::linkOf(items.first());
    slideOut();
    emit playUrl_signals(link);
}

void ChildMenuVer::slideIn(const QRect &from)
{
    setFocus();
    show();
    raise();
    const bool running = m_animation->state() == QAbstractAnimation::Running;
    if (running && !m_closing)
        return;
    // Called back while sliding out: turn round from where the panel is now.
    const QRect start = running ? m_panel->geometry() : from;
    // stop() in mid-slide does not emit finished, so turning round does not run
    // animationFinish_slots() for the abandoned direction.
    m_animation->stop();
    m_closing = false;
    m_fromRect = from;
    m_animation->setEasingCurve(QEasingCurve::OutBack);
    m_animation->setStartValue(start);
    m_animation->setEndValue(m_shownRect);
    m_animation->start();
}

void ChildMenuVer::slideOut()
{
    // A hidden menu has nothing to slide; an animation would only keep the next slideIn out.
    const bool running = m_animation->state() == QAbstractAnimation::Running;
    if (isHidden() || (running && m_closing))
        return;
    // Escape or a tap while still sliding in sends it back from where the panel is now.
    const QRect start = running ? m_panel->geometry() : m_shownRect;
    m_animation->stop();
    m_closing = true;
    m_animation->setEasingCurve(QEasingCurve::InBack);
    m_animation->setStartValue(start);
    // Without a valid rectangle from slideIn() the panel stays in place, and the menu still hides
    // when the animation finishes.
    m_animation->setEndValue(m_fromRect.isValid() ? m_fromRect : m_shownRect);
    m_animation->start();
}

void ChildMenuVer::animationFinish_slots()
{
    if (!m_closing) {
        show();
        return;
    }
    // The signal goes out only if the menu is still visible on screen, but the focus return and
    // hide() below happen either way.
    if (isVisible())
        emit quitDone_signals();
    if (parentWidget())
        parentWidget()->setFocus();
    hide();
}

void ChildMenuVer::playUrl_slots(QString url)
{
    slideOut();
    emit playUrl_signals(url);
}

void ChildMenuVer::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // A press inside the panel's resting area that reaches this widget is accepted without closing
    // the menu.
    if (!m_shownRect.contains(event->pos()))
        slideOut();
}

void ChildMenuVer::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_6) {
        event->accept();
        slideOut();
        return;
    }
    QWidget::keyReleaseEvent(event);
}
