#pragma once
// The decimal separator: which texts can be one, the locale's, and the
// process's default, which conversions given no settings of their own use
// (see notation_settings.h; a run is given its separator as a value).

#include <optional>
#include <string>

namespace velmora {

// One printable ASCII byte that cannot be mistaken for part of a number.
bool CanSeparateDecimals(const std::string& text);

char DecimalSeparator();
void SetDecimalSeparator(char separator);

// The first byte of the user's LC_NUMERIC decimal point, or '.' when that is
// not a single ASCII byte. Reads the environment's locale afresh each call.
char LocaleDecimalSeparator();

// The same for the locale named `name` ("de_DE.UTF-8"; "" for the
// environment's), or nothing when the system does not have that locale.
std::optional<char> DecimalSeparatorOfLocale(const char* name);

}  // namespace velmora
