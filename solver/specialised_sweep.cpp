#include "specialised_sweep.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fpu.h"
#include "runge_kutta_gill.h"

// How the fast loop reproduces the extended-precision step.
//
// With the gap fixed, RungeKuttaGillStep computes, each value rounded to
// extended (RN64) and then to double (RN53) where it is stored:
//   f  = RN53(RN64(RN64(a * RN64(g - hp2)) / RN64(RN64(g * g) * g)))
//   k  = RN53(RN64(h * f))                          the same at all four stages
//   q2 = RN53(RN64(RN64(c2 k) + RN64(c3 k)))        q1 = k
//   q3 = RN53(RN64(RN64(c5 q2) + RN64(c6 k)))
//   A  = RN64((k - q2) c4)                          k - q2 is exact (q2 ~ 0.707 k)
//   B  = RN64(k / 6),  C = RN64(q3 / 3)
//   y1 = RN53(RN64(y0 + k/2)),  y2 = y1 (adding (k - k) c1 = +0 changes at
//        most the sign of a zero y1, which the next addition of A ignores)
//   y3 = RN53(RN64(y2 + A)),    y4 = RN53(RN64(RN64(y3 + B) - C))
//
// The doubles f, k, q2 and q3 must come out exactly. Each is carried as a
// pair of doubles (hi + lo) accurate to far better than the extended format,
// using FMA for exact products, and RN64 is applied exactly by rounding lo to
// the 64-bit grid of hi's binade; hi + t then rounds to double exactly as the
// stored value does. A point where that cannot be decided (lo too close to a
// midpoint of the grid, hi a power of two) is marked.
//
// The pressures are chained with plain additions, s1 = y0 + k/2,
// s3 = s1 + A_hi, s4 = s3 + (B - C)_hi, which are usually the stored values.
// Each step is then checked from its (already proven) input: y1 exactly, y3
// and y4 by showing that the rest of the sum, with allowances for the
// extended roundings, cannot move the value past half a unit of the guess.
// The first step that fails, or whose point is marked, is redone with the
// extended-precision step and the chain restarts from it.
//
// The fast loop is used only when the gaps, 6 Mu U and Hp lie in ranges where
// no value can overflow, become subnormal or divide by zero, so it can raise
// none of the failures the general code checks for.

