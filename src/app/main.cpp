#include "mainwindowsetup.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow *window = MainWindowSetup::createMainWindow();
    const int code = app.exec();
    delete window;
    return code;
}
