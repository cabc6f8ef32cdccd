#pragma once
// Packages that bring a native library: the test and the library's path inside the package.

#include <QString>

// True when a line of the folder's "resolution.txt", with its spaces removed, sets "LoadLib" to 1.
bool isLibTpa(const QString &tpaPath);
// The path of the first "*.so" (or "*.SO") file under the folder's "Data" directory; empty
// when there is none.
QString getTpaLibPath(const QString &tpaPath);
