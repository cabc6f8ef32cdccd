/*
 * Lays a veil over the parent with a scaled panel in its middle, and closes on the button, a key,
 * a click beside the panel or the end of the count. The constructor fixes the sizes and fonts;
 * retranslate() fills in and places whatever depends on the language, then and at each language
 * change. The count begins only when startTimer() is called, and the ways of closing all end in
 * mClose().
 */
#include "mtipsbox.h"

#include "mcbutton.h"
#include "mglobal.h"
#include "mserviceconfig.h"
#include "themepicture.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimerEvent>

MTipsBox::MTipsBox(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_frame(new QLabel(this))
    , m_balanceLabel(new QLabel(m_frame))
    , m_coin(new QLabel(m_frame))
    , m_message(new QLabel(m_frame))
    , m_button(new MCButton(m_frame))
{
    // Measures are given for a 1440 x 900 page and scaled. Without a parent the area is 1200 x
    // 720, so the factors are 0.833 and 0.8, the font base is 20 pixels and the panel 458 x 280.
    const QSize area = parent ? parent->size() : QSize(1200, 720);
    m_sx = area.width() / 1440.0f;
    m_sy = area.height() / 900.0f;
    const int base = int(m_sy * 26);
    // "Ann@35" gives the name Ann and the balance 35; without an "@" the balance is empty.
    m_name = text.section(QLatin1Char('@'), 0, 0);
    m_balance = text.section(QLatin1Char('@'), 1, 1);

    m_folder = themePicture(QStringLiteral("other/public/"));
    // The background decides for the whole folder: if the theme's cannot be loaded, the coin and
    // button pictures come from the built-in resources too.
    if (QPixmap(m_folder + QStringLiteral("mesagebox_bg.png")).isNull())
        m_folder = QStringLiteral(":/public/");

    resize(area);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor(80, 80, 80, 40));
    setPalette(shade);
    // A child widget does not fill its background by itself; without this the veil colour would
    // not show.
    setAutoFillBackground(true);

    m_frame->setGeometry(int((area.width() - m_sx * 550) / 2), int((area.height() - m_sy * 350) / 2),
                         int(m_sx * 550), int(m_sy * 350));
    m_frame->setPixmap(QPixmap(m_folder + QStringLiteral("mesagebox_bg.png")));
    m_frame->setScaledContents(true);

    QFont font = this->font();
    font.setPixelSize(qMax(base, 8));
    m_balanceLabel->setFont(font);
    m_balanceLabel->setTextFormat(Qt::RichText);
    m_balanceLabel->setAlignment(Qt::AlignCenter);
    m_coin->setPixmap(QPixmap(m_folder + QStringLiteral("coin_icon.png")));
    m_coin->setScaledContents(true);

    QFont small = font;
    small.setPixelSize(qMax(base - 2, 8));
    m_message->setFont(small);
    m_message->setWordWrap(true);
    // The greeting name is shown literally here, whereas the balance label is rich text and needs
    // its parts escaped.
    m_message->setTextFormat(Qt::PlainText);
    m_message->resize(int(m_frame->width() - m_sx * 40), int(m_sy * 140));
    m_message->setStyleSheet(QStringLiteral("QLabel{color:white;padding:%1px;}").arg(double(m_sy * 10), 0, 'g', 6));

    m_button->setFont(small);
    m_button->setColors(Qt::white, Qt::white);
    // Needs the fonts, the panel size and the message size set above, since it measures and places
    // by them.
    retranslate();
    m_button->setImage(m_folder + QStringLiteral("button.png"));
    connect(m_button, &QPushButton::clicked, this, &MTipsBox::mClose);
    setFocusPolicy(Qt::StrongFocus);
    // Key events reach the box only while it has the focus.
    setFocus();
}

