#include "decimal_separator.h"

#include <atomic>
#include <cstring>

#include <langinfo.h>
#include <locale.h>

namespace velmora {

namespace {

std::atomic<char> separator{'.'};

}  // namespace

bool CanSeparateDecimals(const std::string& text) {
    if (text.size() != 1) return false;
    const unsigned char c = static_cast<unsigned char>(text[0]);
    return c > ' ' && c < 0x7F && std::strchr("0123456789+-eE", c) == nullptr;
}

char DecimalSeparator() { return separator.load(std::memory_order_relaxed); }

void SetDecimalSeparator(char value) { separator.store(value, std::memory_order_relaxed); }

std::optional<char> DecimalSeparatorOfLocale(const char* name) {
    // A locale object of its own, so the process's global C locale (which
    // other code, printf among it, depends on) stays as it is.
    locale_t numeric = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(0));
    if (numeric == static_cast<locale_t>(0)) return std::nullopt;
    const char* point = nl_langinfo_l(RADIXCHAR, numeric);
    char result = '.';
    if (point != nullptr) {
        const unsigned char first = static_cast<unsigned char>(point[0]);
        // Only a plain ASCII byte is usable as the one-byte separator; the
        // lead byte of a multi-byte character is not a character by itself.
        if (first != 0 && first < 0x80) result = static_cast<char>(first);
    }
    freelocale(numeric);
    return result;
}

char LocaleDecimalSeparator() { return DecimalSeparatorOfLocale("").value_or('.'); }

}  // namespace velmora
