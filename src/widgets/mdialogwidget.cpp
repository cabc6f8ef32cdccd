/*
 * Builds a message layer of desktop size from a stretched frame picture, a title, the message and
 * a close button, placed by multiplying fixed coordinates with the dialog scale. Both ways of
 * closing emit closeSignal(0), but only the keys also close the widget itself. On a language
 * change the labels are found by object name and translated again, the message from the context
 * and source of setTextSource() when these were given, otherwise from the constructor's text.
 */
#include "mdialogwidget.h"

#include "mglobal.h"
#include "mlog.h"
#include "mscreensize.h"
#include "themepicture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

MDialogWidget::MDialogWidget(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setFocus(Qt::ActiveWindowFocusReason);
    const QSize desktop = mDesktopSize();
    const int W = desktop.width();
    const int H = desktop.height();
    const QPointF scale = mDialogScale(desktop);
    m_sx = scale.x();
    m_sy = scale.y();
    // Font sizes follow the horizontal scale alone: at 0.5 this factor is 1, giving a title of 30
    // pixels and a message of 20.
    const double f = 2 * m_sx;
    setGeometry(0, 0, W, H);

    const QString framePath = themePicture(QStringLiteral("image/infofram.png"));
    QPixmap frame(framePath);
    if (frame.isNull())
        MLOG_WARN() << "no frame picture" << framePath;
    else
        frame = frame.scaled(W, H, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Made before the labels and the button because later siblings stack above earlier ones;
    // created last, it would cover them.
    auto *background = new QWidget(this);
    background->setAutoFillBackground(true);
    QPalette palette = background->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(frame));
    background->setPalette(palette);
    // A frame that failed to load measures 0x0, so the background then takes no room and the
    // labels still appear.
    background->setGeometry(0, 0, frame.width(), frame.height());
    background->show();

    const QString style("QLabel{border: 0px solid gray; color:white; background-color:transparent; font:%1px;}");
    auto *title = new QLabel(tr("Oops..."), this);
    title->setObjectName("msgtitle");
    title->setTextFormat(Qt::PlainText);
    title->setGeometry(int(620 * m_sx), int(300 * m_sy), int(420 * m_sx), int(180 * m_sy));
    title->setStyleSheet(style.arg(int(30 * f)));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);

    auto *label = new QLabel(text, this);
    // setTextSource() and changeEvent() look the label up by this name; if it changes in one
    // place, they silently skip the message.
    label->setObjectName("msgtext");
    // The message may hold any characters: plain text shows angle brackets as written instead of
    // reading them as markup.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(int(600 * m_sx), int(500 * m_sy), int(460 * m_sx), int(300 * m_sy));
    label->setStyleSheet(style.arg(int(20 * f)));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);

    auto *close = new QPushButton(this);
    // A click leaves the keyboard focus where it is, so Escape and Close still reach the dialog.
    close->setFocusPolicy(Qt::NoFocus);
    close->setGeometry(int(1065 * m_sx), int(135 * m_sy), int(100 * m_sx), int(100 * m_sy));
    close->setIcon(QIcon(QStringLiteral(":/image/settingscancel.png")));
    close->setIconSize(close->size());
    close->setStyleSheet(QString("QPushButton{background-color:transparent;border:0px solid gray; border-radius:10px; font:%1px}"
                                 "QPushButton:hover{background-color: rgba(255, 0, 255, 100);border:0px solid gray; border-radius:10px; font:%1px}")
                             .arg(close->height()));
    connect(close, &QPushButton::clicked, this, &MDialogWidget::btnClicked);
}

void MDialogWidget::setTextSource(const char *context, const QString &source)
{
    // Context and source are kept, not just the result, because changeEvent() needs them to
    // translate into the next language.
    m_context = context;
    m_source = source.toUtf8();
    if (auto *label = findChild<QLabel *>("msgtext"))
        label->setText(QCoreApplication::translate(m_context.constData(), m_source.constData()));
}

void MDialogWidget::btnClicked()
{
    // The button leaves the closing to whoever receives the signal.
    emit closeSignal(0);
}

void MDialogWidget::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Close) {
        emit closeSignal(0);
        close();
    }
}

void MDialogWidget::changeEvent(QEvent *event)
{
    if (event->type() != QEvent::LanguageChange) {
        QWidget::changeEvent(event);
        return;
    }
    if (auto *title = findChild<QLabel *>("msgtitle")) {
        title->setFont(font());
        title->setText(tr("Oops..."));
    }
    if (auto *label = findChild<QLabel *>("msgtext")) {
        label->setFont(font());
        // An empty context means that no source was set, and the constructor's text is used below.
        if (!m_context.isEmpty()) {
            label->setText(QCoreApplication::translate(m_context.constData(), m_source.constData()));
            return;
        }
        // Callers pass texts already translated: keep the text unless its UTF-8 source has a
        // translation of its own here.
        const QByteArray source = m_text.toUtf8();
        label->setText(tr(source.constData()));
    }
}
