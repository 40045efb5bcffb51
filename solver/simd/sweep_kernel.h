// The specialised sweep's kernel over packs of kPackLanes points, written
// once for every instruction set: included by specialised_sweep.cpp after
// pack_*.h, twice.h and exact_rounding.h, inside the namespace of the
// kernel. How the roundings are reproduced is told in specialised_sweep.cpp.

// Steps chained before they are checked.
constexpr int kBlock = 64;
// Slots ConstantsPack offers the guess chain.
constexpr int kStepSlots = 35;

// The pack the kernel works on.
using P = TKernelPack;
using PMask = MaskOf<P>::type;
constexpr int kPackLanes = Lanes<P>::value;
constexpr std::uint64_t kAllLanes = kPackLanes == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << kPackLanes) - 1;
VELMORA_TARGET inline P Splat2(double x) { return SplatOf<P>(x); }
VELMORA_TARGET inline P Load2(const double* p) { return LoadOf<P>(p); }

// The per-point arrays of a pass, as the driver lays them out.
using TConstArrays = TSweepArrays;

// RN53(RN64(RN64(x) + RN64(y))) for the products x = (ch + cl) u and
// y = (dh + dl) v, where |y| > |x|, the high parts add exactly and so do the
// low parts (the callers say why). Calls `step` six times.
template <int Base, class Step>
VELMORA_TARGET __attribute__((always_inline)) inline P RoundedSumOfProducts(double ch, double cl, P u, double dh,
                                                                            double dl, P v, PMask& good, Step& step) {
    const TPair<P> x = Product(Splat2(ch), Splat2(cl), u);
    step.template Slot<Base + 0>();
    const P rx = Round64Near(x.hi, x.lo, good);
    step.template Slot<Base + 1>();
    const TPair<P> y = Product(Splat2(dh), Splat2(dl), v);
    step.template Slot<Base + 2>();
    const P ry = Round64Near(y.hi, y.lo, good);
    step.template Slot<Base + 3>();
    const TPair<P> s = FastTwoSum(y.hi, x.hi);
    step.template Slot<Base + 4>();
    const TPair<P> sum = FastTwoSum(s.hi, (s.lo + rx) + ry);
    step.template Slot<Base + 5>();
    return sum.hi + Round64Exact(sum.hi, sum.lo, good);
}

