#pragma once
// velmora-cli study: solves a study case, or a sweep of cases, with the study
// engine and writes JSON, CSV and profiles.
#include <string>

namespace velmora::cli {

// argv[0] is "study". Returns the exit status: 0 done, 1 a case could not be
// solved or a file not written, 2 a usage error or a mistake in the case
// (nothing is written then).
int RunStudyCommand(int argc, const char* const* argv);

// The help text of the subcommand.
std::string StudyUsageText();

}  // namespace velmora::cli
