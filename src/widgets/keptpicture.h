#pragma once
// Pictures that many widgets and windows draw alike (buttons, frames, backgrounds), loaded (and
// scaled) once and kept in the pixmap cache. A picture built into the program is found again
// by its name alone; a file on disk also by its time of change, so a file written anew at the
// same place is read again.

#include <QCoreApplication>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <utility>

// The picture file as loaded, or stretched smoothly to the size when one is given; a null
// picture when the file cannot be read.
QPixmap keptPicture(const QString &file, const QSize &size = QSize());

// The picture file scaled smoothly to the height with its proportions kept (as
// QPixmap::scaledToHeight does); a null picture when the file cannot be read.
QPixmap keptPictureOfHeight(const QString &file, int height);

// A table of pictures (or of glyphs, which hold fonts) kept for the program's life and emptied
// when the application goes, while its pictures and fonts can still be let go. One table per
// Tag; the arguments make it at the first call.
template<typename Tag, typename Table, typename... Args>
Table &tableKeptUntilQuit(Args &&...args)
{
    static Table table(std::forward<Args>(args)...);
    static const bool registered = [] {
        qAddPostRoutine([] { table.clear(); });
        return true;
    }();
    Q_UNUSED(registered)
    return table;
}
