#include "app/condition_start_texts.h"

#include <algorithm>

#include "report/decimal_separator.h"

namespace velmora {

TConditionTexts StartConditionTexts() {
    TConditionTexts texts;  // the start values with "." as the separator
    const char separator = DecimalSeparator();
    for (int box = 0; box < ConditionBoxCount; ++box) std::replace(texts[box].begin(), texts[box].end(), '.', separator);
    return texts;
}

}  // namespace velmora
