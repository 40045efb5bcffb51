#pragma once
// Study cases as TOML case files: reading (with the file, line and key of
// every mistake), settings from the command line, sweeps, and writing a case
// back. Every quantity carries its unit as text; see units.h.
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "study/case_keys.h"
#include "study/study.h"

namespace velmora::cases {

// Where a key got its value: a case file and line, a command-line option
// ("--set", line 0), or the built-in defaults (empty file).
struct Origin {
    std::string file;
    int line = 0;
};

// A mistake in a case: "case.toml:12: process.speed: 'fast' is not a number
// with a unit (m/s, mm/s, m/min)". file, line or key may be empty or 0 when
// unknown; what() leaves those parts out.
class CaseError : public std::runtime_error {
public:
    CaseError(Origin origin, std::string key, const std::string& message);
    const Origin& origin() const { return origin_; }
    const std::string& key() const { return key_; }
    const std::string& message() const { return message_; }
private:
    Origin origin_;
    std::string key_;
    std::string message_;
};

// A case and its sweep as read, with where each key and section was given.
struct CaseFile {
    study::Case base;
    std::vector<study::SweepAxis> axes;  // the [sweep]'s axes, in the file's order
    std::optional<study::SampleDesign> sample;  // the [sample], when given
    std::map<std::string, Origin> origins;
    std::string source;                  // the case file as named, or empty
    std::filesystem::path folder;        // relative table paths start here
    std::filesystem::path table_file;    // the gap table read (folder / the name given), or empty
    std::vector<int> table_lines;        // the table file's line of each row

    // Where `key` (or, failing that, its section) was set; the case file
    // itself when neither was.
    Origin OriginOf(const std::string& key) const;
};

// The default study case: 40 mm plane blade, gaps 1 and 5 mm, 40 mm/s,
// 50 Pa s, no inlet pressure; the calculator window's start values, which
// the case files cannot read from the calculator (they use only the study
// engine); tests/cli checks that the two agree.
CaseFile DefaultCase();

// The largest case file read, in bytes.
inline constexpr std::size_t MaxCaseFileBytes = 1024 * 1024;

// Reads a case file (a regular file of at most MaxCaseFileBytes). Throws CaseError (a file that cannot be read, TOML
// syntax, unknown section or key, wrong type, unit or value, a table file
// that is missing or malformed). Does not check completeness: see CheckComplete.
CaseFile ReadCaseFile(const std::filesystem::path& path);
// The same from TOML text; `source` names it in messages.
CaseFile ParseCaseText(const std::string& text, const std::string& source, const std::filesystem::path& folder);

// `key=value` from the command line: "process.speed=1200 m/min",
// "liquid.model=power-law", "liquid.index=0.6". Setting blade.angle drops
// an inlet gap given before, and the other way round; so do the wet and dry
// coat-weight targets (process.target_coat_weight, target_dry_coat_weight).
// Throws CaseError.
void ApplySetting(CaseFile& file, const std::string& key, const std::string& value, const Origin& origin);

// One varied quantity: from..to in `count` steps, linear or logarithmic; the
// ends are texts with units ("100 m/min"), the values computed when asked.
// Throws CaseError.
void AddSweepRange(CaseFile& file, const std::string& key, const std::string& from, const std::string& to,
                   long long count, bool log, const Origin& origin);

// What the case's shape, mounting, liquid model, mode and roll need, as
// the table of case keys gives it (study/case_keys.h): keys missing, keys
// these choices refuse, two ways to give one thing given both. Throws
// CaseError at the key's line, else its section's.
void CheckComplete(const CaseFile& file);

// A CaseError for a case the engine refused, at the line that set the key.
CaseError Refusal(const CaseFile& file, const study::StudyError& error);

// The case as TOML text in SI units that ReadCaseFile reads back to the same
// case. A table shape names `table_file` (written by TableCsv) in the case.
std::string CaseToml(const study::Case& c, const std::vector<study::SweepAxis>& axes = {},
                     const std::string& table_file = "");
// The table of a table-shape case as the CSV the case file names.
std::string TableCsv(const study::Case& c);

// The case keys that name a number a sweep may vary ("process.speed", ...).
bool IsSweepableKey(const std::string& key);

// The keys that describe `c`, in case-file order: the keys its choices use
// that hold a value (of two ways to give one thing, the one set; what the
// engine solves too), as the table of case keys gives them. A table shape
// has blade.length but no blade.table.
std::vector<std::string> CaseKeys(const study::Case& c);
// Whether `k` is one of CaseKeys(c) (no allocation: for the text of every case of a sweep).
bool WritesKey(const study::CaseKey& k, const study::Case& c);
// The text of a choice key's value ("plane", "power-law", ...); empty for
// a key that is not a choice.
std::string ChoiceText(const study::Case& c, const std::string& key);

}  // namespace velmora::cases
