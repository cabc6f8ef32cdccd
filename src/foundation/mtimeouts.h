#pragma once
// The one place every waiting class takes its time-out from. The documented values are the
// defaults; tests cap them (TARVEL_TIMEOUT_CAP_MS or setCap) so nothing waits for real seconds.

class MTimeouts
{
public:
    // The effective limit for a documented time-out in milliseconds. A value of 0 or less
    // ("no limit") is returned unchanged.
    static int effective(int documentedMs);
    // Caps every positive time-out at capMs; 0 removes the cap.
    static void setCap(int capMs);
    static int cap();
};
