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

// Calls clear when the application is about to quit, and again as the application object goes
// (an application that never runs its event loop, as in test programs, only goes). Each clear
// must do nothing once its table is gone: the table may go first, when the application object
// is itself a static that outlives it.
void clearWhenTheApplicationQuits(void (*clear)());

// A table of pictures (or of glyphs, which hold fonts) kept for the program's life and emptied
// when the application quits, while its pictures and fonts can still be let go. One table per
// Tag; the arguments make it at the first call.
template<typename Tag, typename Table>
struct KeptUntilQuit {
    // A plain pointer: it can still be read when the table has gone, and then reads null.
    static inline Table *table = nullptr;
    static void clear()
    {
        if (table)
            table->clear();
    }
};

template<typename Tag, typename Table, typename... Args>
Table &tableKeptUntilQuit(Args &&...args)
{
    struct Holder {
        Table table;
        explicit Holder(Args &&...made) : table(std::forward<Args>(made)...)
        {
            KeptUntilQuit<Tag, Table>::table = &table;
            clearWhenTheApplicationQuits(&KeptUntilQuit<Tag, Table>::clear);
        }
        ~Holder() { KeptUntilQuit<Tag, Table>::table = nullptr; }
    };
    static Holder holder(std::forward<Args>(args)...);
    return holder.table;
}
