#pragma once
// A list that keeps up to N elements in itself and moves them all to the
// heap only when it outgrows them: for the short lists of a hot path that
// must not allocate in the common case. Contiguous either way (data(),
// begin() and end() are pointers); T must be default-constructible and
// copyable. Only what the engine's users need: push_back, pop_back, clear.
#include <array>
#include <cstddef>
#include <vector>

namespace velmora::study {

template <class T, std::size_t N>
class InlineVector {
public:
    void push_back(const T& v) {
        if (spilled_) {
            heap_.push_back(v);
        } else if (size_ < N) {
            fixed_[size_++] = v;
        } else {
            heap_.reserve(2 * N);
            heap_.assign(fixed_.begin(), fixed_.end());
            heap_.push_back(v);
            spilled_ = true;
        }
    }
    void pop_back() {
        if (spilled_) heap_.pop_back();
        else --size_;
    }
    void clear() {
        heap_.clear();
        spilled_ = false;
        size_ = 0;
    }
    std::size_t size() const { return spilled_ ? heap_.size() : size_; }
    bool empty() const { return size() == 0; }
    T* data() { return spilled_ ? heap_.data() : fixed_.data(); }
    const T* data() const { return spilled_ ? heap_.data() : fixed_.data(); }
    T* begin() { return data(); }
    T* end() { return data() + size(); }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size(); }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }

private:
    std::array<T, N> fixed_{};
    std::vector<T> heap_;
    std::size_t size_ = 0;
    bool spilled_ = false;
};

}  // namespace velmora::study
