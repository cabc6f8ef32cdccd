#pragma once
// The keys of the home tiles, in table order.

#include <QStringList>

const QStringList &homeTileKeys();
