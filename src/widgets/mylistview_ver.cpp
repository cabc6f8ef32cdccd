/*
 * Keeps the rows in a holder inside the scrolled content, so scrolling changes the scroll bar
 * value while a stretch past an end moves the holder alone. Mouse events go to the kinetic engine,
 * which moves the list through setFlickOffset() and setOverscroll(). On release a displaced holder
 * springs back on m_timeLine, and a refresh or load-more request waits in m_pending until that
 * ends; delaySendSignals_slots() then emits it. The receiver answers with loadFinished() or
 * setLoadFailed(), which clear m_loading. The thin bar at the right is a separate widget, shown
 * and hidden by timers.
 */
#include "mylistview_ver.h"

#include "keptpicture.h"
#include "mlog.h"
#include "myloadgbuttom.h"
#include "myflickableticker.h"
#include "myloadgtop.h"
#include "mthememanage.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimeLine>
#include <QTimer>

namespace {
const int barWidth = 8;

// Takes the bar's colours from the middle column of a theme picture, one sample from the centre of
// each vertical quarter: a picture 16 high is read at rows 2, 6, 10 and 14. The fourth sample is
// the border; the first three form the gradient, or the first fills the bar alone if it equals the
// second. Without a usable picture a fixed grey gradient is used.
QString barStyle(QObject *caller)
{
    const QImage picture = keptPicture(MThemeManage::getInstance(caller)->getPublicPath(QStringLiteral("scrollBarColor.png"))).toImage();
    if (picture.isNull() || picture.height() < 4 || picture.width() < 1)
        return "QWidget{border: 1px solid rgba(50, 50, 50, 255); border-radius:4px;background-color: "
               "qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0, stop:0 rgba(173, 173, 173, 255), "
               "stop:0.517045 rgba(48, 48, 48, 252), stop:1 rgba(180, 180, 180, 255));}";
    const int w = picture.width();
    const int h = picture.height();
    const int l = h / 8;
    auto at = [&](int y) { return QColor(picture.pixel(w / 2, qBound(0, y, h - 1))).name(); };
    const QString c0 = at(l), c1 = at(h / 4 + l), c2 = at(2 * (h / 4) + l), c3 = at(3 * (h / 4) + l);
    if (c0 == c1)
        return "QWidget{border: 1px solid " + c3 + "; border-radius:4px;background-color: " + c0 + ";}";
    return "QWidget{border: 1px solid " + c3 + "; border-radius:4px;background-color: qlineargradient(spread:pad, "
           "x1:0, y1:0, x2:1, y2:0, stop:0 " + c0 + ", stop:0.517045 " + c1 + ", stop:1 " + c2 + ");}";
}
}

MyListView_ver::MyListView_ver(QWidget *parent) : MyListViewAbs(parent)
{
    m_scrollBar = verticalScrollBar();
    m_holder = new QWidget(m_content);
    m_holder->setAttribute(Qt::WA_StaticContents);   // as the content: a bare container
    m_barHideTimer = new QTimer(this);
    m_barHideTimer->setSingleShot(true);
    connect(m_barHideTimer, &QTimer::timeout, this, &MyListView_ver::scrollTimeout_slots);
    m_barShowTimer = new QTimer(this);
    m_barShowTimer->setSingleShot(true);
    m_barShowTimer->setInterval(800);
    // The height is tested again when the timer fires, since the content may have shrunk during
    // the 800 ms.
    connect(m_barShowTimer, &QTimer::timeout, this, [this] {
        if (m_bar && m_holder->height() > height())
            m_bar->show();
    });
    m_resync = true;
    m_autoLoadLimit = 3;
    setScrollBarEnabled(true);
    setLoadingTextStyle(int(m_sy * 20), QColor());
}

MyListView_ver::~MyListView_ver()
{
    // A step works through virtual operations overridden in this class, so none may run once this
    // part of the object is gone.
    flickTicker()->stop();
}

int MyListView_ver::scrollMaximum() const
{
    return qMax(0, m_holder->height() - height());
}

// The bar is to the view as the view is to the content: a view of 400 over 1600 gives 400 * 400 /
// 1600 = 100. It is at least 10, and an empty holder gives the full view height.
int MyListView_ver::barLength() const
{
    const int h = height();
    const int holderHeight = m_holder->height();
    if (holderHeight <= 0)
        return qMax(10, h);
    return qMax(10, h * h / holderHeight);
}

void MyListView_ver::placeBar(bool show)
{
    if (!m_bar)
        return;
    const int h = height();
    const int length = barLength();
    m_bar->resize(barWidth, length);
    const int max = m_scrollBar->maximum();
    // Maps the scroll value onto the bar's free travel: value 600 of 1200 with a view of 400 and a
    // bar of 100 gives 0.5 * 300 = 150. With nothing to scroll the bar is parked above the view.
    const int y = max > 0 ? int(double(m_scrollBar->value()) / max * (h - length)) : -length - 10;
    m_bar->move(width() - barWidth, y);
    m_bar->raise();
    if (show && h < m_holder->height())
        m_bar->show();
}

