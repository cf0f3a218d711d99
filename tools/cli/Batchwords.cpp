// SPDX-License-Identifier: GPL-3.0-or-later
#include "Batchwords.h"

#include "Error.h"

namespace pictura::cli {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Inside double quotes a backslash escapes only these.
bool escapableInDoubleQuotes(char c)
{
    return c == '"' || c == '\\' || c == '$' || c == '`';
}

} // namespace

std::vector<std::string> SplitBatchLine(std::string_view line)
{
    // The CR is dropped before the NUL test, so a CR LF line is handled like an LF one.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.find('\0') != std::string_view::npos)
        throw Error("the line holds a NUL character");

    std::vector<std::string> words;
    std::string word;
    bool inWord = false;   // a word has begun (it may still be empty: "")
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (isBlank(c)) {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
            ++i;
        } else if (c == '#' && !inWord) {
            break;
        } else if (c == '\\') {
            if (i + 1 == line.size())
                throw Error("a backslash ends the line");
            word += line[i + 1];
            inWord = true;
            i += 2;
        } else if (c == '\'') {
            // Single quotes know no escapes: the word runs to the next quote, so 'it''s' gives
            // its.
            const std::size_t close = line.find('\'', i + 1);
            if (close == std::string_view::npos)
                throw Error("unterminated single quote");
            word.append(line.substr(i + 1, close - i - 1));
            inWord = true;
            i = close + 1;
        } else if (c == '"') {
            ++i;
            for (;;) {
                if (i == line.size())
                    throw Error("unterminated double quote");
                const char d = line[i];
                if (d == '"')
                    break;
                // A backslash before any other character stays, with that character: "a\nb" keeps
                // the backslash. A backslash before the closing quote escapes it, so "\" has no
                // closing quote.
                if (d == '\\' && i + 1 < line.size() && escapableInDoubleQuotes(line[i + 1])) {
                    word += line[i + 1];
                    i += 2;
                } else {
                    word += d;
                    ++i;
                }
            }
            // Set even when nothing was added, so "" yields an empty word.
            inWord = true;
            ++i;
        } else {
            word += c;
            inWord = true;
            ++i;
        }
    }
    // The last word has no blank after it and is pushed here.
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

} // namespace pictura::cli
