#pragma once
// File names for downloaded URLs. Every name is a single path piece: the query and fragment
// are dropped first, and a name that would be empty, "." or ".." comes back empty, so a
// caller that joins it to its folder always stays inside that folder.

#include <QString>

// The whole URL with every slash, backslash, colon, asterisk, double quote, less-than,
// greater-than and vertical bar removed ("http://h/p/q.png" gives "httphpq.png").
QString urlToFileName(const QString &url);

// The last piece of the URL's path ("http://h/p/q.png?x=1" gives "q.png").
QString urlLastFileName(const QString &url);

// The URL without its query and fragment.
QString urlWithoutQuery(const QString &url);

// The name a URL's page or picture is cached under (user page, reading cache, module
// browsers). The query never takes part in a name, so it is the name urlToFileName gives.
inline QString urlToCacheFileName(const QString &url) { return urlToFileName(url); }
