/*
 * Builds the pop-up's children, hands the selected text to the translator and shows its answer in
 * the text view. Two flags, waiting and failed, choose the message shown while there is no answer,
 * so a language change can write it again without another request. Size changes end in
 * layoutPopUp(), which first raises a low pop-up to 200 pixels and then fits the children and the
 * background to the final size.
 */
#include "translatewid.h"

#include "textviewwid.h"
#include "translateobj.h"

#include <QKeyEvent>
#include <QPainter>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

TranslateLib *createTranslateLib(QWidget *parent)
{
    return new TranslateWid(parent);
}

TranslateWid::TranslateWid(QWidget *parent)
    : QWidget(parent)
{
    // close() destroys the pop-up together with its children, the translator and its pending
    // request among them, so a pointer kept from createTranslateLib() must not be used after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    m_textView = new TextViewWid(this);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setWeight(75);
    titleFont.setPixelSize(22);
    m_title->setFont(titleFont);

    const QPixmap back(QStringLiteral(":/trans_img/return.png"));
    m_closeButton = new QPushButton(this);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setStyleSheet(QStringLiteral(
        "QPushButton{background-image:url(:/trans_img/return.png);border:0px;}"));
    m_closeButton->resize(back.size());
    m_closeButton->move(5, 0);
    connect(m_closeButton, &QPushButton::clicked, this, &TranslateWid::mClose_slots);

    m_title->resize(width(), back.height());
    // The view's position is set just this once; layoutPopUp() changes its size and leaves the
    // offset below the button as it is.
    m_textView->move(0, m_closeButton->height() + 10);

    m_translator = new TranslateObj(this);
    connect(m_translator, &TranslateObj::transFilish_signals, this,
            &TranslateWid::transFilish_slots);
    connect(m_translator, &TranslateObj::transFailed_signals, this, [this] {
        // The waiting flag must fall before writeTexts() runs: it is tested first there and would
        // hide the failure message.
        m_waiting = false;
        m_failed = true;
        writeTexts();
    });
    writeTexts();

    paintBackground();
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
}

void TranslateWid::translate(const QString &text)
{
    m_translator->translate(text);
}

void TranslateWid::showSize(const QSize &size)
{
    resize(size);
    show();
    // Showing delivers a resize event only when one is due, so the explicit call lays the pop-up
    // out even if its size did not change.
    layoutPopUp();
}

void TranslateWid::showAt(const QPoint &position)
{
    move(position);
    show();
}

void TranslateWid::writeTexts()
{
    // With both flags down the view holds an answer, which is left untouched; a language change
    // then renews only the title.
    m_title->setText(tr("Translation results"));
    if (m_waiting)
        m_textView->setPlainText(tr("Translating") + QStringLiteral("..."));
    else if (m_failed)
        m_textView->setPlainText(tr("Please check your network!"));
}

void TranslateWid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        writeTexts();
}

void TranslateWid::transFilish_slots(QString result)
{
    m_waiting = false;
    m_failed = false;
    m_textView->setPlainText(result);
}

void TranslateWid::mClose_slots()
{
    // The reader takes the focus back before the pop-up goes, so the next keys reach it.
    if (parentWidget())
        parentWidget()->setFocus();
    close();
}

void TranslateWid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPopUp();
}

void TranslateWid::layoutPopUp()
{
    if (height() <= 200) {
        const QSize least(parentWidget() ? parentWidget()->width() : width(), 200);
        // With a reader 600 wide, a pop-up of 500x150 becomes 600x200, and the resize event leads
        // back here. The height still passes the test above, but the size now matches and the
        // layout goes on. Without this comparison the second pass would resize to an equal size,
        // get no event and return with nothing laid out.
        if (size() != least) {
            resize(least); // lays out again from the new size
            return;
        }
    }
    m_title->resize(width(), m_closeButton->height());
    m_textView->resize(width(), height() - m_closeButton->height());
    paintBackground();
}

void TranslateWid::paintBackground()
{
    // The picture's title band keeps its height; the page below it stretches, so the band
    // stays behind the title however large the pop-up is (a tiled picture repeats the band).
    const QPixmap source(QStringLiteral(":/trans_img/transBg2.png"));
    if (source.isNull() || width() <= 0 || height() <= 0)
        return;
    // The picture has exactly the widget's size because a brush repeats a smaller one; it must
    // therefore be made anew after every size change.
    QPixmap background(size());
    background.fill(Qt::transparent);
    QPainter painter(&background);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // At least one source row is left for the page below the band: a button 40 high gives a band
    // of 44, but a source only 30 high limits it to 29.
    const int band = qMin(m_closeButton->height() + 4, source.height() - 1);
    painter.drawPixmap(QRect(0, 0, width(), band), source, QRect(0, 0, source.width(), band));
    painter.drawPixmap(QRect(0, band, width(), height() - band), source,
                       QRect(0, band, source.width(), source.height() - band));
    painter.end();
    QPalette pal = palette();
    pal.setBrush(QPalette::Window, QBrush(background));
    setPalette(pal);
}

void TranslateWid::keyPressEvent(QKeyEvent *event)
{
    // An ignored key event would go on to the parent, so the reader behind would act on it.
    event->accept();
}

void TranslateWid::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_6)
        mClose_slots();
}
