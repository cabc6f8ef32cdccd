#include "mreadingrandom.h"

#include <QTime>

#include <random>

namespace {

std::minstd_rand &generator()
{
    static std::minstd_rand g;
    return g;
}

int &secondsOverride()
{
    static int seconds = -1;
    return seconds;
}

} // namespace

void MReadingRandom::seedFromClock()
{
    const int seconds = secondsOverride() >= 0 ? secondsOverride()
                                               : QTime(0, 0).secsTo(QTime::currentTime());
    // minstd_rand may not be seeded with 0 (it would stay 0): the seed is one more.
    generator().seed(static_cast<std::minstd_rand::result_type>(seconds) + 1u);
}

int MReadingRandom::next()
{
    return static_cast<int>(generator()() & 0x7fffffff);
}

void MReadingRandom::setSecondsOverride(int seconds)
{
    secondsOverride() = seconds;
}
