/*
 * Builds the password prompt from fixed design coordinates scaled to the desktop, and reads the
 * stored digest once, at construction. The buttons and the closing keys end in finish(), which
 * reports a code and closes. Object names tie the parts together: btnClicked() uses them to tell
 * the buttons apart and changeEvent() to find the widgets whose text needs translating again, so a
 * renamed widget must be changed in those places too.
 */
#include "mloginwidget.h"

#include "mglobal.h"
#include "mparentsettings.h"
#include "msettingsaccess.h"
#include "mscreensize.h"
#include "themepicture.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace {
// Drops the fraction: scaled(1.25, 250) is int(312.5), which gives 312.
int scaled(double scale, double length) { return int(scale * length); }
} // namespace

MLoginWidget::MLoginWidget(QWidget *parent)
    : QWidget(parent)
{
    const QSize desktop = QApplication::desktop()->size();
    const QPointF scale = mDialogScale(desktop);
    m_xScale = scale.x();
    m_yScale = scale.y();
    // Font sizes follow the width ratio alone. On a desktop 1280 wide the ratio is 0.8 and
    // fontScale 1.6, so a size of 14 becomes int(22.4), 22 px.
    const double fontScale = 2 * m_xScale;

    resize(desktop);
    move(0, 0);

    // Created before its siblings so that it lies beneath them. Its 250 design units of height
    // cover the input row, 80 to 140, and the button row, 160 to 220.
    m_panel = new QWidget(this);
    m_panel->setGeometry(0, 0, width(), scaled(m_yScale, 250));
    m_panel->setStyleSheet(QStringLiteral("QWidget{background:rgba(233, 245, 252, 180);}"));
    m_panel->show();

    auto *side = new QLabel(this);
    side->setGeometry(0, 0, scaled(m_xScale, 292), height());
    side->setStyleSheet(QStringLiteral("QLabel{background:transparent;}"));

    auto *caption = new QLabel(side);
    caption->setObjectName(QStringLiteral("loginlabel"));
    const QPixmap smile(themePicture(QStringLiteral("image/smile.png")));
    // Only the picture's height is used, to size the caption; the picture itself is not drawn.
    // Coordinates are relative to side, the caption's parent.
    caption->setGeometry(0, scaled(m_yScale, 50), side->width(), scaled(m_yScale, smile.height()));
    caption->setAlignment(Qt::AlignCenter);
    caption->setText(tr("Login"));
    caption->setStyleSheet(QStringLiteral("QLabel{border-image:url();color:white; font:%1px blod}")
                               .arg(int(fontScale * 30)));

    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setGeometry(scaled(m_xScale, 800), scaled(m_yScale, 80), scaled(m_xScale, 600),
                                scaled(m_yScale, 60));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setMaxLength(20);
    m_passwordEdit->setStyleSheet(
        QStringLiteral("QLineEdit{border:2px solid lightgray; border-radius:5px; font:%1px}")
            .arg(int(fontScale * 14)));
    connect(m_passwordEdit, &QLineEdit::textChanged, this, &MLoginWidget::textChangedSlot);

    auto *passwordLabel = new QLabel(this);
    passwordLabel->setObjectName(QStringLiteral("passwordlabel"));
    passwordLabel->setGeometry(scaled(m_xScale, 350), scaled(m_yScale, 80), scaled(m_xScale, 400),
                               scaled(m_yScale, 60));
    passwordLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    passwordLabel->setText(tr("Password"));
    passwordLabel->setStyleSheet(
        QStringLiteral("QLabel{color:white;font:%1px}").arg(int(fontScale * 20)));

    const QString buttonStyle = QStringLiteral("QPushButton{border-image:url(%1);font:%2px;}")
                                    .arg(themePicture(QStringLiteral("image/bntbg.png")))
                                    .arg(int(fontScale * 20));
    auto *ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("okbtn"));
    ok->setGeometry(scaled(m_xScale, 800), scaled(m_yScale, 160), scaled(m_xScale, 250),
                    scaled(m_yScale, 60));
    // Without focus on the buttons, a click leaves the cursor in the password field.
    ok->setFocusPolicy(Qt::NoFocus);
    ok->setStyleSheet(buttonStyle);

    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelbtn"));
    cancel->setGeometry(scaled(m_xScale, 1150), scaled(m_yScale, 160), scaled(m_xScale, 250),
                        scaled(m_yScale, 60));
    cancel->setFocusPolicy(Qt::NoFocus);
    cancel->setStyleSheet(buttonStyle);

    connect(ok, &QPushButton::clicked, this, &MLoginWidget::btnClicked);
    connect(cancel, &QPushButton::clicked, this, &MLoginWidget::btnClicked);

    {
        // The block ends the settings object's life right after the read. A missing entry leaves
        // m_password empty, and a password changed while the prompt is open is not noticed.
        MSettingsAccess s;
        m_password = s.value(QStringLiteral("babydata"), QStringLiteral("password"), QString()).toString();
    }
    m_passwordEdit->setFocus();
}

// Needs a signal from a button: called directly, sender() is null and nothing happens. The object
// name is compared instead of the caption because the caption changes with the language. A wrong
// password also closes the prompt, with code 1, so another try needs a new prompt.
void MLoginWidget::btnClicked()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    if (button->objectName() == QLatin1String("okbtn"))
        finish(MParentSettings::passwordMatches(m_password, m_passwordEdit->text()) ? 0 : 1);
    else if (button->objectName() == QLatin1String("cancelbtn"))
        finish(2);
}

void MLoginWidget::textChangedSlot(const QString &) {}

// The signal goes out before the widget closes, so a directly connected receiver runs while the
// prompt is still open. Such a receiver must not delete the prompt on the spot, since close()
// still runs on it; deleteLater() fits here.
void MLoginWidget::finish(int code)
{
    emit closeSignal(code);
    close();
}

void MLoginWidget::keyReleaseEvent(QKeyEvent *event)
{
    // Accepting the event stops key releases that arrive here from travelling on to the parent
    // widget.
    event->accept();
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Close)
        finish(2);
}

// Qt sends LanguageChange after a translator is installed or removed. The texts set in the
// constructor were translated only once, so they are looked up again here; the typed password is
// left alone.
void MLoginWidget::changeEvent(QEvent *event)
{
    if (event->type() != QEvent::LanguageChange) {
        QWidget::changeEvent(event);
        return;
    }
    // QT_TR_NOOP marks the texts for translation but keeps the source strings, so the table can be
    // static while tr() below picks the current language. The source texts must equal those used
    // in the constructor.
    static const struct {
        const char *name;
        const char *text;
    } texts[] = {
        {"loginlabel", QT_TR_NOOP("Login")},
        {"passwordlabel", QT_TR_NOOP("Password")},
        {"okbtn", QT_TR_NOOP("OK")},
        {"cancelbtn", QT_TR_NOOP("Cancel")},
    };
    for (const auto &entry : texts) {
        QWidget *child = findChild<QWidget *>(QLatin1String(entry.name));
        if (!child)
            continue;
        child->setFont(font());
        const QString text = tr(entry.text);
        if (auto *label = qobject_cast<QLabel *>(child))
            label->setText(text);
        else if (auto *button = qobject_cast<QPushButton *>(child))
            button->setText(text);
    }
}

// The prompt paints nothing itself; its background comes from automatic filling.
void MLoginWidget::paintEvent(QPaintEvent *) {}
