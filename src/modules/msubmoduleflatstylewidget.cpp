#include "msubmoduleflatstylewidget.h"

#include <QTimeLine>

const BrowserProfile &MSubmoduleFlatStyleWidget::browserProfile()
{
    static const BrowserProfile profile{
        "MSubmoduleFlatStyleWidget",
        653,
        &MSubmoduleFlatStyleWidget::rootTagFor,
        1882,
        &MSubmoduleFlatStyleWidget::categoryFallback,
        {616},
        false,
        QSize(109, 58),
        732,
        841,
        BrowserProfile::ChooseSchool,
        true,
        true,
        // class layer: pitch, tile, icon, title font, title width, title y, row step
        260, 250, 150, 28, 220, 190, 260,
        40, 225, 65,   // list tiles: picture, caption, caption height
        50, 20,        // saved sites: picture, title font
        true,
        false,         // module 738 opens nothing
        // installed packages: pitch, tile, row step, background, icon, icon picture, title, font, below
        238, QSize(228, 333), 330, "web_icon_backgr.png", QRect(24, 40, 180, 180), 180, QRect(14, 225, 200, 75), 20, 345,
        true,          // the search bar shows the add-favourite button at once
    };
    return profile;
}

int MSubmoduleFlatStyleWidget::rootTagFor(int moduleId)
{
    switch (moduleId) {
    case 112: return 803;
    case 197: return 124;
    case 616: return 68;
    case 4057: return 1881;
    default: return 1882;   // 654, and the local module 653, which has no tags
    }
}

QString MSubmoduleFlatStyleWidget::categoryFallback(int moduleId)
{
    return QString::number(moduleId);
}

MSubmoduleFlatStyleWidget::MSubmoduleFlatStyleWidget(int moduleId, const QString &objectName, QWidget *parent)
    : MModuleBrowser(browserProfile(), moduleId, objectName, parent)
{
}

MLoadingLabel::MLoadingLabel(QWidget *parent)
    : TarvelTools::MLoadingLabel(parent)
    , timeLine(findChild<QTimeLine *>())
{
    setAutoFillBackground(true);
    setScaledContents(true);
    setAttribute(Qt::WA_TranslucentBackground);
}
