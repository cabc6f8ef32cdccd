#pragma once
// Paints a framed background of any size from a small picture cut into three by three parts:
// corners keep their size, edges and middle are tiled. Screens call it when their size changes.

class QPixmap;
class QSize;
class QString;

// Paints the picture at path over the whole of target (whose size the caller has set). With
// clear the target is first filled with transparent colour. A picture that does not load, or
// a null target, paints nothing.
void drawNinePatch(QPixmap &target, const QString &path, bool clear);

// The picture at path painted so over a transparent picture of the size, made once per
// picture and size and kept (windows of one size share their frames). A null picture for an
// empty size.
QPixmap keptNinePatch(const QString &path, const QSize &size);
