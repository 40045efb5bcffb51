#pragma once
// The process-wide decimal separator used by every number conversion.

namespace velmora {

char DecimalSeparator();
void SetDecimalSeparator(char separator);

// The first byte of the user's LC_NUMERIC decimal point, or '.' when that is
// not a single ASCII byte. Reads the environment's locale afresh each call.
char LocaleDecimalSeparator();

}  // namespace velmora
