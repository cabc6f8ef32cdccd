#pragma once
// Where the widget kit finds its pictures in the current theme: the public image folder
// (":/public/" for the built-in theme, "<theme root>/other/public/" for an installed one).

#include <QString>

class QObject;

namespace MWidgetTheme {
QString publicPath(const QString &fileName, QObject *caller);
}
