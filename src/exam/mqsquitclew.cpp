/*
 * Asks whether to leave an unfinished exercise, in a picture look built here or the plain look of
 * the base class. Both builders return early once m_dialog is set. In the picture look the sizes
 * depend on one another: the dialog's box places the title and buttons, the message fills the gap
 * between them, and the clock takes part of the room to its right. Dismissing clicks the button
 * named CANCEL, so it takes the same path as a tap on No.
 */
#include "mqsquitclew.h"

#include "mlog.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

MQsQuitClew::MQsQuitClew(QWidget *parent, const QSize &screen)
    : MExamClew(parent, screen, 1200.0)
{
}

QString MQsQuitClew::messageHtml() const
{
    return QStringLiteral("<b>") + tr("Dear pupil,") + QStringLiteral("</b><br>")
        + tr("You have not finished the exercise. Do you want to quit?");
}

void MQsQuitClew::dismiss()
{
    // Before a look is built there is no dialog and no button, and dismissing does nothing.
    QPushButton *cancel = m_dialog ? m_dialog->findChild<QPushButton *>(QStringLiteral("CANCEL")) : nullptr;
    if (cancel)
        cancel->click();
}

void MQsQuitClew::buildBabyLayout()
{
    if (m_dialog)
        return;
    const int f = fontSize();
    const int W = width();
    const int H = height();

    m_dialog = new QLabel(this);
    const QPixmap frame(m_imageFolder + QStringLiteral("qs/dialog_bg.png"));
    MLOG_WARN() << "tPix.size()====" << frame.size();
    m_dialog->setPixmap(frame);
    m_dialog->setScaledContents(true);
    const QSize box = boxForHeight(QSize(648, 288), int(288 * m_sy));
    const int cw = box.width();
    const int ch = box.height();
    m_dialog->setGeometry((W - cw) / 2, (H - ch) / 2, cw, ch);

    QLabel *title = makeTitle(cw, f + 15);

    QPushButton *yes = makeButton(m_dialog, QStringLiteral("OK"), okText(), pictureButtonStyle(false));
    yes->resize(boxForHeight(QSize(188, 51), int(51 * m_sy)));
    const int bw = yes->width();
    const int bh = yes->height();
    // The right edge lies at a third of the dialog: with cw = 648 and bw = 188 the button starts
    // at 216 - 188 = 28.
    yes->move(cw / 3 - bw, int(ch - bh - 25 * m_sy));
    makeDivider(m_dialog, bh, QPoint((cw - 2) / 2, int(yes->y() + 2 * m_sy)));
    QPushButton *no = makeButton(m_dialog, QStringLiteral("CANCEL"), cancelText(), pictureButtonStyle(true));
    no->resize(bw, bh);
    no->move(int(yes->x() + bw + 10 * m_sx), yes->y());

    QTextEdit *text = makeMessage(m_dialog, 5 * m_sy, f + 3);
    // The title and the buttons must be placed by now. The height is the gap between them less 10
    // scaled pixels, 5 above the text and 5 below.
    text->resize(int(cw * 0.5), int(yes->y() - title->y() - title->height() - 10 * m_sy));
    text->move(cw / 5, int(title->y() + title->height() + 5 * m_sy));

    auto *boy = new QLabel(m_dialog);
    boy->resize(int(cw / 2 - 5 * m_sx), ch / 2);
    boy->move(0, 0);
    const QPixmap boyPicture(m_imageFolder + QStringLiteral("qs/boy-on-pen.png"));
    if (!boyPicture.isNull())
        boy->setPixmap(boyPicture.scaledToWidth(qMax(1, text->width() / 2), Qt::SmoothTransformation));
    // Created after the title, buttons and message, the picture would cover them where they
    // overlap; this puts it beneath them.
    boy->lower();

    auto *clock = new QLabel(m_dialog);
    clock->setAlignment(Qt::AlignCenter);
    const int messageRight = text->x() + text->width();
    // Three quarters of the room right of the message: with cw = 648 the message ends at 129 + 324
    // = 453, and 195 leaves a width of 146.
    clock->resize(int((cw - messageRight) * 0.25 * 3), ch / 10 * 8);
    clock->move(messageRight, (ch - clock->height()) / 2);
    clock->setPixmap(pictureFitting(m_imageFolder + QStringLiteral("qs/aralmClock.png"), clock->size()));
}

void MQsQuitClew::buildLayout()
{
    if (m_dialog)
        return;
    buildPlainLook(fontSize() + 3, 5);
}
