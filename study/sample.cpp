// Sampled studies: a counter-based generator, a seeded bijection of the cases
// for the Latin hypercube's strata, and the distributions' quantiles.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "study/sweep_plan.h"

namespace velmora::study {

namespace {

// SplitMix64's finaliser: a bijection of 64-bit words whose every output bit
// depends on every input bit.
std::uint64_t Mix(std::uint64_t z) {
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// A random word that depends only on (seed, stream, counter).
std::uint64_t Word(std::uint64_t seed, std::uint64_t stream, std::uint64_t counter) {
    return Mix(Mix(Mix(seed) ^ stream) ^ counter);
}

// A number in (0, 1), never 0 or 1: the top 53 bits and a half.
double Open01(std::uint64_t w) { return (static_cast<double>(w >> 11) + 0.5) * 0x1p-53; }

// Streams: the jitter within a stratum, or the plain draw, of key k; the
// permutation of key k takes the streams from 2^32 on.
constexpr std::uint64_t kPermutationStreams = 1ULL << 32;

// A bijection of [0, n): a four-round Feistel network over the smallest
// power of four at or above n, walked along its cycle until it lands below n
// (fewer than four steps on average).
std::size_t Permuted(std::uint64_t seed, std::uint64_t stream, std::size_t n, std::size_t i) {
    unsigned bits = 2;
    while (bits < 64 && (std::uint64_t{1} << bits) < n) bits += 2;
    const unsigned half = bits / 2;
    const std::uint64_t mask = (std::uint64_t{1} << half) - 1;
    std::uint64_t x = i;
    do {
        std::uint64_t left = x >> half, right = x & mask;
        for (std::uint64_t round = 0; round < 4; ++round) {
            const std::uint64_t next = left ^ (Word(seed, stream, (round << 32) ^ right) & mask);
            left = right;
            right = next;
        }
        x = (left << half) | right;
    } while (x >= n);
    return static_cast<std::size_t>(x);
}

double Phi(double x) { return 0.5 * std::erfc(-x / std::numbers::sqrt2); }

}  // namespace

double NormalQuantile(double p) {
    if (p == 0.5) return 0.0;
    if (p > 0.5) return -NormalQuantile(1.0 - p);
    // A start within 4.5e-4 (Abramowitz and Stegun 26.2.23), then Halley's
    // steps on Phi(x) = p, each tripling the digits.
    const double t = std::sqrt(-2.0 * std::log(p));
    double x = -(t - (2.515517 + t * (0.802853 + t * 0.010328)) / (1.0 + t * (1.432788 + t * (0.189269 + t * 0.001308))));
    for (int step = 0; step < 3; ++step) {
        const double e = Phi(x) - p;
        const double u = e * std::sqrt(2.0 * std::numbers::pi) * std::exp(0.5 * x * x);
        x -= u / (1.0 + 0.5 * x * u);
    }
    return x;
}

double SampleProbability(const SampleDesign& d, std::size_t k, std::size_t i) {
    const double jitter = Open01(Word(d.seed, k, i));
    if (d.method == SampleMethod::Random) return jitter;
    const std::size_t stratum = Permuted(d.seed, kPermutationStreams + k, d.count, i);
    // Kept inside the stratum's open interval whatever the rounding.
    const double n = static_cast<double>(d.count);
    const double lo = static_cast<double>(stratum) / n, hi = static_cast<double>(stratum + 1) / n;
    return std::clamp((static_cast<double>(stratum) + jitter) / n, std::nextafter(lo, 1.0), std::nextafter(hi, 0.0));
}

double SampleValue(const SampleDesign& d, std::size_t k, std::size_t i) {
    const SampledKey& s = d.keys[k];
    const double u = SampleProbability(d, k, i);
    switch (s.distribution) {
    case Distribution::Uniform:
        return s.a + (s.b - s.a) * u;
    case Distribution::Normal:
        return s.a + s.b * NormalQuantile(u);
    case Distribution::LogNormal:
        return s.a * std::exp(s.b * NormalQuantile(u));
    case Distribution::TruncatedNormal: {
        const double alpha = (s.low - s.a) / s.b, beta = (s.high - s.a) / s.b;
        double x;
        if (alpha > 0) {
            // Both ends above the mean: work in the upper tail, where Phi
            // rounds to 1 and its complement keeps its digits.
            const double qa = Phi(-alpha), qb = Phi(-beta);
            x = s.a - s.b * NormalQuantile(qa - u * (qa - qb));
        } else {
            const double pa = Phi(alpha), pb = Phi(beta);
            x = s.a + s.b * NormalQuantile(pa + u * (pb - pa));
        }
        return std::clamp(x, s.low, s.high);
    }
    }
    return s.a;
}

}  // namespace velmora::study
