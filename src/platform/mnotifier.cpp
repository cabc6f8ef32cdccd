/*
 * Hands the parent to QObject, which deletes the notifier along with it.
 */
#include "mnotifier.h"

MNotifier::MNotifier(QObject *parent)
    : QObject(parent)
{
}
