// The subcommands of velmora-cli: add one by including its header and
// listing it here.
#include "cli/cli_options.h"
#include "cli/study_command.h"

namespace velmora::cli {

const std::vector<TSubcommand>& Subcommands() {
    static const std::vector<TSubcommand> list{StudySubcommand()};
    return list;
}

}  // namespace velmora::cli
