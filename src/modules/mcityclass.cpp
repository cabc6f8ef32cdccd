#include "mcityclass.h"

const BrowserProfile &MCityClass::browserProfile()
{
    static const BrowserProfile profile{
        "MCityClass",
        47,
        [](int) { return 1434; },
        1459,
        &MCityClass::categoryFallback,
        {112, 616},
        true,
        QSize(58, 58),
        681,
        739,
        BrowserProfile::DistrictSelecter,
        false,
        false,
        // class layer: pitch, tile, icon, title font, title width, title y, row step
        200, 190, 95, 24, 160, 135, 240,
        55, 240, 50,   // list tiles: picture, caption, caption height
        55, 18,        // saved sites: picture, title font
        false,
        true,          // module 738 opens the course window
        // installed packages: pitch, tile, row step, background, icon, icon picture, title, font, below
        200, QSize(190, 190), 190, "local_icon_backgr.png", QRect(50, 25, 95, 95), 95, QRect(15, 135, 160, 54), 24, 240,
        false,         // the search bar shows the add-favourite button once there are results
    };
    return profile;
}

QString MCityClass::categoryFallback(int moduleId)
{
    return QString(QChar(ushort(moduleId & 0xff)));
}

MCityClass::MCityClass(int moduleId, const QString &objectName, QWidget *parent)
    : MModuleBrowser(browserProfile(), moduleId, objectName, parent)
{
}
