#pragma once
// The last stretch of start-up: the sign-in, the worker pool and the frameless, desktop-sized
// main window with the home screen as its central widget.

class QMainWindow;
class QWidget;

namespace MainWindowSetup {
// Restores a saved sign-in, raises the global thread pool by two, creates and shows the main
// window titled "Tarvel-School" with the home screen, and without a sign-in asks for one (the
// sign-in window, over the dimmed home screen).
QMainWindow *createMainWindow();

// The seams that later parts of the client fill: the sign-in (restoreSignIn is true when a
// user is signed in or the sign-in is skipped; signIn asks when not) and the home screen that
// becomes the window's central widget.
bool restoreSignIn();
void signIn();
QWidget *createHomeScreen(QMainWindow *window);
}
