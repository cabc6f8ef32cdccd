#pragma once
// The last stretch of start-up: the frameless, desktop-sized main window.

class QMainWindow;

namespace MainWindowSetup {
// Creates and shows the main window titled "Tarvel-School".
QMainWindow *createMainWindow();
}
