// Reads one report as the result viewer does and prints its row count; the
// reader's memory test runs it as a process of its own.
#include <cstdio>
#include <exception>

#include "report/result_reader.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    try {
        const velmora::TResultReport report = velmora::ReadResultReport(argv[1]);
        std::printf("%zu\n", report.Rows.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