void MyListView_ver::hideBarLater(int ms)
{
    m_barHideTimer->start(ms);
}

void MyListView_ver::sendLater()
{
    // The zero timer lets the current event handler return before listeners run and perhaps
    // rebuild the list.
    QTimer::singleShot(0, this, &MyListView_ver::delaySendSignals_slots);
}

void MyListView_ver::addItem(QWidget *item)
{
    if (item)
        item->setParent(m_holder);
}

int MyListView_ver::itemCount() const
{
    int count = 0;
    for (QWidget *child : m_holder->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child != m_footer)
            ++count;
    return count;
}

// Takes the size of the rows alone; the height of a shown footer is added here, so rows of 1000
// and a footer of 60 make a content of 1060.
void MyListView_ver::setContentSize(const QSize &size)
{
    const int viewHeight = height();
    if (m_footer) {
        m_footer->setClewType(MyLoadgButtom::SeeMore);
        m_footer->setVisible(size.height() > viewHeight);
    }
    if (m_content->size() != size) {
        // isHidden() and not isVisible(), which would also be false while the view itself is not
        // on screen yet.
        const bool footerShown = m_footer && !m_footer->isHidden();
        m_content->resize(width(), size.height() + (footerShown ? m_footer->height() : 0));
        // Must come before the range is set, as scrollMaximum() reads the holder's height.
        m_holder->resize(m_content->size());
        setScrollRange(0, scrollMaximum());
    }
    if (m_footer)
        m_footer->move(0, m_holder->height() - m_footer->height());
    if (m_bar) {
        m_bar->resize(barWidth, barLength());
        if (m_holder->height() > viewHeight) {
            m_bar->move(width() - barWidth, 0);
            m_barShowTimer->start();
            hideBarLater(3000);
        } else {
            m_bar->hide();
        }
        m_bar->raise();
    }
    // Kept from the first time there are rows, and the unit by which checkAutoLoad_slots()
    // measures its limit. resetList() does not clear it.
    if (m_firstHeight == 0 && itemCount() > 0)
        m_firstHeight = m_content->height();
    // Lets the next setFlickOffset() through even at an unchanged offset, so that range and bar
    // follow the new height.
    m_resync = true;
}

void MyListView_ver::resetList()
{
    if (m_footer)
        m_footer->setClewType(MyLoadgButtom::Hidden);
    // Ends in setContentSize() with the view's own size, which returns the footer to SeeMore and
    // hides it, the content being no taller than the view.
    MyListViewAbs::resetList();
}

void MyListView_ver::setRefreshEnabled(bool on)
{
    if (m_header) {
        if (!on) {
            delete m_header;
            m_header = nullptr;
        }
    } else if (on) {
        // A child of the view and not of the holder, parked just above the top edge;
        // setOverscroll() brings it down along with the rows.
        m_header = new MyLoadgTop(this);
        m_header->resize(width(), m_header->preferredHeight());
        m_header->move(0, -m_header->height());
        m_header->show();
        m_header->setState(MyLoadgTop::Pull);
    }
    setLoadingTextStyle(int(m_sy * 20), Qt::black);
}

void MyListView_ver::setLoadMoreEnabled(bool on)
{
    if (m_footer) {
        if (!on) {
            delete m_footer;
            m_footer = nullptr;
        }
    } else if (on) {
        // A child of the holder, so it scrolls and stretches with the rows.
        m_footer = new MyLoadgButtom(m_holder);
        connect(m_footer, &MyLoadgButtom::clicked_slots, this, &MyListView_ver::loadBottomClicked_slots);
        m_footer->resize(width(), m_footer->preferredHeight());
        m_footer->move(0, m_holder->height() - m_footer->height());
        m_footer->show();
    }
    setLoadingTextStyle(int(m_sy * 20), Qt::black);
}

void MyListView_ver::setLoadingTextStyle(int pixelSize, const QColor &colour)
{
    if (m_footer)
        m_footer->setTextStyle(pixelSize, colour);
    if (m_header) {
        m_header->setTextStyle(pixelSize, pixelSize - 5, colour);
        m_header->resize(width(), m_header->preferredHeight());
    }
}

void MyListView_ver::loadFinished(bool noMoreData)
{
    if (m_header) {
        m_header->setState(MyLoadgTop::Pull);
        setOverscroll(0, 1);
    }
    if (m_footer && !m_footer->isHidden()) {
        if (noMoreData)
            m_footer->setClewType(MyLoadgButtom::NoMoreData);
        else if (m_footer->clewType() != MyLoadgButtom::NoMoreData)
            m_footer->setClewType(MyLoadgButtom::SeeMore);
    }
    m_loading = false;
}

