#pragma once
// Caps the documented time-outs while it lives (a test that waits for a time-out on purpose)
// and puts back the cap that held before, however the test ends.

#include "mtimeouts.h"

class TimeoutCap
{
public:
    explicit TimeoutCap(int capMs)
        : m_before(MTimeouts::cap())
    {
        MTimeouts::setCap(capMs);
    }
    ~TimeoutCap() { MTimeouts::setCap(m_before); }
    TimeoutCap(const TimeoutCap &) = delete;
    TimeoutCap &operator=(const TimeoutCap &) = delete;

private:
    const int m_before;
};
