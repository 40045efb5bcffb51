#pragma once
// velmora-cli study: solves a study case, or a sweep of cases, with the study
// engine and writes JSON, CSV and profiles.
#include <string>

#include "cli/cli_options.h"

namespace velmora::cli {

// The subcommand "study". What it runs returns the exit status: 0 done, 1 a
// case could not be solved or a file not written, 2 a usage error or a
// mistake in the case (nothing is written then).
TSubcommand StudySubcommand();

// The help text of the subcommand.
std::string StudyUsageText();

}  // namespace velmora::cli
