#pragma once
// The calculator's floating-point state around one call from Python: the
// x87 control word of a fresh process (extended precision, round to nearest,
// every exception masked) with clear flags, and the SSE control of one
// (exceptions masked, round to nearest, subnormals kept), whatever the
// interpreter or another extension set. The caller's controls come back
// afterwards.
#include <xmmintrin.h>

namespace velmora::python {

class FpuState {
public:
    FpuState() {
        __asm__ volatile("fnstcw %0" : "=m"(x87_));
        sse_ = _mm_getcsr();
        const unsigned short calculator = 0x037F;
        __asm__ volatile("fnclex\n\tfldcw %0" ::"m"(calculator) : "memory");
        _mm_setcsr((sse_ & ~SseControlBits) | SseDefaultControl);
    }
    ~FpuState() {
        __asm__ volatile("fnclex\n\tfldcw %0" ::"m"(x87_) : "memory");
        _mm_setcsr((_mm_getcsr() & ~SseControlBits) | (sse_ & SseControlBits));
    }
    FpuState(const FpuState&) = delete;
    FpuState& operator=(const FpuState&) = delete;

private:
    static constexpr unsigned int SseDefaultControl = 0x1F80;
    static constexpr unsigned int SseControlBits = 0xFFC0;  // all but the status flags
    unsigned short x87_ = 0;
    unsigned int sse_ = 0;
};

}  // namespace velmora::python
