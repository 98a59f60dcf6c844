#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The game's one random generator: a Mersenne twister seeded from the system at start, or with a
// fixed seed (--seed, tests) so that a run can be repeated draw for draw. Main thread only.
class Random {
public:
    static Random& getInstance();

    void seed(std::uint32_t value);

    // Uniform in the closed range [min, max]. min > max is a caller error: logged, returns min.
    int randomInt(int min, int max);
    // Uniform in the half-open range [min, max); never max, even where rounding would reach it.
    // min >= max returns min (logged when min > max).
    double randomReal(double min, double max);
    float randomFloat(float min, float max);

    // For std distributions and shuffles that must follow the same seed.
    std::mt19937& generator() { return m_generator; }

private:
    Random();
    // Uniform in [0, 1) with 53 random bits; built here because std::generate_canonical may
    // return 1.0 on some standard libraries.
    double unitReal();

    std::mt19937 m_generator;
};

int randomInt(int min, int max);
double randomReal(double min, double max);
void randomSeed(std::uint32_t value);

} // namespace engine
