/*
 * Adds up the text lengths of laid-out lines, block after block, until the next line would no
 * longer fit the height.
 */
#include "textcutindex.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

int textCutIndex(const QTextDocument *document, int visibleHeight, int fallbackLineHeight)
{
    if (!document)
        return 0;
    document->documentLayout(); // makes sure every block has its lines
    const QTextBlock first = document->firstBlock();
    double lineHeight = 0;
    if (first.isValid() && first.layout() && first.layout()->lineCount() > 0)
        lineHeight = first.layout()->lineAt(0).height();
    if (lineHeight < 15)
        lineHeight = fallbackLineHeight;
    if (lineHeight <= 0)
        return document->characterCount() - 1;
    const double visibleLines = double(visibleHeight) / lineHeight;
    int lines = 0;
    int characters = 0;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const int count = layout ? layout->lineCount() : 0;
        for (int i = 0; i < count; ++i) {
            ++lines;
            // Part of a line does not count: a height of 100 with lines of 30 gives 3.33, so the
            // fourth line ends the walk and three lines are returned.
            if (lines > visibleLines)
                return characters;
            characters += layout->lineAt(i).textLength();
        }
        // The last block adds no break, which matches characterCount() - 1 below.
        if (block.next().isValid())
            characters += 1;
    }
    return document->characterCount() - 1;
}
