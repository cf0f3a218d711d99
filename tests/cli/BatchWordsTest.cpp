// SPDX-License-Identifier: GPL-3.0-or-later
// How a batch line splits into words: as a shell splits them, with nothing
// expanded.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Batchwords.h"
#include "Error.h"

using pictura::cli::SplitBatchLine;

// Each case compares the whole word vector, so extra or missing empty words fail as well.
TEST(BatchWordsTest, SplitsAsAShellSplitsWordsWithoutExpansion)
{
    struct Case {
        const char* name;
        std::string line;
        std::vector<std::string> words;
    };
    // A # starts a comment only at the start of a word and outside quotes. Inside double quotes a
    // backslash is kept unless it precedes one of the four listed characters. Quoted and unquoted
    // pieces that touch form one word, and a trailing CR is dropped.
    const Case cases[] = {
        {"blanks separate words", "tree  \t x ", {"tree", "x"}},
        {"blank line", " \t ", {}},
        {"comment line", "  # new-folder --parent 0", {}},
        {"comment behind a command", "tree # everything", {"tree"}},
        {"# inside or quoted is no comment", "a#b '#c' \\#d", {"a#b", "#c", "#d"}},
        {"single quotes keep everything", R"('a  "b" \n \' x)", {R"(a  "b" \n \)", "x"}},
        {"double quotes escape only \" \\ $ and `", R"("say \"hi\" \\ \$x \` \n \a")", {R"(say "hi" \ $x ` \n \a)"}},
        {"backslashes outside quotes", R"(It\'s a\ b \\ \")", {"It's", "a b", "\\", "\""}},
        {"empty words", R"(set-music --album 1 "" '')", {"set-music", "--album", "1", "", ""}},
        {"quoted parts join one word", R"(ab"c d"'e f'g)", {"abc de fg"}},
        {"nothing is expanded", "~ $HOME * a;b|c&d `x` $(y)", {"~", "$HOME", "*", "a;b|c&d", "`x`", "$(y)"}},
        {"CR LF line end", "tree\r", {"tree"}},
        {"UTF-8 passes through", "new-folder --name 'Ferien Süd'", {"new-folder", "--name", "Ferien Süd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitBatchLine(c.line), c.words);
    }
}

// Each line must throw pictura::Error with exactly the expected what() text; ADD_FAILURE marks a
// line that split without throwing.
TEST(BatchWordsTest, RefusesLinesAShellWouldNotEnd)
{
    struct Case {
        const char* name;
        std::string line;
        std::string message;
    };
    // In the comment case the # sits inside an open single quote, so it starts no comment and the
    // quote stays open. The NUL line is built with an explicit length of 6, since a plain literal
    // would end at the NUL.
    const Case cases[] = {
        {"unterminated single quote", "new-folder --name 'Trips", "unterminated single quote"},
        {"unterminated double quote", R"(new-folder --name "Trips\")", "unterminated double quote"},
        {"quote closed inside a comment only", "tree 'a # b", "unterminated single quote"},
        {"backslash ends the line", "new-folder --name Trips\\", "a backslash ends the line"},
        {"NUL character", std::string("tree\0x", 6), "the line holds a NUL character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            SplitBatchLine(c.line);
            ADD_FAILURE() << "no error";
        } catch (const pictura::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}
