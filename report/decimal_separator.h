#pragma once
// The process-wide decimal separator used by every number conversion.

#include <optional>

namespace velmora {

char DecimalSeparator();
void SetDecimalSeparator(char separator);

// The first byte of the user's LC_NUMERIC decimal point, or '.' when that is
// not a single ASCII byte. Reads the environment's locale afresh each call.
char LocaleDecimalSeparator();

// The same for the locale named `name` ("de_DE.UTF-8"; "" for the
// environment's), or nothing when the system does not have that locale.
std::optional<char> DecimalSeparatorOfLocale(const char* name);

}  // namespace velmora
