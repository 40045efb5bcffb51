#pragma once
// The profiles of one solved case as CSV, one row per (x, y) sample, SI
// units: x, y (from the web), y/h, h(x), p(x), u(x, y), psi(x, y).
#include <string>

#include "study/study_result.h"

namespace velmora::study_io {

std::string ProfilesCsv(const study::Profiles& profiles);

}  // namespace velmora::study_io
