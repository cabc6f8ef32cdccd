#pragma once
// The one measure of where a text stops being visible: how many characters of a laid-out
// document fit into a given height. The article page cuts its panes with it, the book layout
// and the series page measure their separators with it.

class QTextDocument;

// The number of characters (each block break counting one) on the lines that fit into
// visibleHeight. The line height is that of the document's first line, or fallbackLineHeight
// when that is below 15 pixels. A document that fits whole gives its character count.
int textCutIndex(const QTextDocument *document, int visibleHeight, int fallbackLineHeight);
