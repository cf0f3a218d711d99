#include "Cli.h"

namespace pictura::cli {

std::vector<Command> catalogueCommands()
{
    return {};
}

} // namespace pictura::cli
