#pragma once
// Takes the picture of the whole desktop the screenshot tool cuts from. The platform's
// grabber asks the primary screen; tests install their own picture (offscreen grabs nothing).

#include <QPixmap>

class MScreenGrabber
{
public:
    virtual ~MScreenGrabber() = default;
    virtual QPixmap grabDesktop() = 0;

    // The grabber in use: the installed one, else the platform's.
    static MScreenGrabber *instance();
    // Installs a grabber (not owned); nullptr returns to the platform's.
    static void setInstance(MScreenGrabber *grabber);
};
