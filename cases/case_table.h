#pragma once
// Reading a case from a TOML table already in memory (the Python module
// builds one from a dict). Same rules and messages as ReadCaseFile; nodes
// without a source position give messages without a line.
#include <filesystem>
#include <string>

#include <toml++/toml.h>

#include "cases/case_file.h"

namespace velmora::study_io {

CaseFile ParseCaseTable(const toml::table& table, const std::string& source, const std::filesystem::path& folder);

}  // namespace velmora::study_io
