#include "mainwindowsetup.h"

#include "homeregistration.h"
#include "mglobal.h"
#include "mloginwindow.h"
#include "mraruduzudozihomewidget.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QThreadPool>
#include <QWidget>

namespace MainWindowSetup {

bool restoreSignIn()
{
    // Creating the sign-in window restores a saved sign-in that the account service still
    // accepts; only without one is the window needed.
    MLoginWindow::getInstance();
    if (!g_tarvelUid.isEmpty() || qEnvironmentVariableIntValue("TARVEL_SKIP_SIGNIN") != 0) {
        // TARVEL_SKIP_SIGNIN=1 goes on as a pupil who skipped the sign-in (unattended runs).
        MLoginWindow::releaseInstance();
        return true;
    }
    return false;
}

void signIn()
{
    if (!restoreSignIn())
        MLoginWindow::getInstance()->exec();
}

QWidget *createHomeScreen(QMainWindow *window)
{
    HomeRegistration::registerHomeScreen();
    return new MRaruduZudoziHomewidget(window);
}

QMainWindow *createMainWindow()
{
    const bool signedIn = restoreSignIn();

    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(pool->maxThreadCount() + 2);

    auto *window = new QMainWindow(nullptr, Qt::FramelessWindowHint);
    window->setWindowTitle(QStringLiteral("Tarvel-School"));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->resize(screen->geometry().size());
    window->show();

    QWidget *home = createHomeScreen(window);
    home->show();
    home->activateWindow();
    window->setCentralWidget(home);
    // The sign-in window opens over the home screen, which it dims while it waits.
    if (!signedIn)
        MLoginWindow::getInstance()->exec();
    return window;
}

} // namespace MainWindowSetup
