/*
 * Turns the notifier's tpaNotOpened signal into a message box over the active window.
 */
#include "packagenotice.h"

#include "mnotifier.h"
#include "mplatformplugin.h"
#include "mymessagebox.h"

#include <QApplication>

void PackageNotice::install()
{
    // Static, so that a repeated call can drop the former connection first; with two connections
    // one report would show two boxes.
    static QMetaObject::Connection listening;
    QObject::disconnect(listening);
    listening = QObject::connect(MPlatformPlugin::getInstance()->getNotifier(), &MNotifier::tpaNotOpened,
                                 qApp, [] { MyMessageBox::showMessage(text(), 2000, QApplication::activeWindow()); });
}

QString PackageNotice::text()
{
    return tr("No program on this computer opens this package.");
}
