#pragma once
// The last stretch of start-up: the sign-in, the worker pool and the frameless, desktop-sized
// main window with the home screen as its central widget.

class QMainWindow;
class QWidget;

namespace MainWindowSetup {
// Restores a saved sign-in or asks for one (the sign-in window), raises the global thread
// pool by two, then creates and shows the main window titled "Tarvel-School".
QMainWindow *createMainWindow();

// The two seams that later parts of the client fill: the sign-in before the window appears,
// and the home screen that becomes the window's central widget.
void signIn();
QWidget *createHomeScreen(QMainWindow *window);
}
