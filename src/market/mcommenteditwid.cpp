/*
 * Lays a centred comment panel over its parent, gathers a text and a star score, and hands them
 * out through submitComment_signals(). The constructor builds and styles the children,
 * resizeEvent() places them, and submitComment_slots() checks the input. The different ways of
 * closing meet in mClose_slots(), which deletes the editor or, while m_postWaiting is set, just
 * hides it. An owner that called setWaitsForAnswer(true) must later call postAnswered(), which
 * clears that flag and unlocks Submit.
 */
#include "mcommenteditwid.h"

#include "mscreensize.h"
#include "mstareditor.h"
#include "mthememanage.h"
#include "mymsgbox.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>

MCommentEditWid::MCommentEditWid(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    const QSize desktop = mDesktopSize();
    // Sizes are scaled from a 1200 by 720 layout: a 1920 by 1080 desktop gives m_sx 1.6 and m_sy
    // 1.5, hence a 30 pixel font, 32 for hint and text, 34 for the title and a padding of 7.5.
    m_sx = desktop.width() / 1200.0f;
    m_sy = desktop.height() / 720.0f;
    m_folder = MThemeManage::getInstance(this)->getCommentEditPath(QString());

    QFont f = font();
    const int fontSize = qMax(1, int(m_sy * 20));
    f.setPixelSize(fontSize);
    setFont(f);
    const QString padding = QString::number(m_sy * 5, 'g', 6);
    const QString bigger = QString::number(fontSize + 2);

    m_panel = new QLabel(this);
    m_panel->setObjectName(QStringLiteral("commentPanel"));
    QPalette palette = m_panel->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(QPixmap(m_folder + QStringLiteral("bg_block"))));
    m_panel->setPalette(palette);
    // A child widget does not fill its background from the palette unless this is set; without it
    // bg_block would not be painted.
    m_panel->setAutoFillBackground(true);

    m_title = new QLabel(m_panel);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("QLabel{padding-left:5px;border-image:url(%1top_bg.png);color:white;font-size:%2px;}")
                               .arg(m_folder).arg(fontSize + 4));

    m_close = new QPushButton(m_panel);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setStyleSheet(QStringLiteral("QPushButton{border-image:url(%1ret_bg.png);}QPushButton:pressed{border-image:url(%1ret_bg_pre.png);}")
                               .arg(m_folder));
    const QPixmap closePicture(m_folder + QStringLiteral("ret_bg.png"));
    if (!closePicture.isNull())
        m_close->resize(closePicture.scaledToHeight(qMax(1, int(closePicture.height() * m_sy))).size());
    connect(m_close, &QPushButton::clicked, this, &MCommentEditWid::mClose_slots);

    m_hint = new QLabel(m_panel);
    m_hint->setTextFormat(Qt::PlainText);
    // The hint lies over the text box, so clicks must pass through it to place the cursor.
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hint->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;color:gray;font-size:%1px;padding:%2px;}")
                              .arg(bigger, padding));

    m_edit = new QTextEdit(m_panel);
    m_edit->setAcceptRichText(false);
    m_edit->setStyleSheet(QStringLiteral("QTextEdit{background-color:rgba(255,255,255,200);border: 1px solid %1;"
                                         "border-radius:5px;font-size:%2px;padding:%3px;}")
                              .arg(QColor(200, 200, 200).name(), bigger, padding));
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_edit, &QTextEdit::textChanged, this, &MCommentEditWid::editChanged_slots);
    // m_edit was created after the hint and would otherwise cover it.
    m_hint->raise();

    m_stars = new MStarEditor(tr("Click to score") + QLatin1Char(':'), true, m_panel);
    m_stars->setStarPixmaps(m_folder + QStringLiteral("stars.png"), m_folder + QStringLiteral("starsSel.png"));

    m_submit = new QPushButton(m_panel);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setFocusPolicy(Qt::NoFocus);
    const QPixmap submitPicture(m_folder + QStringLiteral("smallBtn_normal.png"));
    if (!submitPicture.isNull())
        m_submit->resize(submitPicture.scaledToHeight(qMax(1, int(submitPicture.height() * m_sy + m_sy * 15)),
                                                      Qt::SmoothTransformation).size());
    m_submit->setStyleSheet(QStringLiteral("QPushButton{border-image:url(%1smallBtn__pressed.png);color:white;border:0px;font-size:%2px;}"
                                           "QPushButton:pressed{border-image:url(%1smallBtn_normal.png);color:black;border:0px;font-size:%2px;}"
                                           // Locked while a post waits for the service.
                                           "QPushButton:disabled{color:#c8c8c8;}")
                                .arg(m_folder, bigger));
    connect(m_submit, &QPushButton::clicked, this, &MCommentEditWid::submitComment_slots);

    retranslate();
    setFocus(Qt::OtherFocusReason);
    m_edit->setFocus(Qt::OtherFocusReason);
}

void MCommentEditWid::retranslate()
{
    // The bold tag makes the label treat the title as rich text, so the translated words are
    // escaped.
    m_title->setText(QStringLiteral("<b>") + tr("Edit comment").toHtmlEscaped() + QStringLiteral("</b>"));
    m_submit->setText(tr("Submit"));
    m_hint->setText(tr("Write what you think of it here"));
}

void MCommentEditWid::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void MCommentEditWid::hideStarEditor()
{
    // submitComment_slots() stops asking for a score, and the next resizeEvent() gives the row's
    // height to the text box; call this before the editor gets its final size.
    m_starsHidden = true;
    m_stars->hide();
}

