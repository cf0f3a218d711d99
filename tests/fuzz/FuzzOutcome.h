// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What one input came to, as a fuzz target tells it: the message an error
// gave, or what was accepted. A target calls note() once per step it takes
// ("picture: ...; bitmap: ..."); the replay test compares the whole text
// with the file's row in crashers/expected.tsv. Under libFuzzer the text is
// made and dropped again.
#include <filesystem>
#include <string>

namespace pictura::fuzz {

inline std::string& outcome()
{
    static std::string text;
    return text;
}

inline void note(const std::string& what)
{
    std::string& text = outcome();
    if (!text.empty())
        text += "; ";
    text += what;
}

// An error's message with the target's scratch folder (its name differs from
// run to run) written as "<folder>".
inline void noteError(std::string message, const std::filesystem::path& folder)
{
    const std::string name = folder.string();
    for (std::size_t at = 0; !name.empty() && (at = message.find(name, at)) != std::string::npos;)
        message.replace(at, name.size(), "<folder>");
    note(message);
}

} // namespace pictura::fuzz
