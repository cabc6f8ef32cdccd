#pragma once
// Where the channel reader keeps what it fetches from the reading shop: the list and article
// pages under the data root's "cloudReader/json/", their pictures under
// "cloudReader/picture/", and the addresses of the channel-product and channel-category lists.

#include <QString>

namespace ReadingCache {

// Data root + "cloudReader/", "cloudReader/json/" and "cloudReader/picture/", ending in "/".
QString rootFolder();
QString jsonFolder();
QString pictureFolder();
// Creates both cache folders; each reading page calls it before it writes.
bool createFolders();

// The cache file of a list or article address: jsonFolder() + urlToCacheFileName(url); empty
// when the address gives no usable name.
QString jsonPath(const QString &url);
// The file of a picture address: pictureFolder() + the last piece of its path; empty when the
// address names no file.
QString picturePath(const QString &url);

// The first batch of a channel and the later ones (the batch number from 2 on), on the
// reading shop's address; every value is percent-encoded into its path piece.
QString channelProductUrl(const QString &channelId, int limit, const QString &since);
QString channelProductPagedUrl(const QString &channelId, int limit, const QString &since,
                               int newestId, int batch);
// The channel picker's root categories, and the channels of one category.
QString categoryListUrl();
QString channelListUrl(const QString &categoryId);

// True when path names a file inside the picture folder (links resolved), so that a picture
// the reading pages give up on may be removed.
bool isCachedPicture(const QString &path);

} // namespace ReadingCache
