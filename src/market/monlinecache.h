#pragma once
// The online package cache: packages opened without being installed stay unpacked under
// "<working directory>/data/tarvel/onlinetpa/cache", one folder per archive file name, each
// recorded in the table onlinetpacache. These functions measure the cache, remove a cached
// folder tree and keep the cache within its limit. The opener and the package manager both
// trim through cleanOnlineCache.

#include <QString>

class MDatabaseManager;

namespace MOnlineCache {

// The cache is kept at or below this many MiB (a 100 MiB ceiling with 20 MiB headroom).
constexpr double kLimitMB = 100.0;
constexpr double kHeadroomMB = 20.0;

// Size of the whole tree in MiB (bytes / 2^20); 0 for a missing or empty folder. Links are
// counted as themselves, never followed.
double getDirSizeMB(const QString &dirPath);

// Removes the folder tree, then each parent that is left empty, up to (not including) the
// working directory. Links inside are removed, never followed. False when the folder does not exist; else the result of the
// final removal.
bool deleteDir(const QString &dirPath);

// Trims the cache under cacheRoot to 80 MiB or less, after removing the hidden folders of
// unpacks that were killed half way: rows used by neither history nor
// favourites first, then rows only in history, then favourites, oldest opening first within
// each group, counting the recorded sizes. sparedFolder (a cache folder, as a path) is the
// package being started: its row and folder are left alone. A row whose folder lies outside
// the cache root loses its row but no files.
void cleanOnlineCache(MDatabaseManager *db, const QString &cacheRoot,
                      const QString &sparedFolder = QString());

} // namespace MOnlineCache