// The step constants of the kPackLanes points from p up. Along the way the
// work offers `step` kStepSlots slots (23 here and six in each of the two
// rounded sums), of which the caller's guess chain takes kPackLanes evenly
// spread ones (all of them for wider packs): the chain, bound by the latency
// of its additions, then runs between these independent vector operations.
template <class Step>
VELMORA_TARGET __attribute__((always_inline)) inline void ConstantsPack(const TConstArrays& o, int p, double aHi,
                                                                        double aLo, double hp2, Step& step) {
    const TCoefficients& c = Coefficients();
    const P ah = Splat2(aHi), al = Splat2(aLo), nhp2 = Splat2(-hp2);
    step.template Slot<0>();
    const P h = Splat2(IntegrationStep);
    step.template Slot<1>();
    {
        PMask good;
        Fill(good);
        const P g = Load2(o.gap + p);
        step.template Slot<2>();
        const P cubeHi = Load2(o.cubeHi + p);
        step.template Slot<3>();
        const P cubeLo = Load2(o.cubeLo + p);
        step.template Slot<4>();
        const P rcp = Load2(o.cubeRcp + p);
        step.template Slot<5>();

        // b = RN64(g - hp2), exact as a pair.
        const TPair<P> b = TwoSum(g, nhp2);
        step.template Slot<6>();
        const P bt = Round64Exact(b.hi, b.lo, good);
        step.template Slot<7>();
        // num = RN64(a * b).
        const P np = ah * b.hi;
        step.template Slot<8>();
        const TPair<P> num = FastTwoSum(np, MulSub(ah, b.hi, np) + MulAdd(ah, bt, al * b.hi));
        step.template Slot<9>();
        const P nt = Round64Near(num.hi, num.lo, good);
        step.template Slot<10>();
        // f = RN53(RN64(num / cube)), from the quotient and its remainder.
        const P qh = num.hi * rcp;
        step.template Slot<11>();
        const P r = SubMul(SubMul(num.hi, qh, cubeHi) + nt, qh, cubeLo);
        step.template Slot<12>();
        const TPair<P> q = FastTwoSum(qh, r * rcp);
        step.template Slot<13>();
        const P f = q.hi + Round64Near(q.hi, q.lo, good);
        step.template Slot<14>();
        // k = RN53(RN64(h * f)); the product's pair is exact.
        const P kp = h * f;
        step.template Slot<15>();
        const P k = kp + Round64Exact(kp, MulSub(h, f, kp), good);
        step.template Slot<16>();
        // q2 = RN53(RN64(RN64(c2 k) + RN64(c3 k))); |c3 k| > |c2 k|, same sign.
        // The low parts are multiples of the smaller product's grid and span
        // some 15 bits, so their sum is exact.
        const P q2 = RoundedSumOfProducts<23>(c.c2h, c.c2l, k, c.c3h, c.c3l, k, good, step);
        step.template Slot<17>();
        // A = RN64((k - q2) c4); k - q2 is exact. Kept as the product's pair:
        // its extended rounding goes into the error allowance below.
        const TPair<P> inc = Product(Splat2(c.c4h), Splat2(c.c4l), k - q2);
        step.template Slot<18>();
        // q3 = RN53(RN64(RN64(c5 q2) + RN64(c6 k))); |c6 k| > |c5 q2|, opposite
        // signs, within a factor of two: the high parts cancel exactly and the
        // low parts again add exactly.
        const P q3 = RoundedSumOfProducts<29>(c.c5h, c.c5l, q2, c.c6h, c.c6l, k, good, step);
        step.template Slot<19>();
        // B - C for B = RN64(k / 6), C = RN64(q3 / 3), from each quotient and
        // its remainder. B and C are within a factor of two (q3 ~ k / 2), so
        // their high parts subtract exactly.
        const P bh = k * Splat2(1.0 / 6.0);
        const P bl = SubMul(k, bh, Splat2(6.0)) * Splat2(1.0 / 6.0);
        step.template Slot<20>();
        const P ch = q3 * Splat2(1.0 / 3.0);
        const P cl = SubMul(q3, ch, Splat2(3.0)) * Splat2(1.0 / 3.0);
        step.template Slot<21>();
        const P drift = (bh - ch) + (bl - cl);
        step.template Slot<22>();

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

// Checks the chained steps from points p .. p+kPackLanes-1 (to P[p-1] ..).
// Returns the mask of the lanes that are wrong or cannot be proven right
// (bit i is point p + i).
//   y1: reconstructed exactly from its exact pair and compared.
//   y3 = RN53(RN64(y1 + A)) is the guess s3 = RN53(y1 + A_hi) when the
//        remaining part of y1 + A, with allowances for the extended
//        roundings, stays within half a unit of s3.
//   y4 = RN53(RN64(RN64(y3 + B) - C)) likewise for s4 = RN53(s3 + drift).
VELMORA_TARGET std::uint64_t VerifyVector(const TChainArrays& a, int p) {
    PMask good = Marked(Load2(a.good + p));
    const P y0 = Load2(a.y + p);
    const P out = Load2(a.y + p - 1);

    const TPair<P> u1 = TwoSum(y0, Load2(a.halfK + p));
    const P y1 = u1.hi + Round64Exact(u1.hi, u1.lo, good);

    const TPair<P> u3 = TwoSum(u1.hi, Load2(a.incHi + p));
    const P s3 = Abs(u3.hi);
    const P rest3 = Abs(u3.lo + Load2(a.incLo + p)) + Load2(a.incSlack + p);
    good = KeepLess(good, MulAdd(s3, Splat2(0x1p-62), rest3), HalfUlpBelow(u3.hi));

    const TPair<P> u4 = TwoSum(u3.hi, Load2(a.drift + p));
    const P rest4 = Abs(u4.lo) + Load2(a.driftSlack + p);
    good = KeepLess(good, MulAdd(s3 + Abs(u4.hi), Splat2(0x1p-63), rest4), HalfUlpBelow(u4.hi));

    good = KeepSame(KeepSame(good, y1, u1.hi), u4.hi, out);
    return ~Bits(good) & kAllLanes;
}

// The chained guess, one step a call, from point `from` down to point `to`.
struct TGuessSteps {
    const TChainArrays& a;
    double* y;
    int p, to;
    double v;
    TGuessSteps(const TChainArrays& arrays, double* ys, int from, int last)
        : a(arrays), y(ys), p(from), to(last), v(ys[from]) {}
    // The slots of ConstantsPack in which a step is made.
    template <int I>
    static constexpr bool Active() {
        return kPackLanes >= kStepSlots || (I * kPackLanes) / kStepSlots < ((I + 1) * kPackLanes) / kStepSlots;
    }
    template <int I>
    void Slot() {
        if constexpr (Active<I>()) (*this)();
    }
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
VELMORA_TARGET void SweepVector(const TConstArrays& o, const TChainArrays& a, const double* gap, double* y, int n,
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


// One pass over the per-point arrays of the sweep (see TSweepArrays).
VELMORA_TARGET void SweepPass(const TSweepArrays& s, int n, double aHi, double aLo, long double a6, long double hp2,
                              std::int64_t& redone) {
    const TChainArrays a{s.halfK, s.incHi, s.incLo, s.incSlack, s.drift, s.driftSlack, s.good, s.y};
    SweepVector(s, a, s.gap, s.y, n, aHi, aLo, a6, hp2, redone);
}
