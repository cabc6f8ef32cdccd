#include "mfoldlabel.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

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

void MFoldLabel::fold()
{
    showWholeText();
    m_view->resize(m_foldSize);
    resize(m_foldSize);
    if (m_view->verticalScrollBar()->maximum() < 1) {
        m_state = 2;
        return;
    }
    m_state = 0;
    const int n = charactersThatFit();
    m_view->setPlainText(m_view->toPlainText().left(qMax(0, n - 4)) + QStringLiteral("..."));
}

void MFoldLabel::unfold()
{
    if (m_state != 0) {
        m_view->setPlainText(m_text);
        return;
    }
    showWholeText();
    m_state = 1;
    m_view->resize(m_view->width(), m_view->height() + m_view->verticalScrollBar()->maximum());
    resize(width(), m_view->height());
}

int MFoldLabel::charactersThatFit() const
{
    const QTextDocument *document = m_view->document();
    if (m_view->verticalScrollBar()->maximum() == 0)
        return document->toPlainText().size();
    double lineHeight = QFontMetrics(m_view->font()).height() + 1;
    const QTextLayout *first = document->firstBlock().layout();
    if (first && first->lineCount() > 0)
        lineHeight = first->lineAt(0).height() + 1;
    // Lines that fit inside the padding: the last one shown must be able to hold the "...".
    const double visibleLines = m_view->viewport()->height() / lineHeight;
    int lineNumber = 0;
    int characters = 0;
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const int lines = layout ? layout->lineCount() : 0;
        for (int i = 0; i < lines; ++i) {
            if (++lineNumber > visibleLines)
                return characters;
            characters += layout->lineAt(i).textLength();
        }
        characters += 1;
    }
    return characters;
}
