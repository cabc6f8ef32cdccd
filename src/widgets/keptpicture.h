#pragma once
// Pictures that many widgets and windows draw alike (buttons, frames, backgrounds), loaded (and
// scaled) once and kept in the pixmap cache. A picture built into the program is found again
// by its name alone; a file on disk also by its time of change, so a file written anew at the
// same place is read again.

#include <QPixmap>
#include <QSize>
#include <QString>

// The picture file as loaded, or stretched smoothly to the size when one is given; a null
// picture when the file cannot be read.
QPixmap keptPicture(const QString &file, const QSize &size = QSize());

// The picture file scaled smoothly to the height with its proportions kept (as
// QPixmap::scaledToHeight does); a null picture when the file cannot be read.
QPixmap keptPictureOfHeight(const QString &file, int height);
