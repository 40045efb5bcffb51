#pragma once
// The tabulated gap of a blade as a two-column CSV: a header naming the
// columns with their units, then one row per point, x from 0 (the inlet)
// strictly increasing to the blade length:
//
//   x [mm], h [um]
//   0, 120
//   0.25, 60
//
// Lines starting with '#' and blank lines are skipped.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::study_io {

struct GapTable {
    std::vector<double> x;  // m
    std::vector<double> h;  // m
};

// "line 7: x is not increasing (0.25 mm after 0.3 mm)"; "cannot be read (...)".
class GapTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

GapTable ParseGapTable(const std::string& text);
GapTable ReadGapTable(const std::filesystem::path& path);
// SI header and shortest round-trip values; ParseGapTable reads it back exactly.
std::string GapTableCsv(const GapTable& table);

}  // namespace velmora::study_io
