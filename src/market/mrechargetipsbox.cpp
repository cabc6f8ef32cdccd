/*
 * Shows a message panel over a veil as large as its parent, with a button that can count down and
 * close the box by itself. startCountDown() arms a delay, startTimer() then starts the ticking,
 * and timerEvent() lowers the remaining time until it calls mClose(). The button, a tap beside the
 * panel and the closing keys end in mClose() as well. retranslate() does all text-dependent
 * layout, so it serves both construction and a language change.
 */
#include "mrechargetipsbox.h"

#include "mcbutton.h"
#include "mserviceconfig.h"
#include "mthememanage.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QTimerEvent>

namespace {
const int kTickMs = 1000;
const int kDelayMs = 2000;
}

MRechargeTipsBox::MRechargeTipsBox(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_delay(new QTimer(this))
{
    // The text is "name@balance"; without an "@" the balance is empty.
    m_name = text.section(QLatin1Char('@'), 0, 0);
    m_balance = text.section(QLatin1Char('@'), 1, 1);

    m_folder = MThemeManage::getInstance(this)->getPublicPath(QString());
    // The background picture stands for the whole theme folder: if it does not load, the coin and
    // button pictures come from the built-in folder too.
    if (QPixmap(m_folder + QStringLiteral("mesagebox_bg.png")).isNull())
        m_folder = QStringLiteral(":/public/");

    if (parent)
        resize(parent->size());
    // Taken after the resize, since the scales come from the box's own size against a 1440 x 900
    // design.
    m_sx = width() / 1440.0f;
    m_sy = height() / 900.0f;
    // At least 1, because setPixelSize() needs a positive size even in a very low parent.
    m_titleFont = qMax(1, int(26 * m_sy));

    QPalette veil = palette();
    veil.setColor(QPalette::Window, QColor(80, 80, 80, 40));
    setPalette(veil);
    setAutoFillBackground(true);

    m_panel = new QLabel(this);
    m_panel->setScaledContents(true);
    m_panel->setPixmap(QPixmap(m_folder + QStringLiteral("mesagebox_bg.png")));
    m_panel->resize(int(550 * m_sx), int(350 * m_sy));
    m_panel->move((width() - m_panel->width()) / 2, (height() - m_panel->height()) / 2);

    m_title = new QLabel(m_panel);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setTextFormat(Qt::RichText);
    QFont titleFont = font();
    titleFont.setPixelSize(m_titleFont);
    m_title->setFont(titleFont);

    m_coin = new QLabel(m_panel);
    m_coin->setScaledContents(true);
    m_coin->setPixmap(QPixmap(m_folder + QStringLiteral("coin_icon.png")));

    m_hint = new QLabel(m_panel);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    QFont hintFont = font();
    hintFont.setPixelSize(qMax(1, m_titleFont - 2));
    m_hint->setFont(hintFont);
    m_hint->setStyleSheet(QStringLiteral("QLabel{color:white;padding:%1px;}").arg(QString::number(10 * m_sy, 'g', 6)));

    m_button = new MCButton(m_panel);
    m_button->setFont(hintFont);
    m_button->setColors(Qt::white, Qt::white);
    connect(m_button, &MCButton::clicked, this, &MRechargeTipsBox::mClose);

    m_delay->setSingleShot(true);
    m_delay->setInterval(kDelayMs);
    connect(m_delay, &QTimer::timeout, this, &MRechargeTipsBox::startTimer);

    retranslate();
    setFocus();
}

void MRechargeTipsBox::retranslate()
{
    const QString label = tr("Coin balance");
    QFont bold = m_title->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);   // the title is drawn bold: measured so, the balance is not cut off
    const int titleWidth = fm.horizontalAdvance(label + QStringLiteral(": ") + m_balance);
    // The integer division comes first: a font height of 31 gives 3 * 15 = 45, and the coin side
    // is then 2 * 15 = 30.
    const int titleHeight = 3 * (fm.height() / 2);
    const int coinSide = 2 * (titleHeight / 3);
    m_title->setText(QStringLiteral("<b><font color='#ffffff'>%1:</font><font color='#c16b5d'>%2</font></b>")
                         .arg(label.toHtmlEscaped(), m_balance.toHtmlEscaped()));
    // Title and coin are centred as one group, hence the coin's width in the sum.
    m_title->setGeometry((m_panel->width() - titleWidth - coinSide) / 2, int(40 * m_sy), titleWidth, titleHeight);
    m_coin->setGeometry(m_title->x() + m_title->width(), m_title->y() + (titleHeight - coinSide) / 2, coinSide, coinSide);

    const QString site = MServiceConfig::baseUrl(MServiceConfig::WebSite);
    m_hint->setText(tr("Dear user %1,").arg(m_name) + QStringLiteral("\n    ")
                    + tr("Your account does not have enough coins. Get coins at %1.").arg(site));
    m_hint->resize(m_panel->width() - int(40 * m_sx), int(140 * m_sy));
    m_hint->move((m_panel->width() - m_hint->width()) / 2, m_title->y() + titleHeight + int(15 * m_sy));

    // While counting, the button is sized for the two-digit number, so it does not shrink when the
    // count drops to one digit.
    if (m_counting)
        placeButton(tr("I know") + QStringLiteral("(10)"));
    else
        placeButton(tr("I know"));
    m_button->setText(buttonText());
}

