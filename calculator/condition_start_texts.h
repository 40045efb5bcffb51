#pragma once
// The texts the condition boxes start with, so that the defaults always run:
// 40.0, 1.0, 5.0, 40.0 and 50.0 written with the current decimal separator
// ("40,0" where the separator is a comma).
#include "calculator/operating_conditions.h"

namespace velmora {

TConditionTexts StartConditionTexts();

}  // namespace velmora
