// SPDX-License-Identifier: GPL-3.0-or-later
#include "Infooptions.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace pictura::platform {

// Scans from argv[1], past the program's own name, and stops at the first match, so "--version
// --help" prints only the version; nothing after a "--" is looked at.
std::optional<int> answerInfoOption(int argc, const char* const* argv, std::string_view program,
                                    std::string_view help, std::ostream& out)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        if (arg == "--help" || arg == "-h") {
            out << help;
            return 0;
        }
        if (arg == "--version") {
            out << program << ' ' << PICTURA_VERSION << '\n';
            return 0;
        }
    }
    return std::nullopt;
}

bool runsAsBareStub(std::int64_t payloadOffset)
{
    std::error_code ec;
    // /proc/self/exe names the running program file; when its size cannot be read, the answer is
    // false, so a package is never mistaken for a stub.
    const auto size = std::filesystem::file_size("/proc/self/exe", ec);
    return !ec && static_cast<std::int64_t>(size) <= payloadOffset;
}

} // namespace pictura::platform
