// One pack of AVX2 doubles and its lane mask: the primitives the sweep
// kernel is written in, as pack_avx512.h has them for four lanes. Included
// by specialised_sweep.cpp inside the namespace of the kernel, with
// VELMORA_TARGET naming the instruction set (AVX2 and FMA); <immintrin.h>
// and <cstdint> are included before.

// Four lanes of doubles; a mask holds all-one bit patterns in its lanes.
using W = __m256d;
constexpr int kLanes = 4;
struct TMask {
    __m256d m;
};

VELMORA_TARGET inline W Set(double x) { return _mm256_set1_pd(x); }
VELMORA_TARGET inline W Load(const double* p) { return _mm256_loadu_pd(p); }
VELMORA_TARGET inline void Store(double* p, W x) { _mm256_storeu_pd(p, x); }
// a * b - c, a * b + c and c - a * b, each rounded once.
VELMORA_TARGET inline W MulSub(W a, W b, W c) { return _mm256_fmsub_pd(a, b, c); }
VELMORA_TARGET inline W MulAdd(W a, W b, W c) { return _mm256_fmadd_pd(a, b, c); }
VELMORA_TARGET inline W SubMul(W c, W a, W b) { return _mm256_fnmadd_pd(a, b, c); }
VELMORA_TARGET inline W Abs(W a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
// 2^E for lanes in [2^E, 2^(E+1)): the sign and fraction bits cleared.
VELMORA_TARGET inline W Binade(W a) {
    return _mm256_and_pd(a, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FF0000000000000LL)));
}
// Keeps in `good` the lanes whose bit patterns are the same.
VELMORA_TARGET inline TMask KeepSame(TMask good, W a, W b) {
    const __m256i same = _mm256_cmpeq_epi64(_mm256_castpd_si256(a), _mm256_castpd_si256(b));
    return {_mm256_and_pd(good.m, _mm256_castsi256_pd(same))};
}
VELMORA_TARGET inline void Fill(TMask& m) { m.m = _mm256_castsi256_pd(_mm256_set1_epi64x(-1)); }
VELMORA_TARGET inline std::uint64_t Bits(TMask m) { return static_cast<unsigned>(_mm256_movemask_pd(m.m)); }
// Keeps in `good` the lanes with a < b.
VELMORA_TARGET inline TMask KeepLess(TMask good, W a, W b) {
    return {_mm256_and_pd(good.m, _mm256_cmp_pd(a, b, _CMP_LT_OQ))};
}
// Keeps in `good` the lanes whose fraction bits are not all zero.
VELMORA_TARGET inline TMask KeepFraction(TMask good, W a) {
    const __m256i fraction =
        _mm256_and_si256(_mm256_castpd_si256(a), _mm256_set1_epi64x(0x000FFFFFFFFFFFFFLL));
    const __m256i zero = _mm256_cmpeq_epi64(fraction, _mm256_setzero_si256());
    return {_mm256_andnot_pd(_mm256_castsi256_pd(zero), good.m)};
}
// A mask stored as all-one bit patterns in the lanes it holds, and back.
VELMORA_TARGET inline W Marks(TMask m) { return m.m; }
// Only Marks writes what Marked reads: the lanes are all ones or all zeros.
VELMORA_TARGET inline TMask Marked(W v) { return {v}; }
