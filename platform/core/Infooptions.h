// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// --help and --version, answered before a program opens a display or its
// catalogue.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

namespace pictura::platform {

// When one of the arguments before a "--" is --help (or -h) or --version,
// prints `help`, or "<program> <version>", to `out` and returns the exit
// code 0; returns nothing otherwise.
std::optional<int> answerInfoOption(int argc, const char* const* argv, std::string_view program,
                                    std::string_view help, std::ostream& out);

// Whether the running program file is a bare stub, run by its own name: no
// album appended after its `payloadOffset` bytes. A package is longer.
bool runsAsBareStub(std::int64_t payloadOffset);

} // namespace pictura::platform
