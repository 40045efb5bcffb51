#include "table_csv.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace velmora::cli {

namespace {

void AppendShortest(std::string& out, double value) {
    char buffer[32];
    // Without a format argument to_chars gives the shortest round-trip text.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

}  // namespace

std::string SolutionTableCsv(const TSolutionTables& t) {
    std::string out = "X (cm),P (Pa),P/Pmax (-),dP/dx (Pa/cm),H (cm)";
    for (int k = 0; k < ProfilePoints; ++k) out += ",V" + std::to_string(k) + " (cm/s)";
    out += '\n';
    for (std::int32_t i = 0; i <= t.N; ++i) {
        const auto at = static_cast<std::size_t>(i);
        for (const double value : {t.X[at], t.P[at], t.PRatio[at], t.DPdx[at], t.H[at]}) {
            AppendShortest(out, value);
            out += ',';
        }
        for (int k = 0; k < ProfilePoints; ++k) {
            AppendShortest(out, t.V[at][k]);
            out += k + 1 < ProfilePoints ? ',' : '\n';
        }
    }
    return out;
}

}  // namespace velmora::cli
