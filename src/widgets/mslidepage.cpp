/*
 * A click or setCurrentIndex() stores m_target and calls slide(), which animates the highlight.
 * Only when the animation finishes does animationFinish_slots() make the target current, recolour
 * the two buttons and emit the signal. m_sliding keeps a second animation from starting meanwhile.
 * The indices refer to m_buttons, a pool whose hidden buttons setItems() reuses before it creates
 * new ones. Colours, margins and the highlight picture are read during layout, so they are set
 * before setItems().
 */
#include "mslidepage.h"

#include "mtimeouts.h"

#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>

namespace {
const int kSlideMs = 300;
}

MSlidePage::MSlidePage(bool underlineMode, QWidget *parent)
    : QWidget(parent)
    , m_highlight(new QLabel(this))
    , m_underline(underlineMode)
{
}

// QColor::name() yields #rrggbb, so any transparency in the colour is dropped.
QString MSlidePage::buttonStyle(const QColor &color) const
{
    return QStringLiteral("QPushButton{background-color:transparent;border:0px;color:%1;}").arg(color.name());
}

QPushButton *MSlidePage::provideButton(const QString &text)
{
    QPushButton *button = nullptr;
    for (QPushButton *candidate : qAsConst(m_buttons)) {
        // isHidden() depends on the button's own flag, so it gives the right answer even while the
        // whole strip is not on screen yet; isVisible() would not.
        if (candidate->isHidden()) {
            button = candidate;
            break;
        }
    }
    if (!button) {
        button = new QPushButton(text, this);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(font());
        connect(button, &QPushButton::clicked, this, &MSlidePage::btnClicked_slots);
        m_buttons.append(button);
        button->setStyleSheet(buttonStyle(m_normalColor));
    }
    button->setText(text);
    return button;
}

// An empty list leaves the present buttons and highlight as they are.
void MSlidePage::setItems(const QStringList &texts, int modeArgument)
{
    if (texts.isEmpty())
        return;
    const int w = width();
    const int h = height();
    int buttonWidth = 0;
    if (m_underline) {
        if (modeArgument) {
            // Integer division can leave a few pixels free at the right: 100 pixels for 3 texts
            // gives 33 each.
            buttonWidth = w / texts.size();
        } else {
            // A pooled button is borrowed only for its font, so the widest text can be measured
            // before any button is laid out.
            const QFontMetrics fm(provideButton(QString())->font());
            int widest = 0;
            for (const QString &text : texts)
                widest = qMax(widest, fm.horizontalAdvance(text));
            // One font height of padding on each side: a widest text of 60 with a font height of
            // 20 gives 100.
            buttonWidth = widest + 2 * fm.height();
            m_buttons.first()->hide();
        }
    }

    QList<QPushButton *> used;
    for (const QString &text : texts) {
        QPushButton *button = provideButton(text);
        // A new button counts as hidden until it is shown, so without this the next
        // provideButton() call would return the same one again.
        button->show();
        const QFontMetrics fm(button->font());
        if (m_underline)
            button->resize(buttonWidth, 2 * fm.height());
        else
            button->resize(int(fm.horizontalAdvance(text) + m_spacing * 20), h);
        used.append(button);
    }

    if (m_underline) {
        int x = 0;
        for (QPushButton *button : qAsConst(used)) {
            button->move(x, 0);
            x += button->width();
        }
        QPushButton *first = used.first();
        // Centres the highlight under the button: a 40 pixel picture under a 100 pixel button at x
        // 0 goes to x 30.
        m_highlight->move(first->x() + (first->width() - m_highlight->width()) / 2, first->y() + first->height());
        resize(width(), m_highlight->y() + m_highlight->height());
        first->setStyleSheet(buttonStyle(m_currentColor));
        // Underline mode makes the first button current directly, with no slide and no signal.
        m_current = m_buttons.indexOf(first);
        return;
    }

    QPushButton *last = used.last();
    // Placement runs from the last button to the first, starting half a button short of the right
    // edge. With a width of 400 and two buttons of 80, right starts at 360 and the buttons land at
    // 280 and 200.
    int right = w - last->width() / 2;
    for (int i = used.size() - 1; i >= 0; --i) {
        QPushButton *button = used.at(i);
        right -= button->width();
        button->move(right, (h - button->height()) / 2);
    }
    if (modeArgument >= 0 && modeArgument < used.size()) {
        QPushButton *initial = used.at(modeArgument);
        // This is the same rectangle slide() computes as its end value, so the highlight stays
        // still while the click below runs the normal path that sets m_current and emits the
        // signal.
        m_highlight->resize(initial->width() - 2, initial->height());
        m_highlight->move(initial->x() + 1, initial->y());
        initial->click();
    }
}

