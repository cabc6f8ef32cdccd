#pragma once
// The most bytes a page or service reply may hold when it is read into memory. A longer body
// is a failed exchange: the transfer is cut off as soon as it passes the limit (or announces
// a longer length), so a hostile or broken service cannot drive the client out of memory.
// Files (pictures, packages) are streamed to disk and are not bound by it. Tests lower it.

#include <QtGlobal>

class MBodyLimit
{
public:
    static constexpr qint64 kDefaultBytes = qint64(32) << 20;   // 32 MiB

    static qint64 bytes();
    // 0 or less restores the default.
    static void setBytes(qint64 bytes);
    // True when a body of this many bytes may not be kept in memory.
    static bool exceeded(qint64 size) { return size > bytes(); }
};
