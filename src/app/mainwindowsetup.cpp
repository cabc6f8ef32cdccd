#include "mainwindowsetup.h"

#include <QApplication>
#include <QScreen>
#include <QMainWindow>
#include <QWidget>

QMainWindow *MainWindowSetup::createMainWindow()
{
    auto *window = new QMainWindow(nullptr, Qt::FramelessWindowHint);
    window->setWindowTitle(QStringLiteral("Tarvel-School"));
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    window->resize(desktop.width(), desktop.height());
    window->setCentralWidget(new QWidget(window));
    window->show();
    return window;
}
