#include "mainwindowsetup.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QPalette>
#include <QScreen>
#include <QThreadPool>
#include <QWidget>

namespace MainWindowSetup {

void signIn()
{
    // The sign-in window goes here: MLoginWindow::getInstance() restores a saved sign-in that
    // is still valid; when g_tarvelUid is still empty, MLoginWindow::exec() asks for one and
    // returns when the window closes (signed in or not).
}

QWidget *createHomeScreen(QMainWindow *window)
{
    // The home screen (MRaruduZudoziHomewidget) is constructed here with the window as parent.
    auto *home = new QWidget(window);
    home->setObjectName(QStringLiteral("homeScreen"));
    home->setAutoFillBackground(true);
    QPalette palette = home->palette();
    palette.setColor(QPalette::Window, QColor(0xe8, 0xf4, 0xfd));
    home->setPalette(palette);
    return home;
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