void MCommentEditWid::editChanged_slots()
{
    m_hint->setVisible(m_edit->toPlainText().isEmpty());
}

// The focus goes back to the parent before the editor disappears. Deletion through close() is
// deferred, so a slot of this object that calls it can still finish normally.
void MCommentEditWid::mClose_slots()
{
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
    // The post still waits: its text must outlive a refusal.
    if (m_postWaiting)
        hide();
    else
        close();
}

void MCommentEditWid::postAnswered(bool taken, const QString &why)
{
    // An answer nobody waits for, such as a second one, changes nothing.
    if (!m_postWaiting)
        return;
    // Cleared before mClose_slots(), which would otherwise hide the editor instead of closing it.
    // Closing also deletes an editor that was hidden meanwhile.
    m_postWaiting = false;
    m_submit->setEnabled(true);
    if (taken) {
        mClose_slots();
        return;
    }
    show();
    raise();
    m_edit->setFocus(Qt::OtherFocusReason);
    if (!why.isEmpty())
        MyMsgBox::showMessage(why, 2000, this);
}

void MCommentEditWid::submitComment_slots()
{
    if (m_postWaiting)
        return;   // one post at a time
    const QString text = m_edit->toPlainText();
    const int score = m_stars->score();
    if (!text.isEmpty() && (m_starsHidden || score > 0)) {
        if (m_waitsForAnswer) {
            // Set before the signal: a directly connected owner may call postAnswered() during the
            // emit, and that call returns at once unless m_postWaiting is true.
            m_postWaiting = true;
            m_submit->setEnabled(false);
            emit submitComment_signals(text, score);
            return;
        }
        emit submitComment_signals(text, score);
        mClose_slots();
        return;
    }
    QWidget *owner = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    MyMsgBox::showMessage(text.isEmpty() ? tr("Please enter comments") : tr("Please score"), 1000, owner);
}

void MCommentEditWid::mousePressEvent(QMouseEvent *event)
{
    // Presses on bare parts of the panel also bubble up to here, so the tracker is given the
    // panel's rectangle along with the position. Accepting the event keeps it from the page below.
    m_tap.press(event->pos(), m_panel->geometry());
    event->accept();
}

void MCommentEditWid::mouseMoveEvent(QMouseEvent *event)
{
    m_tap.move(event->pos());
    event->accept();
}

void MCommentEditWid::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (m_tap.release())
        mClose_slots();
}

// Keys the children leave unhandled stop here instead of reaching the parent page.
void MCommentEditWid::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

// Escape and the device's Close key end the editor. Digits are text: the "6" typed into the
// comment must never close it.
void MCommentEditWid::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Close) {
        event->accept();
        mClose_slots();
    }
}

void MCommentEditWid::paintEvent(QPaintEvent *event)
{
    if (!m_shadow.isNull()) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_shadow);
    }
    QWidget::paintEvent(event);
}

void MCommentEditWid::resizeEvent(QResizeEvent *event)
{
    const int w = width();
    const int h = height();
    const QPixmap shadow(m_folder + QStringLiteral("dialog_shadow_bg.png"));
    if (!shadow.isNull()) {
        m_shadow = shadow.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Integer division comes first: 1280 by 720 gives 213 * 4 = 852 by 480, and the panel is
        // later moved to (214, 120).
        m_panel->resize(w / 6 * 4, h / 6 * 4);
    } else {
        m_shadow = QPixmap();
        m_panel->resize(w, h);
    }
    const int pw = m_panel->width();
    const int ph = m_panel->height();
    m_title->setGeometry(0, 0, pw, 2 * m_title->fontMetrics().height());
    const int starsHeight = m_starsHidden ? 0 : m_stars->height();
    const int editWidth = pw - int(m_sx * 10);
    // The text box takes what the other rows leave: a panel 480 high with a 50 star row, a 60
    // title, a 60 button and m_sy 1 leaves 290. The qMax below turns a negative rest into 0.
    const int editHeight = ph - starsHeight - m_title->height() - m_submit->height() - int(m_sy * 20);
    m_edit->setGeometry((pw - editWidth) / 2, m_title->height() + int(m_sy * 2), editWidth, qMax(0, editHeight));
    m_hint->setGeometry(m_edit->x(), m_edit->y(), m_edit->width() - int(m_sy * 5), 2 * m_hint->fontMetrics().height());
    m_panel->move((w - pw) / 2, (h - ph) / 2);
    m_close->move(pw - m_close->width() / 3 * 4, (m_title->height() - m_close->height()) / 2);
    // The stars hang from the text box and Submit hangs from the stars, so these moves follow
    // setGeometry() in this order.
    m_stars->move(m_edit->x(), m_edit->y() + m_edit->height());
    m_submit->move(pw - m_submit->width() / 4 * 5, m_stars->y() + m_stars->height() / 2);
    QWidget::resizeEvent(event);
}

MCommentEditWid *MCommentEditWid::waitingOn(QWidget *host)
{
    if (!host)
        return nullptr;
    // Hidden editors are still children, so they are found too; one already closed through
    // mClose_slots() but not yet deleted has its flag cleared and is passed over.
    for (MCommentEditWid *editor : host->findChildren<MCommentEditWid *>(QString(), Qt::FindDirectChildrenOnly))
        if (editor->isPostWaiting())
            return editor;
    return nullptr;
}
