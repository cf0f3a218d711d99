// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pictura::cli {

// The words of one line of a batch, split as a POSIX shell splits the words
// of a simple command, with no expansion of any kind:
// - blanks (spaces and tabs) separate words;
// - '...' keeps everything inside as it is;
// - "..." keeps everything inside but \" \\ \$ and \`, which stand for the
//   second character (any other backslash stays);
// - outside quotes a backslash keeps the next character as it is;
// - an unquoted # at the start of a word begins a comment to the end of the line;
// - "" and '' make an empty word;
// - every other character ($ * ? ~ ; | < > & and so on) is an ordinary one.
// A blank or comment line has no words. A carriage return ending the line (a
// file saved with CR LF) is dropped. Raises pictura::Error for an unterminated
// quote, a backslash ending the line and a NUL character.
std::vector<std::string> SplitBatchLine(std::string_view line);

} // namespace pictura::cli
