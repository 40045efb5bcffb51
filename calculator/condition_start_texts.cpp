/*
 * Looks up the current decimal separator on each call and passes it on.
 */
#include "calculator/condition_start_texts.h"

#include "report/decimal_separator.h"

namespace velmora {

TConditionTexts StartConditionTexts() { return StartTexts(DecimalSeparator()); }

}  // namespace velmora
