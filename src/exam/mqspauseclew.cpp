/*
 * Builds the pause prompt in one of two looks and keeps its text in the current language. The
 * children's look puts its pictures, text and buttons directly on this widget, while the plain
 * look is left to the base class; both builders return early once m_dialog or m_babyBuilt is set.
 * The text label carries an object name, and retranslate finds it again by that name.
 */
#include "mqspauseclew.h"

#include <QLabel>
#include <QPushButton>

MQsPauseClew::MQsPauseClew(QWidget *parent, const QSize &screen)
    : MExamClew(parent, screen, 1220.0)
{
}

QString MQsPauseClew::messageHtml() const
{
    return QStringLiteral("<center><br><b>") + pauseText() + QStringLiteral("</b></center>");
}

void MQsPauseClew::retranslate()
{
    MExamClew::retranslate();
    // The plain look may have no label of this name, so the result is tested before use.
    if (auto *text = findChild<QLabel *>(QStringLiteral("pauseText")))
        text->setText(pauseText());
}

// Escape means "back to the exam": restarting would clear every answer.
void MQsPauseClew::dismiss()
{
    finish(0);
}

void MQsPauseClew::buildBabyLayout()
{
    // This look does not set m_dialog, so m_babyBuilt is what stops a second call from adding a
    // second set of widgets.
    if (m_babyBuilt || m_dialog)
        return;
    m_babyBuilt = true;
    const int f = fontSize();
    const int W = width();
    const int H = height();

    const QPixmap backdrop(m_imageFolder + QStringLiteral("qs/exam_bg.png"));
    if (!backdrop.isNull()) {
        QPalette pal = palette();
        pal.setBrush(QPalette::All, QPalette::Window,
                     QBrush(backdrop.scaled(W, H, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        setPalette(pal);
    }

    auto *boy = new QLabel(this);
    boy->resize(W / 6, H / 2);
    // The box is half as high as the page, so the two terms cancel: with H = 800 it is (800 - 400)
    // / 2 - 200 = 0, the top edge.
    boy->move(int(40 * m_sx), (H - boy->height()) / 2 - boy->height() / 2);
    const QPixmap boyPicture(m_imageFolder + QStringLiteral("qs/boy-on-pen.png"));
    if (!boyPicture.isNull())
        boy->setPixmap(boyPicture.scaledToWidth(qMax(1, boy->width()), Qt::SmoothTransformation));

    auto *text = new QLabel(pauseText(), this);
    text->setObjectName(QStringLiteral("pauseText"));
    text->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;font:bold;font-size:%1px;}").arg(f + 10));
    // The style sheet's font reaches the label when it is polished; without this the line spacing
    // below would be that of the old font.
    text->ensurePolished();
    text->resize(W / 4, text->fontMetrics().lineSpacing() * 3);
    text->move(W / 5, (H - text->height()) / 2);

    QPushButton *resume = makeButton(this, QStringLiteral("OK"), okText(), pictureButtonStyle(false));
    resume->resize(boxForHeight(QSize(188, 51), int(51 * m_sy)));
    const int bw = resume->width();
    const int bh = resume->height();
    // The button ends at a quarter of the width: with W = 1200 and a width of 188 it starts at 300
    // - 188 = 112.
    resume->move(W / 4 - bw, int(H - bh - 100 * m_sy));
    QPushButton *restart = makeButton(this, QStringLiteral("CANCEL"), cancelText(), pictureButtonStyle(true));
    restart->resize(bw, bh);
    restart->move(int(resume->x() + bw + 10 * m_sx), resume->y());

    const int m = int(25 * m_sx);
    auto *clock = new QLabel(this);
    clock->setAlignment(Qt::AlignCenter);
    // Whole-number steps: W = 1220 and m = 25 give 1170 / 2 = 585, then 195, then 390.
    clock->resize((W - 2 * m) / 2 / 3 * 2, H / 10 * 8);
    clock->move(W / 2, (H - clock->height()) / 2);
    clock->setPixmap(pictureFitting(m_imageFolder + QStringLiteral("qs/bigClock.png"), clock->size()));
}

void MQsPauseClew::buildLayout()
{
    if (m_dialog || m_babyBuilt)
        return;
    buildPlainLook(fontSize() + 5, 2);
}
