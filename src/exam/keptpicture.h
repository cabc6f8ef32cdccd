#pragma once
// Pictures of the exam screens that many widgets and windows draw alike, loaded (and scaled)
// once and kept in the pixmap cache.

#include <QPixmap>
#include <QSize>
#include <QString>

// The picture file as loaded, or stretched smoothly to the size when one is given; a null
// picture when the file cannot be read.
QPixmap keptPicture(const QString &file, const QSize &size = QSize());
