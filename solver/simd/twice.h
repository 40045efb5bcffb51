// Two packs computed side by side, so that the long dependency chains of
// the two overlap in the processor: every operation of the pack header
// (pack_avx512.h, pack_avx2.h) applies to both. Included after the pack
// header, inside the same namespace.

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
template <class M>
struct MaskLanes {
    static constexpr int value = kLanes;
};
template <class M>
struct MaskLanes<Twice<M>> {
    static constexpr int value = 2 * MaskLanes<M>::value;
};

template <class T>
VELMORA_TARGET inline Twice<T> operator+(Twice<T> x, Twice<T> y) {
    return {x.a + y.a, x.b + y.b};
}
template <class T>
VELMORA_TARGET inline Twice<T> operator-(Twice<T> x, Twice<T> y) {
    return {x.a - y.a, x.b - y.b};
}
template <class T>
VELMORA_TARGET inline Twice<T> operator*(Twice<T> x, Twice<T> y) {
    return {x.a * y.a, x.b * y.b};
}
VELMORA_TARGET inline W Splat(double x, W*) { return Set(x); }
template <class T>
VELMORA_TARGET inline Twice<T> Splat(double x, Twice<T>*) {
    return {Splat(x, static_cast<T*>(nullptr)), Splat(x, static_cast<T*>(nullptr))};
}
VELMORA_TARGET inline W LoadAs(const double* p, W*) { return Load(p); }
template <class T>
VELMORA_TARGET inline Twice<T> LoadAs(const double* p, Twice<T>*) {
    return {LoadAs(p, static_cast<T*>(nullptr)), LoadAs(p + Lanes<T>::value, static_cast<T*>(nullptr))};
}
template <class T>
VELMORA_TARGET inline void Store(double* p, Twice<T> x) {
    Store(p, x.a);
    Store(p + Lanes<T>::value, x.b);
}
template <class T>
VELMORA_TARGET inline Twice<T> MulSub(Twice<T> x, Twice<T> y, Twice<T> z) {
    return {MulSub(x.a, y.a, z.a), MulSub(x.b, y.b, z.b)};
}
template <class T>
VELMORA_TARGET inline Twice<T> MulAdd(Twice<T> x, Twice<T> y, Twice<T> z) {
    return {MulAdd(x.a, y.a, z.a), MulAdd(x.b, y.b, z.b)};
}
template <class T>
VELMORA_TARGET inline Twice<T> SubMul(Twice<T> z, Twice<T> x, Twice<T> y) {
    return {SubMul(z.a, x.a, y.a), SubMul(z.b, x.b, y.b)};
}
template <class T>
VELMORA_TARGET inline Twice<T> Abs(Twice<T> x) {
    return {Abs(x.a), Abs(x.b)};
}
template <class T>
VELMORA_TARGET inline Twice<T> Binade(Twice<T> x) {
    return {Binade(x.a), Binade(x.b)};
}
template <class M, class T>
VELMORA_TARGET inline Twice<M> KeepSame(Twice<M> good, Twice<T> x, Twice<T> y) {
    return {KeepSame(good.a, x.a, y.a), KeepSame(good.b, x.b, y.b)};
}
template <class M>
VELMORA_TARGET inline void Fill(Twice<M>& m) {
    Fill(m.a);
    Fill(m.b);
}
template <class M>
VELMORA_TARGET inline std::uint64_t Bits(Twice<M> m) {
    return Bits(m.a) | Bits(m.b) << MaskLanes<M>::value;
}
template <class M, class T>
VELMORA_TARGET inline Twice<M> KeepLess(Twice<M> good, Twice<T> x, Twice<T> y) {
    return {KeepLess(good.a, x.a, y.a), KeepLess(good.b, x.b, y.b)};
}
template <class M, class T>
VELMORA_TARGET inline Twice<M> KeepFraction(Twice<M> good, Twice<T> x) {
    return {KeepFraction(good.a, x.a), KeepFraction(good.b, x.b)};
}
template <class M>
VELMORA_TARGET inline auto Marks(Twice<M> m) {
    return Twice<decltype(Marks(m.a))>{Marks(m.a), Marks(m.b)};
}
template <class T>
VELMORA_TARGET inline auto Marked(Twice<T> v) {
    return Twice<decltype(Marked(v.a))>{Marked(v.a), Marked(v.b)};
}
