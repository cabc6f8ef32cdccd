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
