#pragma once
// The keys of the home tiles (the static tile key table) as texts, in table order.

#include <QStringList>

const QStringList &homeTileKeys();
