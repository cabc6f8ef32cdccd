#pragma once
// The module browser of the learning tiles "subscription" (654), "onlineeducation" (4057),
// "mycourse" (653), "navigation" (197) and "onlinetest" (616), each with its own root tag, and
// the busy spinner it shows while it loads.

#include "mloadinglabel.h"
#include "mmodulebrowser.h"

class QTimeLine;

class MSubmoduleFlatStyleWidget : public MModuleBrowser
{
    Q_OBJECT
public:
    MSubmoduleFlatStyleWidget(int moduleId, const QString &objectName, QWidget *parent = nullptr);

    static const BrowserProfile &browserProfile();
    static int rootTagFor(int moduleId);
    // The favourites key of a module without a localized category: the decimal id.
    static QString categoryFallback(int moduleId);
};

// The twin browser's spinner: the tool kit's spinner with its time line in reach of the page,
// which starts and stops it.
class MLoadingLabel : public TarvelTools::MLoadingLabel
{
    Q_OBJECT
public:
    explicit MLoadingLabel(QWidget *parent = nullptr);

    QTimeLine *timeLine = nullptr;
};
