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

void signIn()
{
    // Creating the sign-in window restores a saved sign-in that the account service still
    // accepts; only without one is the window shown, and start-up waits until it is left.
    MLoginWindow *window = MLoginWindow::getInstance();
    if (!g_tarvelUid.isEmpty() || qEnvironmentVariableIntValue("TARVEL_SKIP_SIGNIN") != 0) {
        // TARVEL_SKIP_SIGNIN=1 goes on as a pupil who skipped the sign-in (unattended runs).
        MLoginWindow::releaseInstance();
        return;
    }
    window->exec();
}

QWidget *createHomeScreen(QMainWindow *window)
{
    HomeRegistration::registerHomeScreen();
    return new MRaruduZudoziHomewidget(window);
}

QMainWindow *createMainWindow()
{
    signIn();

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
    return window;
}

} // namespace MainWindowSetup
