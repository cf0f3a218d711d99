// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "Cli.h"

namespace pictura::cli {

// Only the first "name" is taken out, together with the word after it. Example: {"--album", "3",
// "x"} gives "3" and leaves {"x"}. A second "--album 4" stays in args, so expectNoMore rejects it.
// The value is taken as it stands, even when it looks like another option.
std::optional<std::string> takeOption(std::vector<std::string>& args, const std::string& name)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != name)
            continue;
        // An option that ends the line is a usage error, not an absent option.
        if (i + 1 >= args.size())
            throw UsageError{name + " needs a value"};
        std::string value = args[i + 1];
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        return value;
    }
    return std::nullopt;
}

std::string requireOption(std::vector<std::string>& args, const std::string& name)
{
    auto value = takeOption(args, name);
    if (!value)
        throw UsageError{name + " is required"};
    return *value;
}

// Only the first copy is removed; a repeated flag is left for expectNoMore to reject.
bool takeFlag(std::vector<std::string>& args, const std::string& name)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

int parseId(const std::string& text, const std::string& what)
{
    // strtol sets errno only on failure, so it is cleared first to tell an overflow from a stale
    // error.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // An empty text leaves end at its terminator, so it needs its own test. Trailing characters
    // ("12x") fail the *end test. The range test matters where long is wider than int.
    if (text.empty() || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        throw UsageError{what + " must be a number: " + text};
    return static_cast<int>(value);
}

void expectNoMore(const std::vector<std::string>& args)
{
    if (!args.empty())
        throw UsageError{"unexpected argument: " + args.front()};
}

} // namespace pictura::cli
