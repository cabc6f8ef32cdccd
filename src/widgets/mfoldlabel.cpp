#include "mfoldlabel.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QtMath>

MFoldLabel::MFoldLabel(QWidget *parent)
    : QWidget(parent)
    , m_view(new QTextEdit(this))
{
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setTextInteractionFlags(Qt::NoTextInteraction);
    m_view->setReadOnly(true);
    applyStyle(false);
}

void MFoldLabel::applyStyle(bool withFontSize)
{
    QString style = QStringLiteral("QTextEdit{background-color:transparent;border:1px;"
                                   "border-color:rgba(220,220,220,220);padding:4px;");
    if (withFontSize)
        style += QStringLiteral("font-size:%1px;").arg(font().pixelSize());
    style += QStringLiteral("color:%1;}").arg(m_color.name());
    m_view->setStyleSheet(style);
}

void MFoldLabel::setFontPixelSize(int pixels)
{
    if (pixels > 0) {
        QFont f = font();
        f.setPixelSize(pixels);
        setFont(f);
    }
    applyStyle(font().pixelSize() > 0);
}

void MFoldLabel::setTextColor(const QColor &color)
{
    m_color = color;
    applyStyle(font().pixelSize() > 0);
}

void MFoldLabel::setFoldSize(const QSize &size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return;
    m_foldSize = size;
    m_view->resize(size);
    resize(size);
}

int MFoldLabel::setMaxLines(int, int)
{
    return 0;
}

void MFoldLabel::setText(const QString &text)
{
    m_text = text;
    if (!text.isEmpty() && foldSizeValid())
        switchFold_slots();
    else
        m_view->setPlainText(text);
}

QString MFoldLabel::shownText() const
{
    return m_view->toPlainText();
}

void MFoldLabel::switchFold_slots()
{
    if (m_state == 0) {
        unfold();
        emit changedFold_signals(false);
    } else {
        fold();
        emit changedFold_signals(true);
    }
}

void MFoldLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (foldSizeValid() || event->size().width() <= 0 || event->size().height() <= 0)
        return;
    m_foldSize = event->size();
    m_view->resize(m_foldSize);
    if (!m_text.isEmpty())
        switchFold_slots();
}

void MFoldLabel::showWholeText()
{
    m_view->setPlainText(m_text);
    m_view->show();
    QCoreApplication::processEvents();
}

void MFoldLabel::resizeView(const QSize &size)
{
    m_view->resize(size);
    // A label filled inside a page that is not shown yet has a hidden view: Qt holds its
    // resize back until it is shown, so neither the style sheet's border and padding nor
    // the new width reach the viewport, the text layout and the scroll range. Measured
    // like that, the fold keeps lines whose "..." ends below the box once it is shown.
    if (!m_view->isVisible()) {
        m_view->ensurePolished();
        QResizeEvent event(m_view->size(), m_view->size());
        QCoreApplication::sendEvent(m_view, &event);
    }
}

// How far the text reaches below the viewport: the view's vertical scroll range, taken
// from the document itself so that it also holds while the view waits to be shown.
int MFoldLabel::scrollRange() const
{
    return textOverflow(m_view);
}

int MFoldLabel::textOverflow(QTextEdit *edit)
{
    QTextDocument *document = edit->document();
    document->setTextWidth(edit->viewport()->width());
    const qreal height = document->documentLayout()->documentSize().height();
    return qMax(0, qCeil(height) - edit->viewport()->height());
}

void MFoldLabel::fold()
{
    showWholeText();
    resizeView(m_foldSize);
    resize(m_foldSize);
    if (scrollRange() < 1) {
        m_state = 2;
        return;
    }
    m_state = 0;
    const QString plain = m_view->toPlainText();
    int keep = qMax(0, charactersThatFit() - 4);
    m_view->setPlainText(plain.left(keep) + QStringLiteral("..."));
    // The "..." can be wider than what it replaces and wrap onto a line below the box.
    while (keep > 0 && textBottom() > m_view->viewport()->height()) {
        --keep;
        m_view->setPlainText(plain.left(keep) + QStringLiteral("..."));
    }
}

void MFoldLabel::unfold()
{
    if (m_state != 0) {
        m_view->setPlainText(m_text);
        return;
    }
    showWholeText();
    m_state = 1;
    resizeView(QSize(m_view->width(), m_view->height() + scrollRange()));
    resize(width(), m_view->height());
}

// Bottom edge of a laid-out line, in viewport coordinates (the view is scrolled to the top).
static qreal lineBottom(const QTextDocument *document, const QTextBlock &block, const QTextLine &line)
{
    return document->documentLayout()->blockBoundingRect(block).top() + line.y() + line.height();
}

qreal MFoldLabel::textBottom() const
{
    const QTextDocument *document = m_view->document();
    const QTextBlock last = document->lastBlock();
    const QTextLayout *layout = last.layout();
    if (!layout || layout->lineCount() == 0)
        return 0;
    return lineBottom(document, last, layout->lineAt(layout->lineCount() - 1));
}

int MFoldLabel::charactersThatFit() const
{
    return visibleCharacters(m_view);
}

int MFoldLabel::visibleCharacters(QTextEdit *edit)
{
    const QTextDocument *document = edit->document();
    if (textOverflow(edit) == 0)
        return document->toPlainText().size();
    // A line is kept when it lies wholly inside the viewport, by its laid-out position.
    // Counting lines of a nominal height against the viewport's height ignores the
    // document margins and lines of other heights, and kept a line too many or too few.
    const qreal visibleBottom = edit->viewport()->height();
    int characters = 0;
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const int lines = layout ? layout->lineCount() : 0;
        for (int i = 0; i < lines; ++i) {
            const QTextLine line = layout->lineAt(i);
            if (lineBottom(document, block, line) > visibleBottom)
                return characters;
            characters += line.textLength();
        }
        characters += 1;
    }
    return characters;
}
