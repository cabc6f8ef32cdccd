#include "homeregistration.h"

#include "mappmanager.h"
#include "mglobal.h"
#include "mhomeregistry.h"
#include "mloginwindow.h"
#include "msigneduser.h"

namespace HomeRegistration {

void registerHomeScreen()
{
    MHomeRegistry::Services &services = MHomeRegistry::services();
    services.askForUser = [] { MLoginWindow::getInstance()->exec(); };
    services.savedUserId = [] { return getTarvelUid(); };
    services.createPackageManager = [](QObject *parent) -> QObject * { return new MAppManager(parent); };

    // Pages: each subsystem adds its registration here when its page is built, for example
    //   MHomeRegistry::registerPage<MGiftWidget>(QStringLiteral("gifts"),
    //       [](QWidget *home, int, const QString &) { return new MGiftWidget(home); });
}

} // namespace HomeRegistration
