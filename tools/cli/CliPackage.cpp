#include "Cli.h"

namespace pictura::cli {

std::vector<Command> packageCommands()
{
    return {};
}

} // namespace pictura::cli
