#pragma once
// The look the course lists share: rows alternating the theme's long row pictures and the
// even/odd text colours by their shown position, and the centred tip label that stands in an
// empty list.

#include <QColor>
#include <QList>
#include <QString>

class MListItem;
class MyListView_ver;
class QFont;
class QLabel;
class QObject;
class QWidget;

namespace CourseRowStyle {
// The four row colours of the course colour table: even, even pressed, odd, odd pressed.
// The table is kept alive at least as long as holder.
QList<QColor> tableColours(QObject *holder);
// The colour-table entry of key as a colour.
QColor tableColour(QObject *holder, const QString &key);
// The "myCourse" picture folder of the current theme, ending in "/".
QString pictureFolder(QObject *holder);
// Even shown positions get "longItembg.png", odd ones "longItembg_active.png", both with
// "longItembg_pre.png" pressed; text colours 0/1 for even and 2/3 for odd positions.
void apply(MListItem *row, int position, const QString &folder, const QList<QColor> &colours);
// The tip label "MClewLabel" of an empty list: created in the list's content when empty
// and missing, given the text again when it stands, removed when the list holds something.
// font is the list owner's font.
QLabel *updateClewLabel(MyListView_ver *view, bool empty, const QString &text, const QFont &font,
                        const QColor &colour);
} // namespace CourseRowStyle