void MyListView_ver::setLoadFailed()
{
    if (m_header) {
        m_header->setState(MyLoadgTop::Pull);
        setOverscroll(0, 1);
    }
    if (m_footer && !m_footer->isHidden() && m_footer->clewType() != MyLoadgButtom::NoMoreData)
        m_footer->setClewType(MyLoadgButtom::Failed);
    m_loading = false;
}

bool MyListView_ver::noMoreData() const
{
    return m_footer && m_footer->clewType() == MyLoadgButtom::NoMoreData;
}

int MyListView_ver::scrollValue() const
{
    return m_scrollBar->value();
}

void MyListView_ver::setScrollValue(int value)
{
    m_scrollBar->setValue(value);
    // Read back from the scroll bar, which clamps to its range, so that m_offset and the engine
    // hold the value really shown.
    m_offset = QPoint(0, m_scrollBar->value());
    setOffset(m_offset);
    placeBar(false);
}

void MyListView_ver::setBackgroundColor(const QColor &colour)
{
    QPalette p = palette();
    p.setBrush(QPalette::Window, colour);
    // Uses palettes on all the containers, whereas setScrollAreaColor() goes through the base
    // class's style sheet.
    for (QWidget *w : {static_cast<QWidget *>(m_content), m_holder, static_cast<QWidget *>(this)}) {
        w->setAutoFillBackground(true);
        w->setPalette(p);
    }
    viewport()->setAutoFillBackground(true);
    viewport()->setPalette(p);
}

void MyListView_ver::setScrollAreaColor(const QColor &colour)
{
    MyListViewAbs::setBackgroundColor(colour);
}

void MyListView_ver::setScrollBarEnabled(bool on)
{
    MyListViewAbs::setScrollBarEnabled(on);
    if (!on) {
        if (m_bar) {
            m_bar->deleteLater();
            // Every user of m_bar tests it for null, so the list works without a bar.
            m_bar = nullptr;
        }
        return;
    }
    if (!m_bar) {
        m_bar = new QWidget(this);
        m_bar->setAttribute(Qt::WA_StyledBackground);
        m_bar->setStyleSheet(barStyle(this));
    }
    m_bar->hide();
}

void MyListView_ver::handleKey(QKeyEvent *event)
{
    const int value = m_scrollBar->value();
    int target;
    switch (event->key()) {
    case Qt::Key_Up: target = value - 20; break;
    case Qt::Key_Down: target = value + 20; break;
    case Qt::Key_PageUp: target = value - height(); break;
    case Qt::Key_PageDown: target = value + height(); break;
    default: return;
    }
    // The target may lie outside the range: Up at value 10 asks for -10 and ends at 0. The clamped
    // m_offset is then what the engine is told.
    setFlickOffset(QPoint(0, target));
    setOffset(QPoint(0, m_offset.y()));
}

QPoint MyListView_ver::flickOffset() const
{
    return m_offset;
}

void MyListView_ver::setFlickOffset(const QPoint &offset)
{
    // An unchanged offset costs nothing unless m_resync says that the content has changed since
    // the last call.
    if (offset.y() == m_offset.y() && !m_resync)
        return;
    const int max = scrollMaximum();
    m_offset = QPoint(0, qBound(0, offset.y(), max));
    setScrollRange(0, max);
    m_scrollBar->setValue(m_offset.y());
    m_resync = false;
    placeBar(true);
    checkAutoLoad_slots();
}

// Displaces the holder without touching the scroll value; used by the engine and by the
// spring-back frames.
void MyListView_ver::setOverscroll(int distance, int)
{
    m_holder->move(0, distance);
    if (m_bar) {
        const int h = height();
        if (m_holder->height() > h) {
            // The bar shrinks by twice the stretch and stays pinned to the end being pulled: a
            // length of 100 with a distance of 30 becomes 40.
            const int length = qMax(10, h * h / m_holder->height() - qAbs(2 * distance));
            m_bar->resize(barWidth, length);
            if (distance > 0)
                m_bar->move(width() - barWidth, 0);
            else if (distance < 0)
                m_bar->move(width() - barWidth, h - length);
            m_bar->show();
            m_bar->raise();
        } else {
            m_bar->hide();
        }
    }
    // A refresh leaves m_loading false, so the header keeps following the rows during one; a
    // footer load holds it in place.
    if (m_header && !m_loading)
        m_header->move(0, distance - m_header->height());
}

void MyListView_ver::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    flickPress(event);
    event->accept();
}

void MyListView_ver::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed) {
        flickMove(event);
        event->accept();
    } else {
        event->ignore();
        MyListViewAbs::mouseMoveEvent(event);
    }
}

