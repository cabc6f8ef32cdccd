#pragma once
// Sample pictures for the gallery's demo pages, drawn at run time in the kit's palette.

#include <QColor>
#include <QPixmap>
#include <QString>

class QWidget;

namespace DemoArt {
QColor palette(int index);
// A rounded tile with a big letter, for touch tiles and pages.
QPixmap tile(int index, const QString &letter, const QSize &size);
// Saves a picture once under the temporary folder and returns its path (rows load by path).
QString savedIcon(int index, const QString &letter);
QString savedChevron();
// A landscape card (sky, sun, two hills) in the home screen's colours, saved as a PNG at path:
// the pictures the reader demos "download".
void saveLandscape(const QString &path, int seed);
// The light lilac background of a demo page (not inherited by the widgets on it).
void stylePage(QWidget *page);
// Shows the demo pages in Chinese from now on (the client's own translator, installed once),
// unless the working folder's platform.ini fixes another language.
void speakChinese();
}
