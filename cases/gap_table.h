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
    std::vector<int> lines; // the text's line of each row, from 1
};

// What is wrong with a table, at the line of the text (0: the whole table):
// "x is not increasing (0.25 after a larger or equal value)"; or, when
// unreadable(), why the file cannot be read ("cannot be read (...)").
class GapTableError : public std::runtime_error {
public:
    GapTableError(int line, const std::string& message, bool unreadable = false)
        : std::runtime_error(message), line_(line), unreadable_(unreadable) {}
    int line() const { return line_; }
    bool unreadable() const { return unreadable_; }
private:
    int line_;
    bool unreadable_;
};

// The largest gap table read, in bytes.
inline constexpr std::size_t MaxGapTableBytes = 16 * 1024 * 1024;

GapTable ParseGapTable(const std::string& text);
// Reads a regular file of at most MaxGapTableBytes.
GapTable ReadGapTable(const std::filesystem::path& path);
// SI header and shortest round-trip values; ParseGapTable reads it back exactly.
std::string GapTableCsv(const GapTable& table);

}  // namespace velmora::study_io
