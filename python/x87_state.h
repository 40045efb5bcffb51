#pragma once
// The calculator's x87 state around one call from Python: the control word
// of a fresh process (extended precision, round to nearest, every exception
// masked) and clear flags, whatever the interpreter or another extension
// left there; the caller's control word comes back afterwards.
namespace velmora::python {

class X87State {
public:
    X87State() {
        __asm__ volatile("fnstcw %0" : "=m"(saved_));
        const unsigned short calculator = 0x037F;
        __asm__ volatile("fnclex\n\tfldcw %0" ::"m"(calculator));
    }
    ~X87State() { __asm__ volatile("fnclex\n\tfldcw %0" ::"m"(saved_)); }
    X87State(const X87State&) = delete;
    X87State& operator=(const X87State&) = delete;

private:
    unsigned short saved_ = 0;
};

}  // namespace velmora::python
