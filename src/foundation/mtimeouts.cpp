/*
 * Limits waiting times to one shared atomic cap, read from the environment on first use unless
 * setCap has already stored one.
 */
#include "mtimeouts.h"

#include <QtGlobal>

#include <atomic>

namespace {
std::atomic<int> g_cap{-1};   // -1: not read from the environment yet

int currentCap()
{
    int c = g_cap.load();
    if (c < 0) {
        bool ok = false;
        const int env = qEnvironmentVariableIntValue("TARVEL_TIMEOUT_CAP_MS", &ok);
        c = ok && env > 0 ? env : 0;
        g_cap.store(c);
    }
    return c;
}
} // namespace

int MTimeouts::effective(int documentedMs)
{
    if (documentedMs <= 0)
        return documentedMs;
    const int c = currentCap();
    // With a cap of 200, 5000 becomes 200 and 100 stays 100.
    return c > 0 ? qMin(c, documentedMs) : documentedMs;
}

void MTimeouts::setCap(int capMs) { g_cap.store(qMax(0, capMs)); }

int MTimeouts::cap() { return currentCap(); }
