// Exact arithmetic on packs: error-free sums and products, and the rounding
// of a pair of doubles to the x87 extended format. Written once over any
// pack type P of twice.h with its mask type M; included after it, inside
// the same namespace.
//
// FMA appears only in Product and its callers, where a * b - RN(a * b) is
// exact (no underflow in the sweep's ranges); every other operation is a
// plain rounded double operation.

template <class P>
VELMORA_TARGET inline P SplatOf(double x) {
    return Splat(x, static_cast<P*>(nullptr));
}
template <class P>
VELMORA_TARGET inline P LoadOf(const double* p) {
    return LoadAs(p, static_cast<P*>(nullptr));
}

template <class P>
struct TPair {
    P hi, lo;
};

// s + e = a + b exactly.
template <class P>
VELMORA_TARGET inline TPair<P> TwoSum(P a, P b) {
    const P s = a + b;
    const P bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// The same when |a| >= |b|.
template <class P>
VELMORA_TARGET inline TPair<P> FastTwoSum(P a, P b) {
    const P s = a + b;
    return {s, b - (s - a)};
}

// hi + lo ~ (xh + xl) * y with an error below 2^-104 of it, lo up to about
// half a unit of hi.
template <class P>
VELMORA_TARGET inline TPair<P> Product(P xh, P xl, P y) {
    const P p = xh * y;
    return {p, MulAdd(xl, y, MulSub(xh, y, p))};
}

// lo rounded to the 64-bit grid of the binade 2^E: the last place of the
// magic number 1.5 * 2^(E-10) is the grid step 2^(E-63).
template <class P>
VELMORA_TARGET inline P OnGrid(P binade, P lo) {
    const P magic = binade * SplatOf<P>(0x1.8p-11);
    return (lo + magic) - magic;
}
// Half a grid step, less a margin for the error of an approximate pair.
template <class P>
VELMORA_TARGET inline P HalfStep(P binade) {
    return binade * SplatOf<P>(0x1p-64 * (1.0 - 0x1p-32));
}

// Rounding the value hi + lo to the extended format: returns t with hi + t
// the extended value, t being lo rounded to the 64-bit grid of hi's binade,
// ties to even. This needs lo to be at most about half a unit of hi, and is
// wrong when hi is a power of two and the value lies below it, on a finer
// grid: such lanes are cleared in `good`. Two variants:
//  - Round64Exact: hi + lo is the value itself. Within the fast loop's
//    ranges an exact pair is never subnormal; a zero is right as it is.
//  - Round64Near: hi + lo is the value to within 2^-99 of hi. Lanes within
//    that margin of a midpoint of the grid, and zero or subnormal hi, are
//    cleared as well.
template <class P, class M>
VELMORA_TARGET inline P Round64Exact(P hi, P lo, M& good) {
    good = KeepFraction(good, hi);
    return OnGrid(Binade(hi), lo);
}
template <class P, class M>
VELMORA_TARGET inline P Round64Near(P hi, P lo, M& good) {
    const P binade = Binade(hi);
    const P t = OnGrid(binade, lo);
    good = KeepLess(KeepFraction(good, hi), Abs(lo - t), HalfStep(binade));
    return t;
}

// Half a unit in the last place of the double below |s| (the smaller one at
// a power of two), less a margin for the rounding of the bounds compared
// with it; zero for zero.
template <class P>
VELMORA_TARGET inline P HalfUlpBelow(P s) {
    return Binade(s * SplatOf<P>(1.0 - 0x1p-53)) * SplatOf<P>(0x1p-53 * (1.0 - 0x1p-50));
}
