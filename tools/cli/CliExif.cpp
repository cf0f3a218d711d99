#include "Cli.h"

namespace pictura::cli {

std::vector<Command> exifCommands()
{
    return {};
}

} // namespace pictura::cli
