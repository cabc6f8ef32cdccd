#pragma once
// The one random source of the reading pages: page templates and the side and size of tile
// pictures. Each choice reseeds it with the seconds since midnight, so pages and tiles built
// within the same second choose alike. Tests fix the seconds.

class MReadingRandom
{
public:
    // Reseeds with the seconds since midnight (local time), or with the fixed value.
    static void seedFromClock();
    // The next number of the sequence, 0 or more.
    static int next();
    // Fixes the seconds that seedFromClock() uses; a negative value reads the clock again.
    static void setSecondsOverride(int seconds);
};
