#pragma once
// The picture cache of the module pages: files under each module's picture folder, each with
// a row in the "onlinepicturecache" table (size in KiB, time of last use, favourite and
// history flags). The picture fetchers serve tasks through it; module pages that close ask
// clearPictureCache which pictures to drop and hand the list to the file-deleting thread.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QNetworkAccessManager;

namespace MPictureCache {

// Budget of the folder that clearPictureCache measures and the room kept free below it, KiB.
constexpr double kBudgetKb = 51200;
constexpr double kMarginKb = 5120;

// A task is "<folder>::<url>"; the folder ends with a separator.
void splitTask(const QString &task, QString *folder, QString *url);
// The cached file of a task: the folder and the last piece of the URL's path (without the
// query); empty when the URL names no file.
QString localPath(const QString &task);

// Sets the time of last use and the size of the picture's row.
void recordPictureUse(const QString &path);
// Adds a row for a newly cached picture (not favourite, not history). An existing row stays.
void recordNewPicture(const QString &path);

// Serves one task on the calling thread: from disk when the file is there, otherwise by
// downloading it (unless stopped() says so) within the picture time-out. Every picture found
// or fetched goes to deliver(url, bytes); a failed or empty download, a body past MBodyLimit
// and an address that is not http(s) deliver nothing, write no file and add no row; a cached
// file of zero bytes is deleted.
void serveTask(const QString &task, QNetworkAccessManager *manager,
               const std::function<bool()> &stopped,
               const std::function<void(const QString &, const QByteArray &)> &deliver);

// Size of a folder and everything below it, KiB; 0 for a folder that does not exist.
// Links are counted as themselves, never followed.
double folderSizeKb(const QString &folder);

// Chooses pictures to drop while the folder is over budget (or too close to it): plain ones
// first, then history pictures, then favourites, least recently used first. Their rows (and
// the history and favourite entries that show them) are deleted; the files are not: the
// caller hands the returned paths to the file-deleting thread.
QStringList clearPictureCache(const QString &folder);

} // namespace MPictureCache