namespace velmora {

namespace {

// Pads the per-point arrays so that groups of four never leave them.
constexpr int kPad = 32;  // at least the lanes of a pack
// Steps chained before they are checked.
constexpr int kBlock = 64;

// Magnitudes the fast loop accepts, chosen so that nothing overflows or
// becomes subnormal: |gap| in [2^-60, 2^60], |6 Mu U| in [2^-100, 2^100],
// |Hp| up to 2^60.
constexpr double kGapMin = 0x1p-60, kGapMax = 0x1p60;
constexpr double kAMin = 0x1p-100, kAMax = 0x1p100;
constexpr double kHpMax = 0x1p60;

bool InRange(double v, double lo, double hi) {
    const double m = std::fabs(v);
    return m >= lo && m <= hi;  // false for NaN
}

bool CpuHasVector() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
    return has;
}

// The Gill coefficients split into hi + lo doubles (exactly), with 1/6 and 1/3.
struct TCoefficients {
    double c2h, c2l, c3h, c3l, c4h, c4l, c5h, c5l, c6h, c6l;
};

void Split(long double v, double& hi, double& lo) {
    hi = static_cast<double>(v);
    lo = static_cast<double>(v - hi);
}

const TCoefficients& Coefficients() {
    static const TCoefficients c = [] {
        TCoefficients t{};
        Split(RkgC2, t.c2h, t.c2l);
        Split(RkgC3, t.c3h, t.c3l);
        Split(RkgC4, t.c4h, t.c4l);
        Split(RkgC5, t.c5h, t.c5l);
        Split(RkgC6, t.c6h, t.c6l);
        return t;
    }();
    return c;
}

#define VELMORA_VECTOR __attribute__((target("avx512f,avx512dq")))

// The packs below hold __m512d as a template argument, which drops its
// aliasing attribute; they are only ever loaded and stored through the
// intrinsics, so nothing depends on it.
#pragma GCC diagnostic ignored "-Wignored-attributes"

// Eight lanes of doubles.
using W = __m512d;
constexpr int kLanes = 8;
using TMask = __mmask8;

VELMORA_VECTOR inline W Set(double x) { return _mm512_set1_pd(x); }
VELMORA_VECTOR inline W Load(const double* p) { return _mm512_loadu_pd(p); }
VELMORA_VECTOR inline void Store(double* p, W x) { _mm512_storeu_pd(p, x); }
// a * b - c, a * b + c and c - a * b, each rounded once.
VELMORA_VECTOR inline W MulSub(W a, W b, W c) { return _mm512_fmsub_pd(a, b, c); }
VELMORA_VECTOR inline W MulAdd(W a, W b, W c) { return _mm512_fmadd_pd(a, b, c); }
VELMORA_VECTOR inline W SubMul(W c, W a, W b) { return _mm512_fnmadd_pd(a, b, c); }
VELMORA_VECTOR inline W Abs(W a) { return _mm512_abs_pd(a); }
VELMORA_VECTOR inline TMask Differ(W a, W b) {
    return _mm512_cmpneq_epi64_mask(_mm512_castpd_si512(a), _mm512_castpd_si512(b));
}

// Rounding the value hi + lo to the extended format: returns t with hi + t
// the extended value, t being lo rounded to the 64-bit grid of hi's binade,
// ties to even. This needs lo to be at most about half a unit of hi, and is
// wrong when hi is a power of two and the value lies below it, on a finer
// grid: such lanes are marked undecided. Two variants:
//  - Round64Exact: hi + lo is the value itself. Within the fast loop's
//    ranges an exact pair is never subnormal; a zero is right as it is.
//  - Round64Near: hi + lo is the value to within 2^-99 of hi. Lanes within
//    that margin of a midpoint of the grid, and zero or subnormal hi, are
//    marked undecided.
VELMORA_VECTOR inline W Binade(W hi) {  // 2^E for hi in [2^E, 2^(E+1))
    return _mm512_castsi512_pd(_mm512_and_epi64(_mm512_castpd_si512(hi), _mm512_set1_epi64(0x7FF0000000000000LL)));
}
VELMORA_VECTOR inline W OnGrid(W binade, W lo) {
    const W magic = binade * Set(0x1.8p-11);  // its last place is the grid step 2^(E-63)
    return (lo + magic) - magic;
}
// Half a grid step, less a margin for the error of an approximate pair.
VELMORA_VECTOR inline W HalfStep(W binade) { return binade * Set(0x1p-64 * (1.0 - 0x1p-32)); }
// Keeps in `good` only the lanes whose hi is not a power of two.
VELMORA_VECTOR inline TMask NotPowerOfTwo(TMask good, W hi) {
    return _mm512_mask_test_epi64_mask(good, _mm512_castpd_si512(hi), _mm512_set1_epi64(0x000FFFFFFFFFFFFFLL));
}

// Each variant clears in `good` the lanes it cannot decide.
VELMORA_VECTOR inline W Round64Exact(W hi, W lo, TMask& good) {
    good = NotPowerOfTwo(good, hi);
    return OnGrid(Binade(hi), lo);
}
VELMORA_VECTOR inline W Round64Near(W hi, W lo, TMask& good) {
    const W binade = Binade(hi);
    const W t = OnGrid(binade, lo);
    good = _mm512_mask_cmp_pd_mask(NotPowerOfTwo(good, hi), Abs(lo - t), HalfStep(binade), _CMP_LT_OQ);
    return t;
}

// Lanes marked good as all-one bit patterns, and back.
VELMORA_VECTOR inline W Marks(TMask m) { return _mm512_castsi512_pd(_mm512_maskz_set1_epi64(m, -1)); }
VELMORA_VECTOR inline TMask Marked(W v) {
    const __m512i bits = _mm512_castpd_si512(v);
    return _mm512_test_epi64_mask(bits, bits);
}
VELMORA_VECTOR inline std::uint64_t Bits(TMask m) { return m; }

// Two packs computed side by side, so that the long dependency chains of
// the two overlap in the processor. Every operation applies to both.
template <class T>
struct Twice {
    T a, b;
};

template <class T>
struct Lanes;
template <>
struct Lanes<W> {
    static constexpr int value = kLanes;
};
template <class T>
struct Lanes<Twice<T>> {
    static constexpr int value = 2 * Lanes<T>::value;
};
template <class T>
struct MaskOf {
    using type = TMask;
};
template <class T>
struct MaskOf<Twice<T>> {
    using type = Twice<typename MaskOf<T>::type>;
};

template <class T>
VELMORA_VECTOR inline Twice<T> operator+(Twice<T> x, Twice<T> y) {
    return {x.a + y.a, x.b + y.b};
}
template <class T>
VELMORA_VECTOR inline Twice<T> operator-(Twice<T> x, Twice<T> y) {
    return {x.a - y.a, x.b - y.b};
}
template <class T>
VELMORA_VECTOR inline Twice<T> operator*(Twice<T> x, Twice<T> y) {
    return {x.a * y.a, x.b * y.b};
}
VELMORA_VECTOR inline W Splat(double x, W*) { return Set(x); }
template <class T>
VELMORA_VECTOR inline Twice<T> Splat(double x, Twice<T>*) {
    return {Splat(x, static_cast<T*>(nullptr)), Splat(x, static_cast<T*>(nullptr))};
}
VELMORA_VECTOR inline W LoadAs(const double* p, W*) { return Load(p); }
template <class T>
VELMORA_VECTOR inline Twice<T> LoadAs(const double* p, Twice<T>*) {
    return {LoadAs(p, static_cast<T*>(nullptr)), LoadAs(p + Lanes<T>::value, static_cast<T*>(nullptr))};
}
template <class T>
VELMORA_VECTOR inline void Store(double* p, Twice<T> x) {
    Store(p, x.a);
    Store(p + Lanes<T>::value, x.b);
}
template <class T>
VELMORA_VECTOR inline Twice<T> MulSub(Twice<T> x, Twice<T> y, Twice<T> z) {
    return {MulSub(x.a, y.a, z.a), MulSub(x.b, y.b, z.b)};
}
template <class T>
VELMORA_VECTOR inline Twice<T> MulAdd(Twice<T> x, Twice<T> y, Twice<T> z) {
    return {MulAdd(x.a, y.a, z.a), MulAdd(x.b, y.b, z.b)};
}
template <class T>
VELMORA_VECTOR inline Twice<T> SubMul(Twice<T> z, Twice<T> x, Twice<T> y) {
    return {SubMul(z.a, x.a, y.a), SubMul(z.b, x.b, y.b)};
}
template <class T>
VELMORA_VECTOR inline Twice<T> Abs(Twice<T> x) {
    return {Abs(x.a), Abs(x.b)};
}
template <class T>
VELMORA_VECTOR inline std::uint64_t Differ(Twice<T> x, Twice<T> y) {
    return std::uint64_t{Differ(x.a, y.a)} | std::uint64_t{Differ(x.b, y.b)} << Lanes<T>::value;
}
template <class M>
struct MaskLanes {
    static constexpr int value = kLanes;
};
template <class M>
struct MaskLanes<Twice<M>> {
    static constexpr int value = 2 * MaskLanes<M>::value;
};
template <class M>
VELMORA_VECTOR inline std::uint64_t Bits(Twice<M> m) {
    return Bits(m.a) | Bits(m.b) << MaskLanes<M>::value;
}
template <class T, class M>
VELMORA_VECTOR inline Twice<T> Round64Exact(Twice<T> hi, Twice<T> lo, Twice<M>& good) {
    return {Round64Exact(hi.a, lo.a, good.a), Round64Exact(hi.b, lo.b, good.b)};
}
template <class T, class M>
VELMORA_VECTOR inline Twice<T> Round64Near(Twice<T> hi, Twice<T> lo, Twice<M>& good) {
    return {Round64Near(hi.a, lo.a, good.a), Round64Near(hi.b, lo.b, good.b)};
}
VELMORA_VECTOR inline void Fill(TMask& m) { m = 0xFF; }
template <class M>
VELMORA_VECTOR inline void Fill(Twice<M>& m) {
    Fill(m.a);
    Fill(m.b);
}
template <class T>
VELMORA_VECTOR inline auto Marked(Twice<T> v) {
    return Twice<decltype(Marked(v.a))>{Marked(v.a), Marked(v.b)};
}
template <class M>
VELMORA_VECTOR inline auto Marks(Twice<M> m) {
    return Twice<decltype(Marks(m.a))>{Marks(m.a), Marks(m.b)};
}

template <class T>
struct TPair {
    T hi, lo;
};

// s + e = a + b exactly.
template <class T>
VELMORA_VECTOR inline TPair<T> TwoSum(T a, T b) {
    const T s = a + b;
    const T bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// The same when |a| >= |b|.
template <class T>
VELMORA_VECTOR inline TPair<T> FastTwoSum(T a, T b) {
    const T s = a + b;
    return {s, b - (s - a)};
}

// hi + lo ~ (xh + xl) * y with an error below 2^-104 of it, lo up to about
// half a unit of hi.
template <class T>
VELMORA_VECTOR inline TPair<T> Product(T xh, T xl, T y) {
    const T p = xh * y;
    return {p, MulAdd(xl, y, MulSub(xh, y, p))};
}

// The pack the kernels work on.
using P = Twice<W>;
using PMask = MaskOf<P>::type;
constexpr int kPackLanes = Lanes<P>::value;
constexpr std::uint64_t kAllLanes = kPackLanes == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << kPackLanes) - 1;
VELMORA_VECTOR inline P Splat2(double x) { return Splat(x, static_cast<P*>(nullptr)); }
VELMORA_VECTOR inline P Load2(const double* p) { return LoadAs(p, static_cast<P*>(nullptr)); }

struct TConstArrays {
    const double* gap;
    const double* cubeHi;
    const double* cubeLo;
    const double* cubeRcp;
    double* halfK;
    double* incHi;
    double* incLo;
    double* incSlack;
    double* drift;
    double* driftSlack;
    double* good;
};

// RN53(RN64(RN64(x) + RN64(y))) for the products x = (ch + cl) u and
// y = (dh + dl) v, where |y| > |x|, the high parts add exactly and so do the
// low parts (the callers say why). Calls `step` six times.
template <class Step>
VELMORA_VECTOR __attribute__((always_inline)) inline P RoundedSumOfProducts(double ch, double cl, P u, double dh,
                                                                            double dl, P v, PMask& good, Step& step) {
    const TPair<P> x = Product(Splat2(ch), Splat2(cl), u);
    step();
    const P rx = Round64Near(x.hi, x.lo, good);
    step();
    const TPair<P> y = Product(Splat2(dh), Splat2(dl), v);
    step();
    const P ry = Round64Near(y.hi, y.lo, good);
    step();
    const TPair<P> s = FastTwoSum(y.hi, x.hi);
    step();
    const TPair<P> sum = FastTwoSum(s.hi, (s.lo + rx) + ry);
    step();
    return sum.hi + Round64Exact(sum.hi, sum.lo, good);
}

// The step constants of the kPackLanes points from p up. `step` is called
// kPackLanes times along the way: the caller's guess chain, which is bound
// by the latency of its additions, then runs between these independent
// vector operations.
template <class Step>
VELMORA_VECTOR __attribute__((always_inline)) inline void ConstantsPack(const TConstArrays& o, int p, double aHi,
                                                                        double aLo, double hp2, Step& step) {
    const TCoefficients& c = Coefficients();
    const P ah = Splat2(aHi), al = Splat2(aLo), nhp2 = Splat2(-hp2);
        step();
    const P h = Splat2(IntegrationStep);
        step();
    {
        PMask good;
        Fill(good);
        const P g = Load2(o.gap + p);
        step();
        const P cubeHi = Load2(o.cubeHi + p);
        step();
        const P cubeLo = Load2(o.cubeLo + p);
        step();
        const P rcp = Load2(o.cubeRcp + p);
        step();

        // b = RN64(g - hp2), exact as a pair.
        const TPair<P> b = TwoSum(g, nhp2);
        step();
        const P bt = Round64Exact(b.hi, b.lo, good);
        step();
        // num = RN64(a * b).
        const P np = ah * b.hi;
        step();
        const TPair<P> num = FastTwoSum(np, MulSub(ah, b.hi, np) + MulAdd(ah, bt, al * b.hi));
        step();
        const P nt = Round64Near(num.hi, num.lo, good);
        step();
        // f = RN53(RN64(num / cube)), from the quotient and its remainder.
        const P qh = num.hi * rcp;
        step();
        const P r = SubMul(SubMul(num.hi, qh, cubeHi) + nt, qh, cubeLo);
        step();
        const TPair<P> q = FastTwoSum(qh, r * rcp);
        step();
        const P f = q.hi + Round64Near(q.hi, q.lo, good);
        step();
        // k = RN53(RN64(h * f)); the product's pair is exact.
        const P kp = h * f;
        step();
        const P k = kp + Round64Exact(kp, MulSub(h, f, kp), good);
        step();
        // q2 = RN53(RN64(RN64(c2 k) + RN64(c3 k))); |c3 k| > |c2 k|, same sign.
        // The low parts are multiples of the smaller product's grid and span
        // some 15 bits, so their sum is exact.
        const P q2 = RoundedSumOfProducts(c.c2h, c.c2l, k, c.c3h, c.c3l, k, good, step);
        step();
        // A = RN64((k - q2) c4); k - q2 is exact. Kept as the product's pair:
        // its extended rounding goes into the error allowance below.
        const TPair<P> inc = Product(Splat2(c.c4h), Splat2(c.c4l), k - q2);
        step();
        // q3 = RN53(RN64(RN64(c5 q2) + RN64(c6 k))); |c6 k| > |c5 q2|, opposite
        // signs, within a factor of two: the high parts cancel exactly and the
        // low parts again add exactly.
        const P q3 = RoundedSumOfProducts(c.c5h, c.c5l, q2, c.c6h, c.c6l, k, good, step);
        step();
        // B - C for B = RN64(k / 6), C = RN64(q3 / 3), from each quotient and
        // its remainder. B and C are within a factor of two (q3 ~ k / 2), so
        // their high parts subtract exactly.
        const P bh = k * Splat2(1.0 / 6.0);
        const P bl = SubMul(k, bh, Splat2(6.0)) * Splat2(1.0 / 6.0);
        step();
        const P ch = q3 * Splat2(1.0 / 3.0);
        const P cl = SubMul(q3, ch, Splat2(3.0)) * Splat2(1.0 / 3.0);
        step();
        const P drift = (bh - ch) + (bl - cl);
        step();

        Store(o.halfK + p, k * Splat2(0.5));
        Store(o.incHi + p, inc.hi);
        Store(o.incLo + p, inc.lo);
        // Allowances for what the pairs leave out: the extended rounding of A
        // (2^-64 of it) and of B and C, the rounding of the drift, and the
        // first extended rounding of y3 + B in the last stage (2^-64 of B).
        Store(o.incSlack + p, Abs(inc.hi) * Splat2(0x1p-62));
        Store(o.driftSlack + p, MulAdd(Abs(bh) + Abs(ch), Splat2(0x1p-62),
                                       MulAdd(Abs(bl) + Abs(cl), Splat2(0x1p-53), Abs(drift) * Splat2(0x1p-52))));
        Store(o.drift + p, drift);
        Store(o.good + p, Marks(good));
    }
}

struct TChainArrays {
    const double* halfK;
    const double* incHi;
    const double* incLo;
    const double* incSlack;
    const double* drift;
    const double* driftSlack;
    const double* good;
    const double* y;  // y[p] = P[p]
};

// Half a unit in the last place of the double below |s| (the smaller one at
// a power of two), less a margin for the rounding of the bounds compared
// with it; zero for zero.
VELMORA_VECTOR inline W HalfUlpBelow(W s) {
    return Binade(s * Set(1.0 - 0x1p-53)) * Set(0x1p-53 * (1.0 - 0x1p-50));
}
template <class T>
VELMORA_VECTOR inline Twice<T> HalfUlpBelow(Twice<T> s) {
    return {HalfUlpBelow(s.a), HalfUlpBelow(s.b)};
}
// Keeps in `good` the lanes with bound < limit.
VELMORA_VECTOR inline void Below(TMask& good, W bound, W limit) {
    good = _mm512_mask_cmp_pd_mask(good, bound, limit, _CMP_LT_OQ);
}
template <class T, class M>
VELMORA_VECTOR inline void Below(Twice<M>& good, Twice<T> bound, Twice<T> limit) {
    Below(good.a, bound.a, limit.a);
    Below(good.b, bound.b, limit.b);
}

// Checks the chained steps from points p .. p+kPackLanes-1 (to P[p-1] ..).
// Returns the mask of the lanes that are wrong or cannot be proven right
// (bit i is point p + i).
//   y1: reconstructed exactly from its exact pair and compared.
//   y3 = RN53(RN64(y1 + A)) is the guess s3 = RN53(y1 + A_hi) when the
//        remaining part of y1 + A, with allowances for the extended
//        roundings, stays within half a unit of s3.
//   y4 = RN53(RN64(RN64(y3 + B) - C)) likewise for s4 = RN53(s3 + drift).
VELMORA_VECTOR std::uint64_t VerifyVector(const TChainArrays& a, int p) {
    PMask good = Marked(Load2(a.good + p));
    const P y0 = Load2(a.y + p);
    const P out = Load2(a.y + p - 1);

    const TPair<P> u1 = TwoSum(y0, Load2(a.halfK + p));
    const P y1 = u1.hi + Round64Exact(u1.hi, u1.lo, good);

    const TPair<P> u3 = TwoSum(u1.hi, Load2(a.incHi + p));
    const P s3 = Abs(u3.hi);
    const P rest3 = Abs(u3.lo + Load2(a.incLo + p)) + Load2(a.incSlack + p);
    Below(good, MulAdd(s3, Splat2(0x1p-62), rest3), HalfUlpBelow(u3.hi));

    const TPair<P> u4 = TwoSum(u3.hi, Load2(a.drift + p));
    const P rest4 = Abs(u4.lo) + Load2(a.driftSlack + p);
    Below(good, MulAdd(s3 + Abs(u4.hi), Splat2(0x1p-63), rest4), HalfUlpBelow(u4.hi));

    return (~Bits(good) & kAllLanes) | Differ(y1, u1.hi) | Differ(u4.hi, out);
}

// The chained guess, one step a call, from point `from` down to point `to`.
struct TGuessSteps {
    const TChainArrays& a;
    double* y;
    int p, to;
    double v;
    TGuessSteps(const TChainArrays& arrays, double* ys, int from, int last)
        : a(arrays), y(ys), p(from), to(last), v(ys[from]) {}
    void operator()() {
        if (p < to) return;
        v = ((v + a.halfK[p]) + a.incHi[p]) + a.drift[p];
        y[p - 1] = v;
        --p;
    }
    void Finish() {
        while (p >= to) (*this)();
    }
};

// The chained guess for the steps from point `from` down to point `to`.
inline void Guess(const TChainArrays& a, double* y, int from, int to) {
    double v = y[from];
    for (int p = from; p >= to; --p) {
        v = ((v + a.halfK[p]) + a.incHi[p]) + a.drift[p];
        y[p - 1] = v;
    }
}

// One pass of the fast loop: the constants of each pack of points are formed
// while the chained guess runs through the pack before it (the two are
// independent, so the processor overlaps them); each block of guesses is then
// checked, and from the first step that fails the check the extended step
// takes over for that step and the guess restarts.
VELMORA_VECTOR void SweepVector(const TConstArrays& o, const TChainArrays& a, const double* gap, double* y, int n,
                                double aHi, double aLo, long double a6, long double hp2, std::int64_t& redone) {
    const double hp2d = static_cast<double>(hp2);
    y[n] = 0.0;
    TGuessSteps none(a, y, 0, 1);
    ConstantsPack(o, n - kPackLanes + 1, aHi, aLo, hp2d, none);
    for (int top = n; top >= 1; top -= kBlock) {
        const int bottom = std::max(1, top - kBlock + 1);
        for (int g = top; g >= bottom; g -= kPackLanes) {
            TGuessSteps steps(a, y, g, std::max(bottom, g - kPackLanes + 1));
            if (g - kPackLanes >= 1) ConstantsPack(o, g - 2 * kPackLanes + 1, aHi, aLo, hp2d, steps);
            steps.Finish();
        }
        // Check kPackLanes steps at a time from the top of the block down;
        // lanes below the block are not part of it.
        int p = top;
        while (p >= bottom) {
            const int base = p - (kPackLanes - 1);
            std::uint64_t fail = VerifyVector(a, base);
            if (base < bottom) fail &= ~std::uint64_t{0} << (bottom - base);
            if (fail == 0) {
                p -= kPackLanes;
                continue;
            }
            // The highest failing point is the first in sweep order.
            const int q = base + 63 - __builtin_clzll(fail);
            y[q - 1] = SpecialisedStep(a6, hp2, gap[q], y[q]);
            ++redone;
            if (q - 1 >= bottom) Guess(a, y, q - 1, bottom);
            p = q - 1;
        }
    }
}

}  // namespace

