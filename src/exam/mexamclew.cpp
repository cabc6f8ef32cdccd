/*
 * Holds the working parts of a two-button prompt; a subclass supplies the texts and what Escape
 * means, and puts the dialog together with the helpers. The constructor makes only the cover,
 * since the texts come from pure virtual functions that cannot be called until the subclass
 * exists. m_dialog has to be set before makeTitle, which parents its label to it. A click runs
 * through btnClicked_slots to finish, which reports the code and closes. The object names "title",
 * "OK", "CANCEL" and "message" tie the parts together: the click slot and retranslate find their
 * widgets by them.
 */
#include "mexamclew.h"

#include "mthememanage.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>

MExamClew::MExamClew(QWidget *parent, const QSize &screen, double designWidth)
    : QWidget(parent)
{
    resize(screen);
    m_sx = float(screen.width() / designWidth);
    m_sy = float(screen.height() / 720.0);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QColor(0, 0, 0, 125));
    setPalette(pal);
    // A child widget does not paint its palette's window colour by itself; without this the cover
    // would not show.
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
    m_imageFolder = MThemeManage::getInstance(this)->getOnlineTestPath(QString(), QString());
}

void MExamClew::btnClicked_slots()
{
    // sender() is null when the slot is called directly and not through a signal.
    const QObject *button = sender();
    if (!button) {
        finish(codeWithoutSender());
        return;
    }
    const QString name = button->objectName();
    // A button with another name gives -1: the prompt closes and reports nothing.
    finish(name == QLatin1String("OK") ? 0 : name == QLatin1String("CANCEL") ? 1 : -1);
}

void MExamClew::finish(int code)
{
    if (code >= 0)
        emit operation_signals(code);
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
    // This makes close() delete the prompt as well. The deletion is deferred, so the button whose
    // click led here outlives its own signal.
    setAttribute(Qt::WA_DeleteOnClose);
    close();
}

// Escape and the Close key dismiss the prompt; digits and other keys do nothing (a pupil
// typing an answer must never trigger a choice).
void MExamClew::keyReleaseEvent(QKeyEvent *event)
{
    // Accepted whatever the key is, so that no release goes on to the exam window below.
    event->accept();
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Close)
        dismiss();
}

void MExamClew::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void MExamClew::retranslate()
{
    // Each widget is looked up by name and passed over when the subclass built its dialog without
    // it.
    if (auto *title = findChild<QLabel *>(QStringLiteral("title")))
        title->setText(titleText());
    if (auto *ok = findChild<QPushButton *>(QStringLiteral("OK")))
        ok->setText(okText());
    if (auto *cancel = findChild<QPushButton *>(QStringLiteral("CANCEL")))
        cancel->setText(cancelText());
    if (auto *message = findChild<QTextEdit *>(QStringLiteral("message")))
        message->setHtml(messageHtml());
}

QLabel *MExamClew::makeTitle(int width, int pixelSize)
{
    auto *title = new QLabel(titleText(), m_dialog);
    title->setObjectName(QStringLiteral("title"));
    title->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;border:0px;font:bold;font-size:%1px;}").arg(pixelSize));
    title->setAlignment(Qt::AlignCenter);
    title->resize(width, int(50 * m_sy));
    title->move((width - title->width()) / 2, int(10 * m_sy));
    return title;
}

int MExamClew::fontSize() const
{
    const QFont f = font();
    // pixelSize() is -1 for a font set in points; QFontInfo then gives the size in pixels that is
    // really used.
    return f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
}

QSize MExamClew::boxForHeight(const QSize &design, int height)
{
    // Multiplying before dividing keeps the proportions exact to the pixel: 469 x 248 at height
    // 496 gives 469 * 496 / 248 = 938. The 64-bit product cannot overflow on the way.
    return QSize(int(qint64(design.width()) * height / design.height()), height);
}

QString MExamClew::pictureButtonStyle(bool swapped) const
{
    const QString normal = m_imageFolder + (swapped ? "bigBtn_bg2.png" : "bigBtn_bg.png");
    const QString pressed = m_imageFolder + (swapped ? "bigBtn_bg.png" : "bigBtn_bg2.png");
    const QString text = QStringLiteral("color:white;font-weight:bold;font-size:%1px;").arg(fontSize() + 10);
    // One arg() call fills all three places in a single pass, so a percent sign in the folder's
    // path is not taken for a place marker. The text part is used in both rules.
    return QStringLiteral("QPushButton{border-image:url(%1);%2}QPushButton:pressed{border-image:url(%3);%2}")
        .arg(normal, text, pressed);
}

QString MExamClew::flatButtonStyle() const
{
    return QStringLiteral("QPushButton{background-color:transparent;border:0px;color:white;font-weight:bold;font-size:%1px;}")
        .arg(fontSize() + 10);
}

