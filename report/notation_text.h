#pragma once
// The text of a notation under construction, written in place into a
// caller's buffer: the one writer the notations and their fast paths share.
#include <cstdint>
#include <cstring>
#include <string>

#include "fast_decimal_digits.h"
#include "notation_rules.h"
#include "report_layout.h"

namespace velmora::notation {

// A text under construction in a caller's buffer of kMaxNotationSize
// characters; every notation fits well within it.
class Text {
public:
    explicit Text(char* buffer) : begin_(buffer), end_(buffer) {}
    void Put(char c) { *end_++ = c; }
    void PutTwo(const char* two) {
        std::memcpy(end_, two, 2);
        end_ += 2;
    }
    void PutZeros(int n) {
        for (int i = 0; i < n; ++i) Put('0');
    }
    void PutExponent(int value, int leastDigits, bool plusSign) {
        Put('E');
        if (value < 0) {
            Put('-');
            value = -value;
        } else if (plusSign) {
            Put('+');
        }
        if (value < 100 && leastDigits == 2) {
            PutTwo(fast_decimal::kPairs.c + 2 * value);
            return;
        }
        char digits[12];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        PutZeros(leastDigits - n);
        while (n > 0) Put(digits[--n]);
    }
    void PutText(const char* text) {
        while (*text != 0) Put(*text++);
    }
    char* End() const { return end_; }
    // PadFixed's blanks (PadFixedBlanks) in front of a text of `size`
    // characters.
    void PutPadding(int size, int width) {
        const std::size_t blanks = PadFixedBlanks(static_cast<std::size_t>(size), width);
        if (blanks == 0) return;
        if (blanks <= 8) {
            std::memset(end_, ' ', 8);  // one fixed-size store; the text overwrites the rest
        } else {
            std::memset(end_, ' ', blanks);
        }
        end_ += blanks;
    }
    // Moves the characters from `start` on behind PadFixed's blanks.
    void PadFrom(char* start, int width) {
        const std::size_t size = static_cast<std::size_t>(end_ - start);
        const std::size_t blanks = PadFixedBlanks(size, width);
        if (blanks == 0) return;
        std::memmove(start + blanks, start, size);
        std::memset(start, ' ', blanks);
        end_ += blanks;
    }
    // Takes the characters written directly up to `end`.
    void Advance(char* end) { end_ = end; }
    int Size() const { return static_cast<int>(end_ - begin_); }
    std::string Str() const { return std::string(begin_, end_); }

private:
    char* begin_;
    char* end_;
};

// Writes n > 0 right-aligned so that it ends at `end`, with at least
// `least` digits (leading zeros); returns where the digits begin.
inline char* PutDigitsBackwards(char* end, std::uint64_t n, int least) {
    char* q = end;
    while (n >= 100) {
        q -= 2;
        std::memcpy(q, fast_decimal::kPairs.c + 2 * (n % 100), 2);
        n /= 100;
    }
    if (n >= 10) {
        q -= 2;
        std::memcpy(q, fast_decimal::kPairs.c + 2 * n, 2);
    } else if (n > 0) {
        *--q = static_cast<char>('0' + n);
    }
    while (end - q < least) *--q = '0';
    return q;
}

}  // namespace velmora::notation