void MyListView_ver::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    flickRelease(event);
    event->accept();

    // The holder's y is the current stretch: negative past the bottom, positive past the top, 0
    // when there is nothing to spring back.
    const int y = m_holder->y();
    if (m_timeLine->state() == QTimeLine::Running || y == 0) {
        hideBarLater(1000);
        return;
    }
    int target = 0;
    if (y < 0) {
        // Asks for more once the pull exceeds half the footer: with a height of 60, from -31 on.
        // m_loading is set at once so that checkAutoLoad_slots() does not ask as well.
        if (m_footer && !m_loading && !m_footer->isHidden() && y < -(m_footer->height() / 2)
            && m_footer->clewType() != MyLoadgButtom::NoMoreData) {
            m_pending = 2;
            m_loading = true;
        }
    } else if (m_header) {
        if (m_header->state() == MyLoadgTop::Release)
            m_pending = 1;
        // Outside the Pull state the rows come to rest below the header, leaving it in view until
        // loadFinished() or setLoadFailed() moves them back.
        target = m_header->state() != MyLoadgTop::Pull ? m_header->height() : 0;
    }
    m_timeLine->setFrameRange(y, target);
    m_timeLine->start();
}

void MyListView_ver::timelineFrameChanged_slots(int frame)
{
    setOverscroll(frame, 0);
}

void MyListView_ver::timelineFinish_slots()
{
    // The request made on release goes out only after the spring-back, so listeners do not change
    // the list in mid-animation.
    if (m_pending)
        sendLater();
    if (m_bar) {
        const int h = height();
        if (m_bar->y() + m_bar->height() > h)
            m_bar->move(m_bar->x(), h - m_bar->height());
        else if (m_bar->y() < 0 && m_scrollBar->maximum() > 0)
            m_bar->move(m_bar->x(), 0);
    }
    hideBarLater(1000);
}

void MyListView_ver::scrollTimeout_slots()
{
    if (m_bar)
        m_bar->hide();
}

// Turns the waiting request into one signal. A header or footer already in its Loading state drops
// the request, and when several calls were queued the later ones find m_pending at 0 and return.
void MyListView_ver::delaySendSignals_slots()
{
    if (!m_pending)
        return;
    MLOG_WARN() << m_pending << "____" << (m_footer ? m_footer->clewType() : -1);
    bool acted = false;
    if (m_pending == 1) {
        if (m_header && m_header->state() != MyLoadgTop::Loading) {
            m_header->setState(MyLoadgTop::Loading);
            acted = true;
        }
    } else if (m_pending == 2) {
        if (m_footer && m_footer->clewType() != MyLoadgButtom::Loading) {
            m_loading = true;
            m_footer->setClewType(MyLoadgButtom::Loading);
            acted = true;
        }
    }
    const int kind = m_pending;
    // Cleared before the signal, so a request made by a listener is not wiped out afterwards.
    m_pending = 0;
    if (acted)
        emit startLoading_signals(kind);
}

void MyListView_ver::loadBottomClicked_slots()
{
    if (m_footer && m_footer->clewType() != MyLoadgButtom::NoMoreData) {
        m_pending = 2;
        m_loading = true;
        sendLater();
    }
}

// Loads the next page without a tap when the list is within 10 pixels of its end and still short.
void MyListView_ver::checkAutoLoad_slots()
{
    if (m_loading || !m_footer || m_footer->clewType() == MyLoadgButtom::NoMoreData)
        return;
    const int max = m_scrollBar->maximum();
    if (m_scrollBar->value() < max - 10)
        return;
    // With m_firstHeight 800 and a limit of 3, automatic loading stops once the content reaches
    // 1600; after that the user must pull or tap. While m_firstHeight is 0, or with a limit of 1,
    // it does not start at all.
    if (m_content->height() >= (m_autoLoadLimit - 1) * m_firstHeight)
        return;
    if (m_content->height() <= height())
        return;
    m_pending = 2;
    m_loading = true;
    sendLater();
}

void MyListView_ver::wheelEvent(QWheelEvent *event)
{
    MyListViewAbs::wheelEvent(event);
    // The base class has moved the scroll bar by itself, so the offset is taken from it and handed
    // to the engine.
    m_offset = QPoint(0, m_scrollBar->value());
    setOffset(m_offset);
    placeBar(true);
    checkAutoLoad_slots();
}

void MyListView_ver::resizeEvent(QResizeEvent *event)
{
    if (m_header)
        m_header->resize(width(), m_header->preferredHeight());
    if (m_footer)
        m_footer->resize(width(), m_footer->preferredHeight());
    // Rows keep their places; the content follows the view's width.
    if (m_content->width() != width() && m_content->height() > 0) {
        m_content->resize(width(), m_content->height());
        m_holder->resize(m_content->size());
    }
    setScrollRange(0, scrollMaximum());
    MyListViewAbs::resizeEvent(event);
}