QPushButton *MExamClew::makeButton(QWidget *parent, const QString &name, const QString &text, const QString &style)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // The buttons take no focus, so the keyboard stays with the prompt and keyReleaseEvent goes on
    // seeing Escape after a click.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(style);
    connect(button, &QPushButton::clicked, this, &MExamClew::btnClicked_slots);
    return button;
}

QLabel *MExamClew::makeDivider(QWidget *parent, int buttonHeight, const QPoint &at)
{
    // At least one pixel high, because a pixmap of no height would be null and could not be
    // painted on.
    QPixmap line(2, qMax(1, int(buttonHeight - 4 * m_sy)));
    line.fill(Qt::transparent);
    QPainter painter(&line);
    painter.setPen(Qt::black);
    painter.drawLine(0, 0, 0, line.height() - 1);
    painter.setPen(Qt::white);
    painter.drawLine(1, 0, 1, line.height() - 1);
    // The painter has to let go of the pixmap before the label takes it.
    painter.end();
    auto *divider = new QLabel(parent);
    divider->setPixmap(line);
    divider->setGeometry(QRect(at, line.size()));
    return divider;
}

QTextEdit *MExamClew::makeMessage(QWidget *parent, double padding, int pixelSize)
{
    auto *text = new QTextEdit(parent);
    text->setObjectName(QStringLiteral("message"));
    text->setTextInteractionFlags(Qt::NoTextInteraction);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setStyleSheet(QStringLiteral("QTextEdit{background-color:transparent;border:0px;padding:%1px;font-size:%2px;}")
                            .arg(padding, 0, 'g', 6).arg(pixelSize));
    text->setHtml(messageHtml());
    return text;
}

QPixmap MExamClew::pictureFitting(const QString &path, const QSize &box)
{
    QPixmap picture(path);
    // An unreadable file gives a null picture, and an empty box leaves the picture at its own
    // size.
    if (picture.isNull() || box.width() <= 0 || box.height() <= 0)
        return picture;
    picture = picture.scaledToWidth(box.width(), Qt::SmoothTransformation);
    // A picture of 400 x 300 for a box of 200 x 100 first becomes 200 x 150, which is too tall,
    // and then 133 x 100. Smaller pictures are enlarged in the same way.
    if (picture.height() > box.height())
        picture = picture.scaledToHeight(box.height(), Qt::SmoothTransformation);
    return picture;
}

// Lays the title and rule out from the top and the buttons from the bottom; the message gets what
// is left, so it has to come last. With both factors 1 the box is 469 x 248, the title ends at 60
// and OK is 214 x 55 at (15, 183). The message is then 183 - 50 - 10 - 5 = 118 high.
void MExamClew::buildPlainLook(int messageFontSize, double messageGap)
{
    const int f = fontSize();
    m_dialog = new QLabel(this);
    m_dialog->setPixmap(QPixmap(m_imageFolder + QStringLiteral("qs/quit_clew_bg.png")));
    m_dialog->setScaledContents(true);
    const QSize box = boxForHeight(QSize(469, 248), int(248 * m_sy));
    const int cw = box.width();
    const int ch = box.height();
    m_dialog->setGeometry((width() - cw) / 2, (height() - ch) / 2, cw, ch);

    QLabel *title = makeTitle(cw, f + 12);

    auto *rule = new QLabel(m_dialog);
    rule->setStyleSheet(QStringLiteral("QLabel{background-color:rgb(102,102,102);}"));
    rule->resize(int(cw - 60 * m_sx), 2);
    rule->move((cw - rule->width()) / 2, title->y() + title->height());

    QPushButton *ok = makeButton(m_dialog, QStringLiteral("OK"), okText(), flatButtonStyle());
    ok->resize(int((cw - 40 * m_sx) * 0.5), int(55 * m_sy));
    const int bw = ok->width();
    const int bh = ok->height();
    ok->move(int(cw / 2 - bw - 5 * m_sx), int(ch - bh - 10 * m_sy));
    makeDivider(m_dialog, bh, QPoint((cw - 2) / 2, int(ok->y() + 2 * m_sy)));
    QPushButton *cancel = makeButton(m_dialog, QStringLiteral("CANCEL"), cancelText(), flatButtonStyle());
    cancel->resize(bw, bh);
    cancel->move(int(cw / 2 + 5 * m_sx), ok->y());

    QTextEdit *text = makeMessage(m_dialog, 3 * m_sy, messageFontSize);
    text->resize(int(cw - 40 * m_sx), int(ok->y() - title->height() - title->y() - 5 * m_sy));
    text->move((cw - text->width()) / 2, int(title->y() + title->height() + messageGap * m_sy));
}
