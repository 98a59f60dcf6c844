/*
 * Draws random integers and real numbers from one generator per Random object; the free functions
 * share a single process-wide instance. Seeding it again restarts the sequence, and an empty range
 * is logged and answered with min.
 */
#include "engine/util/Random.h"

#include "engine/core/Log.h"

#include <cmath>

namespace engine {

Random& Random::getInstance()
{
    static Random random;
    return random;
}

Random::Random()
    : m_generator(std::random_device()())
{
}

void Random::seed(std::uint32_t value)
{
    m_generator.seed(value);
}

int Random::randomInt(int min, int max)
{
    if (min > max) {
        log("random: randomInt(%d, %d) has an empty range, returning %d", min, max, min);
        return min;
    }
    // Both ends are included, so (1, 6) can return 1 as well as 6.
    return std::uniform_int_distribution<int>(min, max)(m_generator);
}

double Random::unitReal()
{
    // Two draws form one 53-bit integer, as many bits as a double holds exactly: high is moved up
    // 26 bits and low fills the gap. The largest result is (2^53 - 1) / 2^53, so 1 is never
    // reached.
    const std::uint32_t high = m_generator() >> 5; // 27 bits
    const std::uint32_t low = m_generator() >> 6; // 26 bits
    return (double(high) * 67108864.0 + double(low)) / 9007199254740992.0; // / 2^53
}

double Random::randomReal(double min, double max)
{
    // Written as a negation so that NaN bounds land here too. Equal bounds return min without a
    // log line.
    if (!(min < max)) {
        if (min > max || std::isnan(min) || std::isnan(max))
            log("random: randomReal(%g, %g) has an empty range, returning %g", min, max, min);
        return min;
    }
    const double value = min + unitReal() * (max - min);
    // min + u * (max - min) can round up to max when the range is narrow compared to min.
    if (!(value < max))
        return std::nextafter(max, min);
    return value < min ? min : value;
}

float Random::randomFloat(float min, float max)
{
    if (!(min < max)) {
        if (min > max || std::isnan(min) || std::isnan(max))
            log("random: randomFloat(%g, %g) has an empty range, returning %g", double(min), double(max),
                double(min));
        return min;
    }
    // Narrowing to float rounds to nearest, which can land on max.
    const float value = float(randomReal(min, max));
    if (!(value < max))
        return std::nextafter(max, min);
    return value < min ? min : value;
}

int randomInt(int min, int max)
{
    return Random::getInstance().randomInt(min, max);
}

double randomReal(double min, double max)
{
    return Random::getInstance().randomReal(min, max);
}

void randomSeed(std::uint32_t value)
{
    Random::getInstance().seed(value);
}

} // namespace engine
