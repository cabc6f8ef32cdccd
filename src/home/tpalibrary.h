#pragma once
// Packages that bring a native library: the test and the library's path inside the package.

#include <QString>

// True when a line of the folder's "resolution.txt", with its blanks removed, starts with
// "LoadLib" and the value between its first and second "=" is the number 1.
bool isLibTpa(const QString &tpaPath);
// The path of the package's library: the first entry of the folder's "Data" directory, in
// ordinal name order, named "*.so" or "*.SO"; empty (with a log line) when there is none.
QString getTpaLibPath(const QString &tpaPath);
// Starts an installed package (a decoded folder) through the platform: a package with a
// library gets the path of the library's copy under the platform's files folder.
void startInstalledTpa(const QString &folder);
