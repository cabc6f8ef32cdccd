#include "homeregistration.h"

#include "mappmanager.h"
#include "mglobal.h"
#include "mhomeregistry.h"
#include "mloginwindow.h"
#include "mmarketview.h"
#include "mraruduzudozihomewidget.h"
#include "msigneduser.h"
#include "tpadownloadmanager.h"

namespace HomeRegistration {

void registerHomeScreen()
{
    MHomeRegistry::Services &services = MHomeRegistry::services();
    services.askForUser = [] { MLoginWindow::getInstance()->exec(); };
    services.savedUserId = [] { return getTarvelUid(); };
    services.createPackageManager = [](QObject *parent) -> QObject * { return new MAppManager(parent); };
    services.storeDownloadManager = [](QObject *home) -> QObject * {
        TPADownloadManager *manager = TPADownloadManager::getInstance();
        manager->setParent(home);
        manager->setCategoryId(653);
        if (auto *screen = qobject_cast<MRaruduZudoziHomewidget *>(home))
            manager->watchPackageManager(qobject_cast<MAppManager *>(screen->packageManager()));
        return manager;
    };
    MHomeRegistry::registerPage<MMarketView>(
        QStringLiteral("store"), [](QWidget *home, int, const QString &) { return new MMarketView(home); },
        [](QWidget *page) {
            auto *view = qobject_cast<MMarketView *>(page);
            TPADownloadManager *manager = TPADownloadManager::getInstance();
            manager->setMode(0);
            view->setDownloadManager(manager);
            view->initWidget();
        });

    // Pages: each subsystem adds its registration here when its page is built, for example
    //   MHomeRegistry::registerPage<MGiftWidget>(QStringLiteral("gifts"),
    //       [](QWidget *home, int, const QString &) { return new MGiftWidget(home); });
}

} // namespace HomeRegistration
