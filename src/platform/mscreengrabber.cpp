/*
 * Gives out the installed desktop grabber or, when none is set, a static one that copies the
 * primary screen; an installed grabber must stay alive until it is replaced.
 */
#include "mscreengrabber.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

class ScreenGrabber : public MScreenGrabber
{
public:
    QPixmap grabDesktop() override
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        return screen ? screen->grabWindow(0) : QPixmap();
    }
};

MScreenGrabber *g_installed = nullptr;

} // namespace

MScreenGrabber *MScreenGrabber::instance()
{
    static ScreenGrabber platform;
    return g_installed ? g_installed : &platform;
}

void MScreenGrabber::setInstance(MScreenGrabber *grabber)
{
    g_installed = grabber;
}
