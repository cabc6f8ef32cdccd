#pragma once
// Connections by name between objects whose classes the home screen does not know (pages and
// managers of later subsystems). A side that lacks the signal or the slot is skipped quietly,
// so an object that does not take part in a relay costs nothing.

#include <QObject>

namespace MRelay {
// signal and member as given by SIGNAL() and SLOT() (or SIGNAL() for a signal-to-signal relay).
bool connect(const QObject *sender, const char *signal, const QObject *receiver, const char *member,
             Qt::ConnectionType type = Qt::AutoConnection);
bool disconnect(const QObject *sender, const char *signal, const QObject *receiver, const char *member);
// True when object has the signal (given as by SIGNAL()).
bool hasSignal(const QObject *object, const char *signal);
}
