#include "cases/gap_table.h"

#include <sstream>

#include "cases/shown_text.h"
#include "cases/units.h"
#include "files/input_file.h"

namespace velmora::study_io {

namespace {

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, ',');) fields.push_back(Trimmed(f));
    return fields;
}

// "x [mm]" or "x (mm)" -> "mm", checked to be a unit of length.
std::string ColumnUnit(const std::string& header, int line) {
    const std::size_t open = header.find_first_of("[(");
    const std::size_t close = header.find_last_of("])");
    if (open == std::string::npos || close == std::string::npos || close < open) {
        throw GapTableError(line, "the header '" + ShownText(header) + "' needs a unit, as in 'x [mm]'");
    }
    const std::string unit = header.substr(open + 1, close - open - 1);
    try {
        ParseQuantity("1 " + unit, Dimension::Length);
        return unit;
    } catch (const UnitError& e) {
        throw GapTableError(line, e.what());
    }
}

}  // namespace

GapTable ParseGapTable(const std::string& text) {
    GapTable table;
    std::stringstream in(text);
    std::string xUnit, hUnit;
    bool header = false;
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++number;
        const std::string line = Trimmed(raw);
        if (line.empty() || line.front() == '#') continue;
        const std::vector<std::string> f = Fields(line);
        if (f.size() != 2) throw GapTableError(number, "needs two columns, x and h");
        if (!header) {
            xUnit = ColumnUnit(f[0], number);
            hUnit = ColumnUnit(f[1], number);
            header = true;
            continue;
        }
        double x = 0, h = 0;
        try {
            // A plain number, converted with its column's unit as a case file's are.
            ParseNumber(f[0]);
            ParseNumber(f[1]);
            x = ParseQuantity(f[0] + " " + xUnit, Dimension::Length);
            h = ParseQuantity(f[1] + " " + hUnit, Dimension::Length);
        } catch (const UnitError& e) {
            throw GapTableError(number, e.what());
        }
        if (table.x.empty() && x != 0) throw GapTableError(number, "the first x must be 0 (the inlet)");
        if (!table.x.empty() && !(x > table.x.back())) {
            throw GapTableError(number, "x is not increasing (" + ShownText(f[0]) + " after a larger or equal value)");
        }
        table.x.push_back(x);
        table.h.push_back(h);
        table.lines.push_back(number);
    }
    if (!header) throw GapTableError(0, "is empty (a header 'x [unit], h [unit]' and two rows at least)");
    if (table.x.size() < 2) throw GapTableError(0, "needs two rows at least");
    return table;
}

GapTable ReadGapTable(const std::filesystem::path& path) {
    try {
        return ParseGapTable(ReadInputFile(path.string(), MaxGapTableBytes).bytes);
    } catch (const InputFileError& e) {
        throw GapTableError(0, e.what(), true);
    }
}

std::string GapTableCsv(const GapTable& table) {
    std::string out = "x [m], h [m]\n";
    for (std::size_t i = 0; i < table.x.size() && i < table.h.size(); ++i) {
        out += ShortestText(table.x[i]) + ", " + ShortestText(table.h[i]) + "\n";
    }
    return out;
}

}  // namespace velmora::study_io