double SpecialisedStep(long double a, long double hp2, double gap, double y) {
    // PressureGradient, the same at all four stages.
    const long double g = gap;
    const double f = static_cast<double>((a * (g - hp2)) / (g * g * g));
    const long double h = IntegrationStep;
    // Stage 1.
    const double k = static_cast<double>(h * f);
    y = static_cast<double>(0.5L * k + y);
    double q = k;
    // Stage 2.
    y = static_cast<double>((static_cast<long double>(k) - q) * RkgC1 + y);
    q = static_cast<double>(RkgC2 * q + RkgC3 * k);
    // Stage 3.
    y = static_cast<double>((static_cast<long double>(k) - q) * RkgC4 + y);
    q = static_cast<double>(RkgC5 * q + RkgC6 * k);
    // Stage 4.
    return static_cast<double>((k / 6.0L + y) - q / 3.0L);
}

bool TSpecialisedSweep::Prepare(const TSolverState& s, TSweepMethod method) {
    const TOperatingCondition& c = s.Condition;
    const std::int32_t n = s.Tables.N;
    n_ = n;
    useVector_ = false;
    gapsNonZero_ = false;
    if (method == TSweepMethod::General || n < 1) return false;

    const std::size_t size = static_cast<std::size_t>(n) + 1 + 2 * kPad + kPackLanes;
    for (std::vector<double>* v : {&x_, &gap_, &y_}) {
        if (v->size() < size) v->resize(size);
    }

    // Grid points and gaps exactly as GridPoint and GapAt form them.
    const long double slope = (static_cast<long double>(c.H1) - c.H0) / c.L;
    bool inRange = true;
    bool nonZero = true;
    for (std::int32_t i = 0; i <= n; ++i) {
        const std::int32_t t = n - i;
        const double x = static_cast<double>(c.L - t * GridStep);
        const double g = static_cast<double>(c.H1 - slope * x);
        x_[i + kPad] = x;
        gap_[i + kPad] = g;
        inRange = inRange && InRange(g, kGapMin, kGapMax);
        nonZero = nonZero && g != 0;
    }
    if (fpu::X87FailurePending()) {
        // The general first pass will meet (and report) the same failure.
        fpu::ClearFlags();
        return false;
    }
    a_ = 6.0L * c.Mu * c.U;  // extended: cannot fail for double operands
    gapsNonZero_ = nonZero;
    const long double absA = std::fabs(a_);
    inRange = inRange && absA >= kAMin && absA <= kAMax;
    // The double arithmetic needs round-to-nearest without flushing subnormals.
    const bool sseDefault = (_mm_getcsr() & 0xE040u) == 0;
    useVector_ = method == TSweepMethod::Specialised && inRange && sseDefault && CpuHasVector();
    if (!useVector_) return true;

    for (std::vector<double>* v : {&cubeHi_, &cubeLo_, &cubeRcp_, &halfK_, &incHi_, &incLo_, &incSlack_, &drift_,
                                   &driftSlack_, &good_}) {
        if (v->size() < size) v->resize(size);
    }
    Split(a_, aHi_, aLo_);
    for (std::int32_t i = 0; i <= n; ++i) {
        const long double g = gap_[i + kPad];
        Split(g * g * g, cubeHi_[i + kPad], cubeLo_[i + kPad]);
        cubeRcp_[i + kPad] = 1.0 / cubeHi_[i + kPad];
    }
    // Lanes outside points 0 to N compute harmless copies of point 1.
    for (std::size_t i = 0; i < size; ++i) {
        if (i >= kPad && i <= static_cast<std::size_t>(n) + kPad) continue;
        gap_[i] = gap_[1 + kPad];
        cubeHi_[i] = cubeHi_[1 + kPad];
        cubeLo_[i] = cubeLo_[1 + kPad];
        cubeRcp_[i] = cubeRcp_[1 + kPad];
    }
    return true;
}

