// One pack of AVX-512 doubles and its lane mask: the primitives the sweep
// kernel is written in. Included by specialised_sweep.cpp inside the
// namespace of the kernel, with VELMORA_TARGET naming the instruction set;
// <immintrin.h> and <cstdint> are included before.

// Eight lanes of doubles; bit i of a mask is lane i.
using W = __m512d;
constexpr int kLanes = 8;
using TMask = __mmask8;

VELMORA_TARGET inline W Set(double x) { return _mm512_set1_pd(x); }
VELMORA_TARGET inline W Load(const double* p) { return _mm512_loadu_pd(p); }
VELMORA_TARGET inline void Store(double* p, W x) { _mm512_storeu_pd(p, x); }
// a * b - c, a * b + c and c - a * b, each rounded once.
VELMORA_TARGET inline W MulSub(W a, W b, W c) { return _mm512_fmsub_pd(a, b, c); }
VELMORA_TARGET inline W MulAdd(W a, W b, W c) { return _mm512_fmadd_pd(a, b, c); }
VELMORA_TARGET inline W SubMul(W c, W a, W b) { return _mm512_fnmadd_pd(a, b, c); }
VELMORA_TARGET inline W Abs(W a) { return _mm512_abs_pd(a); }
// 2^E for lanes in [2^E, 2^(E+1)): the sign and fraction bits cleared.
VELMORA_TARGET inline W Binade(W a) {
    return _mm512_castsi512_pd(_mm512_and_epi64(_mm512_castpd_si512(a), _mm512_set1_epi64(0x7FF0000000000000LL)));
}
// Keeps in `good` the lanes whose bit patterns are the same.
VELMORA_TARGET inline TMask KeepSame(TMask good, W a, W b) {
    return _mm512_mask_cmpeq_epi64_mask(good, _mm512_castpd_si512(a), _mm512_castpd_si512(b));
}
VELMORA_TARGET inline void Fill(TMask& m) { m = 0xFF; }
VELMORA_TARGET inline std::uint64_t Bits(TMask m) { return m; }
// Keeps in `good` the lanes with a < b.
VELMORA_TARGET inline TMask KeepLess(TMask good, W a, W b) { return _mm512_mask_cmp_pd_mask(good, a, b, _CMP_LT_OQ); }
// Keeps in `good` the lanes whose fraction bits are not all zero.
VELMORA_TARGET inline TMask KeepFraction(TMask good, W a) {
    return _mm512_mask_test_epi64_mask(good, _mm512_castpd_si512(a), _mm512_set1_epi64(0x000FFFFFFFFFFFFFLL));
}
// A mask stored as all-one bit patterns in the lanes it holds, and back.
VELMORA_TARGET inline W Marks(TMask m) { return _mm512_castsi512_pd(_mm512_maskz_set1_epi64(m, -1)); }
VELMORA_TARGET inline TMask Marked(W v) {
    const __m512i bits = _mm512_castpd_si512(v);
    return _mm512_test_epi64_mask(bits, bits);
}
