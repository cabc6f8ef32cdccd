#pragma once
// Tells the pupil when a package was tapped but no program on this computer opens it (the
// platform layer has no launcher for packages): one short notice per start, over the window
// in front, the way the module browsers tell that no web browser opens a page.

#include <QCoreApplication>
#include <QString>

class PackageNotice
{
    Q_DECLARE_TR_FUNCTIONS(PackageNotice)
public:
    // Listens to the platform's reports; calling it again keeps one listener.
    static void install();
    static QString text();
};
