#pragma once
// Reads media files through FFmpeg (libavformat, libavcodec, libswscale): the length of any
// sound or film the library can read, and a picture of a frame of a film. The client installs
// it as the platform plug-in's media reader at start. Files are read in process, only the one
// file named: playlists and other files that name further files or addresses open nothing more.
// Every call is bounded: it ends within a few seconds (the media read time-out of MTimeouts)
// and after reading at most 32 MB of the file, and gives nothing when it runs past either; no
// picture larger than 4096 x 4096 pixels is decoded. Both calls are safe on any thread.

#include <QImage>
#include <QString>
#include <QtGlobal>

class MMediaFile
{
public:
    // Length in milliseconds; 0 for a file that is not a sound or a film (or is missing).
    static qint64 duration(const QString &path);
    // The first picture of the file's film, scaled down to fit maxSide x maxSide (never up) in
    // its display proportions; a null picture when the file holds no film.
    static QImage still(const QString &path, int maxSide = 640);

    // Makes MPlatformPlugin::getMediaDuration and getVideoThumbnail read through this class.
    static void install();
};