QString MRechargeTipsBox::buttonText() const
{
    if (!m_counting)
        return tr("I know");
    // Whole seconds: 10000 ms shows "(10)".
    return tr("I know") + QLatin1Char('(') + QString::number(m_remaining / 1000) + QLatin1Char(')');
}

void MRechargeTipsBox::placeButton(const QString &sizingText)
{
    const QFontMetrics fm(m_button->font());
    m_button->resize(fm.horizontalAdvance(sizingText) + int(40 * m_sx), 3 * (fm.height() / 2));
    m_button->move(m_panel->width() - m_button->width() - int(40 * m_sx),
                   m_panel->height() - m_button->height() - int(20 * m_sy));
    m_button->setImage(m_folder + QStringLiteral("button.png"));
}

void MRechargeTipsBox::startCountDown(int ms)
{
    // With 10000 the count appears after 2 s as "(10)", reaches "(0)" ten ticks later and the next
    // tick closes the box, about 13 s after this call.
    m_remaining = ms;
    m_delay->start();
}

void MRechargeTipsBox::startTimer()
{
    m_counting = true;
    placeButton(tr("I know") + QStringLiteral("(10)"));
    m_button->setText(buttonText());
    m_timer.start(kTickMs, this);
}

void MRechargeTipsBox::timerEvent(QTimerEvent *event)
{
    // Other timers of this widget belong to the base class.
    if (event->timerId() != m_timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // Tested before subtracting, so "(0)" stays visible for a full tick.
    if (m_remaining <= 0) {
        m_timer.stop();
        mClose();
        return;
    }
    m_remaining -= 1000;
    m_button->setText(buttonText());
}

void MRechargeTipsBox::mClose()
{
    // Both timers stop first, so closing during the delay cannot start the count afterwards.
    m_timer.stop();
    m_delay->stop();
    // Set before close(), which then schedules the deletion for later; parentWidget() can
    // therefore still be read below.
    setAttribute(Qt::WA_DeleteOnClose);
    close();
    if (parentWidget())
        parentWidget()->setFocus();
}

void MRechargeTipsBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void MRechargeTipsBox::mousePressEvent(QMouseEvent *event)
{
    // The panel is a direct child, so its geometry and the event position share the box's
    // coordinates.
    m_tap.press(event->pos(), m_panel->geometry());
    event->accept();
}

void MRechargeTipsBox::mouseMoveEvent(QMouseEvent *event)
{
    m_tap.move(event->pos());
    event->accept();
}

void MRechargeTipsBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (m_tap.release())
        mClose();
}

void MRechargeTipsBox::keyPressEvent(QKeyEvent *event)
{
    // Presses are swallowed so that the parent does not react to keys while the box is open.
    event->accept();
}

void MRechargeTipsBox::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Close)
        mClose();
}