void MTipsBox::retranslate()
{
    QFont bold = m_balanceLabel->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);   // the balance line is drawn bold
    const QString label = tr("Coin balance");
    m_balanceLabel->setText(QStringLiteral("<b><font color='#ffffff'>") + label.toHtmlEscaped()
                            + QStringLiteral(":</font><font color='#c16b5d'>") + m_balance.toHtmlEscaped()
                            + QStringLiteral("</font></b>"));
    const int balanceWidth = metrics.horizontalAdvance(label + QStringLiteral(": ") + m_balance) + 4;
    // Integer steps: a font height of 25 gives 25 / 2 * 3 = 36 for the line and 24 for the coin's
    // side.
    const int balanceHeight = metrics.height() / 2 * 3;
    m_balanceLabel->resize(balanceWidth, balanceHeight);
    const int coinSide = balanceHeight * 2 / 3;
    m_coin->resize(coinSide, coinSide);
    // The label and the coin are centred as one group. right() and bottom() name the last pixel
    // inside, hence the + 1 below.
    m_balanceLabel->move((m_frame->width() - balanceWidth - coinSide) / 2, int(m_sy * 40));
    m_coin->move(m_balanceLabel->geometry().right() + 1,
                 m_balanceLabel->y() + (balanceHeight - coinSide) / 2);

    m_message->move((m_frame->width() - m_message->width()) / 2,
                    m_balanceLabel->geometry().bottom() + 1 + int(m_sy * 15));
    m_message->setText(tr("Dear user %1,").arg(m_name) + QStringLiteral("\n    ") + notice());

    // Sized for "(10)" even when fewer digits are showing, so the button keeps its width and place
    // while the count runs down.
    placeButton(m_counting ? tr("I know") + QStringLiteral("(10)") : tr("I know"));
    m_button->setText(buttonText());
}

QString MTipsBox::buttonText() const
{
    if (!m_counting)
        return tr("I know");
    return tr("I know") + QStringLiteral("(%1)").arg(m_countdown / 1000);
}

void MTipsBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

QString MTipsBox::notice() const
{
    const QString site = MServiceConfig::baseUrl(MServiceConfig::Account);
    return tr("The balance in your account is not enough for this package. Ask your parents to "
              "top up your coins at %1.")
        .arg(site);
}

void MTipsBox::placeButton(const QString &text)
{
    const QFontMetrics metrics(m_button->font());
    const int w = int(metrics.horizontalAdvance(text) + m_sx * 40);
    const int h = metrics.height() / 2 * 3;
    m_button->resize(w, h);
    m_button->move(int(m_frame->width() - w - m_sx * 40), int(m_frame->height() - h - m_sy * 20));
}

void MTipsBox::startTimer()
{
    m_counting = true;
    placeButton(tr("I know") + QStringLiteral("(10)"));
    m_button->setText(buttonText());
    m_button->setImage(m_folder + QStringLiteral("button.png"));
    m_timer.start(1000, this);
}

void MTipsBox::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // From 10000 the button shows 10 at the start, 9 after the first tick and 0 after the tenth;
    // the eleventh tick finds nothing left and closes the box, about eleven seconds after the
    // start.
    if (m_countdown <= 0) {
        m_timer.stop();
        mClose();
        return;
    }
    m_countdown -= 1000;
    m_button->setText(buttonText());
}

void MTipsBox::mClose()
{
    m_timer.stop();
    // From here on close() also deletes the box, so callers must not touch it once control is back
    // in the event loop.
    setAttribute(Qt::WA_DeleteOnClose);
    // The parent takes the focus back before the box goes: a box hidden with the focus would
    // hand it on along the tab chain (over the store, to its close button instead of the page).
    if (parentWidget())
        parentWidget()->setFocus();
    close();
}

void MTipsBox::keyPressEvent(QKeyEvent *event)
{
    // Accepted whatever the key, so that it does not travel on to the parent page.
    event->accept();
    m_closeKey.press(event);
}

// Closes on the release of Escape or Close pressed here, not on a held key's repeats.
void MTipsBox::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    if (m_closeKey.release(event))
        mClose();
}

void MTipsBox::mousePressEvent(QMouseEvent *event)
{
    // A label passes mouse presses on to its parent, so clicks on the panel arrive here as well
    // and have to be told apart by position.
    m_pressedOutside = !m_frame->geometry().contains(event->pos());
    m_moved = false;
    m_pressPos = event->pos();
}

void MTipsBox::mouseMoveEvent(QMouseEvent *event)
{
    if (qAbs(event->pos().x() - m_pressPos.x()) >= 5 || qAbs(event->pos().y() - m_pressPos.y()) >= 5)
        m_moved = true;
}

void MTipsBox::mouseReleaseEvent(QMouseEvent *)
{
    // A drag of 5 pixels or more in either direction cancels the click, even if the pointer comes
    // back.
    const bool close = m_pressedOutside && !m_moved;
    m_pressedOutside = false;
    if (close)
        mClose();
}
