#pragma once
// File names for downloaded URLs. Every name is a single path piece of at most 255 bytes: a
// name that would be empty, "." or ".." comes back empty, so a caller that joins it to its
// folder always stays inside that folder.

#include <QString>

// The longest file name, in UTF-8 bytes, the names below give.
constexpr int kMaxFileNameBytes = 255;

// The whole URL, query included, with every slash, backslash, colon, asterisk, double quote,
// less-than, greater-than and vertical bar removed ("http://h/p/q.png?a=1" gives
// "httphpq.png?a=1"), so two URLs that differ only in their query are two files. A longer
// name than kMaxFileNameBytes is cut and ends with a digest of the whole URL.
QString urlToFileName(const QString &url);

// The last piece of the URL's path ("http://h/p/q.png?x=1" gives "q.png").
QString urlLastFileName(const QString &url);

// The URL without its query and fragment.
QString urlWithoutQuery(const QString &url);

// The name a URL's page or picture is cached under (user page, reading cache): the rule of
// urlToFileName applied to the text before the first "?" (a "#" and what follows stay).
QString urlToCacheFileName(const QString &url);
