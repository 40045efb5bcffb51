#pragma once
// Hardware floating-point exception flags turned into the calculator's
// exceptions. Formulas are evaluated in long double (x87 extended precision);
// Store rounds a result to double where it is kept and raises the failure
// that the formula (or the rounding itself) signalled.
//
// The flags are sticky: ClearFlags at the start of a calculation, then every
// Store checks whether anything has been signalled since. Because an error
// always throws at once, the first Store that sees a flag belongs to the
// formula that raised it.
namespace velmora::fpu {

void ClearFlags();

// Throws EZeroDivide, EInvalidOp or EOverflow if one of these is signalled.
// A division by zero or an invalid operation always precedes an overflow seen
// in the same formula (extended intermediates only overflow when rounded to
// double), and an invalid operation seen together with a division by zero is
// its consequence (infinity times zero), so the order of the checks is the
// order in which they arose.
void RaisePending();

// x87 status word bits of the three failures (invalid, zero divide, overflow).
inline constexpr unsigned short X87FailureBits = 0x01 | 0x04 | 0x08;

// True when the x87 unit, which does all extended arithmetic, has signalled
// one of the three failures. Much cheaper than a full flag query.
inline bool X87FailurePending() {
    unsigned short status;
    __asm__ volatile("fnstsw %0" : "=am"(status)::"memory");
    return (status & X87FailureBits) != 0;
}

inline double Store(long double value) {
    double stored = static_cast<double>(value);
    // Keep the rounding ahead of the flag test.
    __asm__ volatile("" : "+m"(stored)::"memory");
    if (X87FailurePending()) RaisePending();
    return stored;
}

}  // namespace velmora::fpu
