#include "mnotifier.h"

MNotifier::MNotifier(QObject *parent)
    : QObject(parent)
{
}

void MNotifier::mediaCompleted()
{
    emit mediaPlaybackCompleted();
}
