#pragma once
// Runs of text shaped once and kept. The question text is laid out and drawn word by word in
// every paint, and most words come again: in the next paint of the same question and in the
// next question. Shaping (finding the glyphs of each font, fallback fonts for Chinese) is
// most of the cost of drawing a short run, so a run met again is drawn from its glyphs.
// GUI thread only.

class QFont;
class QPainter;
class QPointF;
class QString;

namespace ShapedText {

// What QFontMetrics(font).horizontalAdvance(text) gives.
int advance(const QFont &font, const QString &text);

// Draws text with the painter's font and pen, its baseline starting at the point: what
// QPainter::drawText(baseline, text) draws.
void draw(QPainter &painter, const QPointF &baseline, const QString &text);

// Forgets every run kept (a font that changed under the same description, in tests).
void clear();

// The characters of the runs kept for drawing, for all fonts together.
int keptCharacters();

} // namespace ShapedText
