#pragma once
// Drives the platform plug-in from a test: forces the network state, dismisses the progress
// dialog as the user would, and reads back what was started and shown. Restores the plug-in
// when it goes out of scope. Header-only: every test program links the platform library.

#include "mplatformplugin.h"

#include <QDialog>

class PlatformDouble
{
public:
    PlatformDouble() { plugin()->clearRecords(); }
    ~PlatformDouble()
    {
        plugin()->setNetworkOverride(-1);
        plugin()->dismissProgressDialog();
        plugin()->clearRecords();
    }
    PlatformDouble(const PlatformDouble &) = delete;
    PlatformDouble &operator=(const PlatformDouble &) = delete;

    static MPlatformPlugin *plugin() { return MPlatformPlugin::getInstance(); }

    void setNetworkConnected(bool connected) { plugin()->setNetworkOverride(connected ? 1 : 0); }
    // What the user does with Escape: the notifier reports progressDialogDismissed().
    void userDismissesProgressDialog() { plugin()->userDismissProgressDialog(); }
    bool progressDialogShown() const { return plugin()->isProgressDialogShown(); }

    QList<MPlatformPlugin::TpaStart> startedPackages() const { return plugin()->startedPackages(); }
    QStringList toasts() const { return plugin()->toasts(); }
};
