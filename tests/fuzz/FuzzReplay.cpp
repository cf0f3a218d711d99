// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a fuzz target's entry point without libFuzzer over kept inputs:
//   fuzz_<name>_replay [--expect TABLE] INPUT...
// Each INPUT is a file or a folder of files (every finding of an earlier run
// and every hostile file stays as one file under crashers/fuzz_<name>/). A
// regression crashes or trips a sanitizer here. Each input's result, as the
// target notes it (FuzzOutcome.h), is printed; with --expect it must hold the
// text the table gives for it, and an input the table has no row for fails,
// as does a row whose file is gone.
//
// The table (crashers/expected.tsv) has a row per file: the target's folder,
// the file's name and its expected result, separated by tabs; lines that
// start with # are comments. The expected result is the whole result or a
// stable part of it (it must appear in the result as written).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FuzzOutcome.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

using Key = std::pair<std::string, std::string>;  // target folder, file name

// The rows of the table; false when it cannot be read or a row is malformed.
bool readTable(const fs::path& path, std::map<Key, std::string>& rows)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t first = line.find('\t');
        const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos || second + 1 >= line.size()) {
            std::fprintf(stderr, "%s:%d: want: target<TAB>file<TAB>expected result\n", path.c_str(),
                         number);
            return false;
        }
        rows[{line.substr(0, first), line.substr(first + 1, second - first - 1)}] =
            line.substr(second + 1);
    }
    return true;
}

// The result as one line.
std::string oneLine(std::string text)
{
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos;)
        text.replace(at, 1, "\\n");
    return text.empty() ? "(nothing noted)" : text;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<fs::path> inputs;
    std::set<std::string> folders;
    std::map<Key, std::string> expected;
    bool checking = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--expect" && i + 1 < argc) {
            checking = true;
            if (!readTable(argv[++i], expected))
                return 1;
        } else if (fs::is_directory(arg)) {
            folders.insert(fs::path(arg).filename().string());
            for (const auto& entry : fs::directory_iterator(arg))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        } else {
            inputs.emplace_back(arg);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    int failures = 0;
    std::set<Key> seen;
    for (const fs::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", input.c_str());
            return 1;
        }
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        std::printf("%s\n", input.filename().c_str());
        std::fflush(stdout);
        pictura::fuzz::outcome().clear();
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        const std::string result = oneLine(pictura::fuzz::outcome());
        std::printf("  -> %s\n", result.c_str());
        if (!checking)
            continue;
        const Key key{input.parent_path().filename().string(), input.filename().string()};
        seen.insert(key);
        const auto row = expected.find(key);
        if (row == expected.end()) {
            std::printf("  FAIL: no row in the table; add one:\n%s\t%s\t%s\n", key.first.c_str(),
                        key.second.c_str(), result.c_str());
            ++failures;
        } else if (result.find(row->second) == std::string::npos) {
            std::printf("  FAIL: expected %s\n", row->second.c_str());
            ++failures;
        }
    }
    for (const auto& [key, text] : expected) {
        if (folders.count(key.first) && !seen.count(key)) {
            std::printf("FAIL: the table's row %s/%s names no file\n", key.first.c_str(),
                        key.second.c_str());
            ++failures;
        }
    }
    std::printf("%zu inputs, %d failed\n", inputs.size(), failures);
    return failures ? 1 : 0;
}
