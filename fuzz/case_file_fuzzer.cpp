// The case-file reader from arbitrary text: the bounds scan, the TOML parser,
// the keys, units and sweeps, a gap table named by the case, and the
// completeness check. Every input must end in a case or in a CaseError;
// any other exception, a sanitizer report or a hang is a failure. A case
// that is read must write back (CaseToml) to text that reads to the same
// case (but for the unknown a target solves for).
//
// The fuzzer's folder holds gap.csv, so a case may name a table that exists.
// Texts whose sweep count runs past six digits are skipped: an axis of up to
// 10^8 values is allowed and would fill the memory limit, not find a fault.
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cases/case_file.h"
#include "cases/result_json.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora::study_io;

const fs::path& Folder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "velmora-fuzz-case-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        std::ofstream(fs::path(pattern) / "gap.csv") << "x [mm], h [um]\n0, 120\n0.25, 60\n0.5, 20\n";
        return fs::path(pattern);
    }();
    return folder;
}

bool HugeCount(const std::string& text) {
    for (std::size_t at = text.find("count"); at != std::string::npos; at = text.find("count", at + 1)) {
        int digits = 0;
        for (std::size_t i = at + 5; i < text.size() && i < at + 40 && text[i] != '\n'; ++i) {
            if (std::isxdigit(static_cast<unsigned char>(text[i]))) ++digits;
        }
        if (digits > 6) return true;
    }
    return false;
}

// The case as written back: in target mode the unknown the search solves
// for (the speed, or the load with its start value) is not part of it.
Json Comparable(const velmora::study::Case& c) {
    Json json = CaseJson(c);
    if (c.process.mode == velmora::study::Mode::Target) {
        json["process"].erase(c.process.target_unknown == velmora::study::TargetUnknown::Speed ? "speed" : "load");
    }
    return json;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (HugeCount(text)) return 0;
    CaseFile file;
    try {
        file = ParseCaseText(text, "fuzz.toml", Folder());
        CheckComplete(file);
    } catch (const CaseError& e) {
        // A message is one line and never empty.
        const std::string what = e.what();
        if (what.empty() || what.find('\n') != std::string::npos) {
            std::fprintf(stderr, "a message of %zu bytes that is empty or spans lines\n", what.size());
            std::abort();
        }
        return 0;
    }
    const bool table = file.base.blade.shape == velmora::study::GapShape::Table;
    const std::string written = CaseToml(file.base, file.axes, table ? "gap.csv" : "");
    CaseFile back;
    try {
        back = ParseCaseText(written, "written.toml", Folder());
        CheckComplete(back);
    } catch (const CaseError& e) {
        std::fprintf(stderr, "a case read from\n%s\nwrites back as\n%s\nwhich reads as: %s\n", text.c_str(),
                     written.c_str(), e.what());
        std::abort();
    }
    // A table case names the fuzzer's gap.csv, not the table it was given.
    if (!table && Comparable(back.base) != Comparable(file.base)) {
        std::fprintf(stderr, "a case read from\n%s\nwrites back as\n%s\nwhich reads as another case\n",
                     text.c_str(), written.c_str());
        std::abort();
    }
    return 0;
}