void TSpecialisedSweep::SweepFast(long double hp2) {
    const auto at = [](std::vector<double>& v) { return v.data() + kPad; };
    const TConstArrays o{at(gap_),    at(cubeHi_), at(cubeLo_), at(cubeRcp_),   at(halfK_),
                         at(incHi_),  at(incLo_),  at(incSlack_), at(drift_), at(driftSlack_),
                         at(good_)};
    const TChainArrays a{at(halfK_), at(incHi_),      at(incLo_), at(incSlack_),
                         at(drift_), at(driftSlack_), at(good_),  at(y_)};
    SweepVector(o, a, at(gap_), at(y_), n_, aHi_, aLo_, a_, hp2, redone_);
}

const double* TSpecialisedSweep::Gaps() const { return gap_.data() + kPad; }

bool TSpecialisedSweep::Run(TSolverState& s, bool firstPass) {
    const double hp = s.Result.Hp;
    const long double hp2 = 2.0L * hp;
    TSolutionTables& tab = s.Tables;
    const std::size_t points = static_cast<std::size_t>(n_) + 1;
    redone_ = 0;

    if (useVector_ && std::fabs(hp) <= kHpMax) {
        // The double arithmetic leaves the SSE status as it found it, so that
        // a later failure report sees only the flags of the formulas checked.
        const unsigned int csr = _mm_getcsr();
        SweepFast(hp2);
        _mm_setcsr(csr);
    } else {
        double* y = y_.data() + kPad;
        const double* gap = gap_.data() + kPad;
        y[n_] = 0.0;
        for (std::int32_t i = n_; i >= 1; --i) y[i - 1] = SpecialisedStep(a_, hp2, gap[i], y[i]);
    }
    // The vector loop's ranges rule failures out; the extended step may meet
    // one (an overflow, a zero gap), which the general sweep then reports
    // where it arises.
    if (fpu::X87FailurePending()) {
        fpu::ClearFlags();
        return false;
    }

    if (firstPass) {
        std::memcpy(tab.X.data(), x_.data() + kPad, points * sizeof(double));
        std::memcpy(tab.H.data(), gap_.data() + kPad, points * sizeof(double));
    }
    std::memcpy(tab.P.data(), y_.data() + kPad, points * sizeof(double));
    s.CurrentGap = gap_[1 + kPad];
    return true;
}

}  // namespace velmora
