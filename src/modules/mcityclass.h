#pragma once
// The module browser of the "onlinecourse" tile (module 738, with the city button), which also
// serves modules 47, 112, 197, 616, 654 and 4057 under the root tag 1434.

#include "mmodulebrowser.h"

class MCityClass : public MModuleBrowser
{
    Q_OBJECT
public:
    MCityClass(int moduleId, const QString &objectName, QWidget *parent = nullptr);

    static const BrowserProfile &browserProfile();
    // The favourites key of a module without a localized category: one character whose code
    // is the low byte of the id (stored favourites rely on it).
    static QString categoryFallback(int moduleId);
};