// Out-of-range indices are ignored. Unlike a click, choosing the index that is already current
// still runs the slide and emits the signal.
void MSlidePage::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_buttons.size())
        return;
    m_target = index;
    slide();
}

// Goes through click(), so the return is itself a page change and a second call leads back again.
// It does nothing while m_previous is -1, as after the first slide in block mode.
void MSlidePage::backToPrevious()
{
    if (m_previous >= 0 && m_previous < m_buttons.size() && m_previous != m_current)
        m_buttons.at(m_previous)->click();
}

void MSlidePage::setTextColors(const QColor &normal, const QColor &current)
{
    m_normalColor = normal;
    m_currentColor = current;
}

void MSlidePage::setLabelPixmap(const QPixmap &picture)
{
    if (picture.isNull())
        return;
    m_highlight->setPixmap(picture);
    m_highlight->resize(picture.size());
}

void MSlidePage::setLabelColor(const QColor &color)
{
    m_highlight->setStyleSheet(QStringLiteral("QLabel{background-color:%1;}").arg(color.name()));
}

void MSlidePage::setReclickEmit(bool on)
{
    m_reclick = on;
}

void MSlidePage::setMargins(float spacing, float second)
{
    m_spacing = spacing;
    m_second = second;
}

int MSlidePage::labelY() const
{
    return m_highlight->y();
}

// Relies on sender(), so it works only when invoked by a button's signal. A click on the current
// button never slides; it emits at once if m_reclick is set.
void MSlidePage::btnClicked_slots()
{
    const int index = m_buttons.indexOf(qobject_cast<QPushButton *>(sender()));
    if (index < 0)
        return;
    if (index == m_current) {
        if (m_reclick)
            emit changedPage_signals(m_current);
        return;
    }
    m_target = index;
    slide();
}

// m_target must be a valid index here; both callers check that first.
void MSlidePage::slide()
{
    if (m_sliding)
        return;
    m_sliding = true;
    QPushButton *target = m_buttons.at(m_target);
    QPropertyAnimation *animation = nullptr;
    if (m_underline) {
        animation = new QPropertyAnimation(m_highlight, "pos", this);
        animation->setStartValue(m_highlight->pos());
        animation->setEndValue(QPoint(target->x() + (target->width() - m_highlight->width()) / 2, m_highlight->y()));
    } else {
        // Block mode animates the whole geometry because buttons differ in width; underline mode
        // needs only the position.
        animation = new QPropertyAnimation(m_highlight, "geometry", this);
        animation->setStartValue(m_highlight->geometry());
        animation->setEndValue(target->geometry().adjusted(1, 0, -1, 0));
    }
    animation->setDuration(MTimeouts::effective(kSlideMs));
    connect(animation, &QPropertyAnimation::finished, this, &MSlidePage::animationFinish_slots);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The old button is restyled before the new one, so the current colour wins when both are the
// same. m_sliding and m_current are updated before the signal, so a receiver can read the new
// index or start another slide.
void MSlidePage::animationFinish_slots()
{
    m_previous = m_current;
    m_sliding = false;
    if (m_current >= 0 && m_current < m_buttons.size())
        m_buttons.at(m_current)->setStyleSheet(buttonStyle(m_normalColor));
    if (m_target >= 0 && m_target < m_buttons.size())
        m_buttons.at(m_target)->setStyleSheet(buttonStyle(m_currentColor));
    m_current = m_target;
    emit changedPage_signals(m_current);
}

void MSlidePage::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QList<QPushButton *> shown;
    for (QPushButton *button : qAsConst(m_buttons)) {
        if (!button->isHidden())
            shown.append(button);
    }
    if (shown.size() < 2)
        return;
    QPainter painter(this);
    const QFontMetrics fm(shown.first()->font());
    const int top = shown.first()->height() / 2 - fm.height() / 2;
    for (int i = 0; i < shown.size() - 1; ++i) {
        const QPushButton *button = shown.at(i);
        // The dark line takes the button's last column and the white one the column after it: for
        // a button at 0 with width 100, columns 99 and 100.
        const int x = button->x() + button->width() - 1;
        painter.setPen(QColor(102, 102, 102));
        painter.drawLine(x, top, x, top + fm.height());
        painter.setPen(Qt::white);
        painter.drawLine(x + 1, top, x + 1, top + fm.height());
    }
}
