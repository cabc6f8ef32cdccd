/*
 * Builds the dialog from child widgets placed by hand, once, from the desktop size found at
 * construction; there is no layout, so later size changes do not move the parts. The setters look
 * the parts up by object name and btnClicked() tells the buttons apart the same way, so renaming a
 * part breaks both this class and its callers. Buttons and keys both end in closeSignal(), but
 * only the keys also close the widget. downloadRetry() sets a flag that changeEvent() reads to
 * write the texts anew.
 */
#include "mmessagedialog.h"

#include "mscreensize.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

MMessageDialog::MMessageDialog(int buttonCount, QWidget *parent)
    : QWidget(parent)
    , m_buttonCount(buttonCount)
{
    // keyReleaseEvent() needs the keyboard focus here; the buttons are made with Qt::NoFocus so
    // that pressing one does not take it away.
    setFocus(Qt::ActiveWindowFocusReason);
    const QSize desktop = mDesktopSize();
    const int W = desktop.width();
    const int H = desktop.height();
    const QPointF scale = mDialogScale(desktop);
    m_sx = scale.x();
    m_sy = scale.y();
    // Font sizes follow the horizontal factor alone: the title's 22 * f is 44 px on a desktop 1600
    // wide and 22 px on one 800 wide.
    const double f = 2 * m_sx;
    setGeometry(0, 0, W, H);

    const int bw = W / 3;
    const int bh = H / 3;
    auto *box = new QWidget(this);
    box->setAutoFillBackground(true);
    box->setGeometry(bw, bh, bw, bh);
    box->setStyleSheet("QWidget{background-color:rgba(50, 50, 50, 255); border:2px solid white; border-radius:0px}");
    box->show();

    const int innerWidth = int(bw - 20 * m_sx);
    auto *title = new QLabel(tr("Oops..."), box);
    title->setObjectName("msgtitle");
    // Plain text keeps Qt from reading markup into a title, so angle brackets show as written.
    title->setTextFormat(Qt::PlainText);
    title->setGeometry(int(10 * m_sx), int(10 * m_sy), innerWidth, int(bh / 4 - 20 * m_sy));
    title->setStyleSheet(QString("QLabel{border: none; background-color:transparent; color:white; font:%1px;}")
                             .arg(int(22 * f)));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setWordWrap(true);

    auto *rule = new QLabel(box);
    rule->setObjectName("seperator");
    rule->setGeometry(int(10 * m_sx), int(bh / 4 - 2 * m_sy), innerWidth, int(4 * m_sy));
    rule->setStyleSheet("QLabel{border:none; background-color:white;}");

    auto *text = new QLabel("asfasdfasdfasdfa sdfasdfasdfasdasdfasdf", box);
    text->setObjectName("msgtext");
    text->setTextFormat(Qt::PlainText);
    text->setGeometry(int(10 * m_sx), bh / 4, innerWidth, bh / 2);
    text->setStyleSheet(QString("QLabel{border:none; background-color:transparent; color:white; font:%1px;}")
                            .arg(int(16 * f)));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);

    auto *bar = new QWidget(box);
    // The offsets of 2 keep the bar inside the box's 2 px border: with bh = 320 it is 76 high,
    // starts at 242 and ends at 318.
    bar->setGeometry(2, bh - (bh / 4 - 4) - 2, bw - 4, bh / 4 - 4);
    bar->setStyleSheet("QWidget{background-color:gray; border:none;}");

    const QString buttonStyle = QString("QPushButton{background-color:white;border:none; border-radius:0px; font:%1px}")
                                    .arg(int(16 * f));
    const int buttonHeight = int(bh / 4 - 20 * m_sy);
    const int buttonY = int(bh - buttonHeight - 10 * m_sy);
    auto makeButton = [&](const char *name, int x, int width) {
        auto *button = new QPushButton(box);
        button->setObjectName(name);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(buttonStyle);
        button->setGeometry(x, buttonY, width, buttonHeight);
        connect(button, &QPushButton::clicked, this, &MMessageDialog::btnClicked);
    };
    // For bw = 533 and a factor of 1 this is 266 - 40 = 226, so the two buttons span 20 to 246 and
    // 286 to 512.
    const int halfWidth = int(bw / 2 - 40 * m_sx);
    if (buttonCount > 1) {
        makeButton("okbtn", int(20 * m_sx), halfWidth);
        makeButton("canclebtn", int(bw / 2 + 20 * m_sx), halfWidth);
    } else if (buttonCount == 1) {
        makeButton("canclebtn", int(20 * m_sx), int(bw - 40 * m_sx));
    } else {
        makeButton("canclebtn", int(bw / 2 + 20 * m_sx), halfWidth);
    }
}

void MMessageDialog::setTitle(const QString &text)
{
    if (auto *label = findChild<QLabel *>("msgtitle"))
        label->setText(text);
}

void MMessageDialog::setText(const QString &text)
{
    if (auto *label = findChild<QLabel *>("msgtext"))
        label->setText(text);
}

void MMessageDialog::setButtonText(int index, const QString &text)
{
    // With a button count of 0 no index passes, so the lone button's caption has to be set through
    // its object name.
    if (index <= 0 || index > m_buttonCount)
        return;
    const char *name = (index == 1 && m_buttonCount >= 2) ? "okbtn" : "canclebtn";
    if (index == 2 && m_buttonCount < 2)
        return;
    if (auto *button = findChild<QPushButton *>(name))
        button->setText(text);
}

void MMessageDialog::btnClicked()
{
    // When the sender is not a push button the cast gives null and the result is 0, the same as
    // for "canclebtn".
    auto *button = qobject_cast<QPushButton *>(sender());
    emit closeSignal(button && button->objectName() == QLatin1String("okbtn") ? 1 : 0);
}

void MMessageDialog::keyReleaseEvent(QKeyEvent *event)
{
    // Accepted before the key is looked at, so no key release reaches the parent while the dialog
    // has the focus.
    event->accept();
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Close) {
        // close() still runs on this object after the signal, so a directly connected slot must
        // release the dialog with deleteLater(), not delete.
        emit closeSignal(0);
        close();
    }
}

MMessageDialog *MMessageDialog::downloadRetry(QWidget *parent)
{
    auto *dialog = new MMessageDialog(2, parent);
    dialog->setObjectName(QStringLiteral("loginsuccess"));
    dialog->setStyleSheet(QStringLiteral("QWidget{background-color:rgba(49, 49, 49, 200);}"));
    dialog->m_downloadRetry = true;
    dialog->writeDownloadRetryTexts();
    return dialog;
}

// tr() looks the strings up in the current language on each call, so running this again is all a
// language change needs.
void MMessageDialog::writeDownloadRetryTexts()
{
    setTitle(tr("Information"));
    setText(tr("Download failed,please try again later"));
    setButtonText(1, tr("Try again"));
    setButtonText(2, tr("Exit"));
}

void MMessageDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        if (m_downloadRetry)
            writeDownloadRetryTexts();
        return;
    }
    QWidget::changeEvent(event);
}
