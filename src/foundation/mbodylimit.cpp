/*
 * Holds the limit in one process-wide atomic, so threads share it without a lock.
 */
#include "mbodylimit.h"

#include <atomic>

namespace {
std::atomic<qint64> g_limit{MBodyLimit::kDefaultBytes};
}

qint64 MBodyLimit::bytes()
{
    return g_limit.load();
}

void MBodyLimit::setBytes(qint64 bytes)
{
    g_limit.store(bytes > 0 ? bytes : kDefaultBytes);
}
