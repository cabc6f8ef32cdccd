#pragma once
// The rule for addresses the client did not write itself (taken from a service reply, a page
// or a redirect header): they are fetched only when they are web addresses. Anything else
// (file:, data:, ftp:, a bare path) is a failed fetch, so a service can never make the client
// read its own files or a device.

#include <QString>
#include <QUrl>

// True for an http or https URL with a host.
bool isWebUrl(const QUrl &url);
bool isWebUrl(const QString &url);

// True when the path part of a URL text (before any "?" or "#") holds a "." or ".." segment.
// Such a segment (an id of "." or ".." put into a path) is removed by URL normalisation and
// would move the request to another path of the service; "%2E" does not help, since it is
// the same character to a URL.
bool hasDotSegment(const QString &url);
