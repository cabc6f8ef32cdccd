/*
 * Makes and breaks string-based signal connections only after both ends have been checked against
 * their run-time meta-objects. connect() and disconnect() run the same two tests and return false,
 * without calling Qt, when either fails.
 */
#include "mrelay.h"

#include <QMetaObject>

namespace MRelay {

namespace {
// Whether the method named by a SIGNAL()/SLOT() text exists on the object.
bool hasMember(const QObject *object, const char *member)
{
    if (!object || !member || !*member)
        return false;
    // The first character is the digit that SIGNAL() or SLOT() puts in front, so the lookup starts
    // after it. Empty text was refused above, which keeps member + 1 inside the string.
    const QByteArray signature = QMetaObject::normalizedSignature(member + 1);
    const QMetaObject *meta = object->metaObject();
    if (member[0] == '2')   // QSIGNAL_CODE
        return meta->indexOfSignal(signature.constData()) >= 0;
    return meta->indexOfMethod(signature.constData()) >= 0;
}
} // namespace

bool hasSignal(const QObject *object, const char *signal)
{
    return signal && signal[0] == '2' && hasMember(object, signal);
}

bool connect(const QObject *sender, const char *signal, const QObject *receiver, const char *member,
             Qt::ConnectionType type)
{
    if (!hasSignal(sender, signal) || !hasMember(receiver, member))
        return false;
    return QObject::connect(sender, signal, receiver, member, type);
}

bool disconnect(const QObject *sender, const char *signal, const QObject *receiver, const char *member)
{
    if (!hasSignal(sender, signal) || !hasMember(receiver, member))
        return false;
    return QObject::disconnect(sender, signal, receiver, member);
}

} // namespace MRelay
