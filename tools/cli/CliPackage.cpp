// SPDX-License-Identifier: GPL-3.0-or-later
// pictura-cli commands that make packages and read them back.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "Albumdb.h"
#include "Cli.h"
#include "Error.h"
#include "Packagereader.h"
#include "Packagewriter.h"
#include "Paths.h"

namespace fs = std::filesystem;

namespace pictura::cli {

namespace {

// Texts may hold line breaks and tabs (comments do); escape them so that each
// record stays on one line of tab-separated fields.
std::string escaped(const std::string& text)
{
    // Backslashes are doubled first, so every escape stays unambiguous. A tab becomes \t, while a
    // real backslash followed by t becomes \\t.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

bool endsWithScr(const std::string& path)
{
    // The test ignores case: "show.SCR" counts.
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".scr";
}

// The payload offset: --offset, else the one built into the stub that a
// package with this name was made from.
std::int64_t payloadOffset(std::vector<std::string>& args, const std::string& package)
{
    // --offset accepts 0 up to INT_MAX; a negative value is refused here, and a non-number is
    // refused in parseId.
    if (auto text = takeOption(args, "--offset")) {
        int value = parseId(*text, "--offset");
        if (value < 0)
            throw UsageError{"--offset must not be negative: " + *text};
        return value;
    }
    // Without --offset, the extension picks the stub: .scr for the screen-saver offset, anything
    // else for the self-running one.
    return endsWithScr(package) ? kSaveshowPayloadOffset : kRunshowPayloadOffset;
}

struct OpenedPackage {
    std::unique_ptr<PackageStream> stream;
    PackageHeader header;
};

OpenedPackage openPackage(const std::string& path, std::int64_t offset)
{
    OpenedPackage p;
    // errno is cleared so that the message below reports the error from this open. EINVAL is
    // reported as "not a regular file".
    errno = 0;
    p.stream = PackageStream::openFile(path);
    if (!p.stream)
        throw Error("Can't open package " + path + ": "
                    + (errno == EINVAL ? "not a regular file" : std::strerror(errno)));
    // RewindPayload fills p.header from the payload found at the offset; false means no header was
    // found there.
    if (!RewindPayload(*p.stream, offset, p.header))
        throw Error("Not a package: " + path + " holds no payload header at offset "
                    + std::to_string(offset));
    return p;
}

// The stub given with --stub, else the one beside this program.
std::string stubPath(std::vector<std::string>& args, const char* stubName)
{
    // --stub wins; otherwise the stub is looked for in this program's folder.
    if (auto stub = takeOption(args, "--stub"))
        return *stub;
    return (platform::programFolder() / stubName).string();
}

int writePackage(Context& c, const std::string& target, const std::string& stub, int albumId,
                 const std::string& hint, const std::string& password, bool askPassword,
                 bool includeMusic)
{
    WritePackage(c.catalogue(), target, stub, albumId, hint, password, askPassword, includeMusic);
    // The target path is printed only after WritePackage returns; a failure throws before it.
    std::cout << target << '\n';
    return 0;
}

int makeExe(Context& c)
{
    auto& args = c.args;
    const int albumId = parseId(requireOption(args, "--album"), "--album");
    const std::string target = requireOption(args, "--out");
    const auto password = takeOption(args, "--password");
    const auto hint = takeOption(args, "--hint");
    const bool music = takeFlag(args, "--music");
    const std::string stub = stubPath(args, "runshow");
    expectNoMore(args);
    // The limits of the password dialog: the package keeps 20 bytes of the
    // password and 79 of the hint.
    if (password && (password->empty() || password->size() > kPasswordLength))
        throw UsageError{"--password must have 1 to 20 characters"};
    if (hint && !password)
        throw UsageError{"--hint needs --password"};
    if (hint && hint->size() > header_field::HintMaxChars)
        throw UsageError{"--hint must have at most 79 characters"};
    // The package asks for a password exactly when --password was given.
    return writePackage(c, target, stub, albumId, hint.value_or(""), password.value_or(""),
                        password.has_value(), music);
}

int makeScr(Context& c)
{
    auto& args = c.args;
    const int albumId = parseId(requireOption(args, "--album"), "--album");
    const std::string target = requireOption(args, "--out");
    const bool music = takeFlag(args, "--music");
    const std::string stub = stubPath(args, "saveshow");
    expectNoMore(args);
    // A screen saver is written with no hint, no password and no password prompt.
    return writePackage(c, target, stub, albumId, "", "", false, music);
}

int packageInfo(Context& c)
{
    auto& args = c.args;
    if (args.empty())
        throw UsageError{"package-info needs a PACKAGE"};
    // PACKAGE must be the first word: it is taken before --offset, so "--offset 5 pkg" would treat
    // "--offset" as the package.
    const std::string path = args.front();
    args.erase(args.begin());
    const std::int64_t offset = payloadOffset(args, path);
    expectNoMore(args);

    OpenedPackage p = openPackage(path, offset);
    const PackageHeader& h = p.header;
    std::cout << "album name\t" << escaped(h.albumName) << '\n'
              << "music path\t" << escaped(h.musicPath) << '\n'
              << "music length\t" << h.musicLength << '\n'
              << "comment\t" << escaped(h.albumComment) << '\n'
              << "picture count\t" << h.pictureCount << '\n'
              << "password flag\t" << static_cast<int>(h.passwordFlag) << '\n'
              << "hint\t" << escaped(h.hint) << '\n';
    // Only the records are read: the picture bytes between them are passed
    // over, so the listing costs the same for any size of picture.
    PackagePictureRecord r;
    while (ReadPackageRecord(*p.stream, r)) {
        // Seeks past the picture's dataLength bytes to the next record.
        p.stream->seek(p.stream->tell() + r.dataLength);
        // Fields are tab-separated and escaped: file name, data length, the author from its fixed
        // caption slot, then the comment.
        std::cout << escaped(r.fileName) << '\t' << r.dataLength << '\t'
                  << escaped(readTextField(&r.caption[caption_field::Author], caption_field::AuthorSize)) << '\t'
                  << escaped(CaptionComment(r.caption)) << '\n';
    }
    return 0;
}

int extract(Context& c)
{
    auto& args = c.args;
    if (args.size() < 2)
        throw UsageError{"extract needs a PACKAGE and a DIR"};
    // PACKAGE and DIR must be the first two words; --offset may only follow them.
    const std::string path = args[0];
    const fs::path dir = args[1];
    args.erase(args.begin(), args.begin() + 2);
    const std::int64_t offset = payloadOffset(args, path);
    expectNoMore(args);

    OpenedPackage p = openPackage(path, offset);
    std::error_code ec;
    // The error code is reported only if the folder still does not exist afterwards; an existing
    // folder is fine.
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir))
        throw Error("Can not create directory " + dir.string()
                    + (ec ? ": " + ec.message() : std::string()));

    PackagePictureRecord r;
    int number = 0;
    while (ReadPackageRecord(*p.stream, r)) {
        ++number;
        // A record without a usable file name is saved as pictureN, with N counting records from
        // 1.
        const std::string name = PlainFileName(r.fileName, "picture" + std::to_string(number));
        // Each line shows the path returned by SavePackagePicture, escaped like the other output.
        std::cout << escaped(SavePackagePicture(dir, name, *p.stream, r.dataLength).string()) << '\n';
    }
    return 0;
}

} // namespace

std::vector<Command> packageCommands()
{
    return {
        {"make-exe", "--album ID --out PATH [--password P [--hint H]] [--music] [--stub PATH]   "
                     "make a self-running album",
         makeExe},
        {"make-scr", "--album ID --out PATH [--music] [--stub PATH]   make a screen saver",
         makeScr},
        {"package-info", "PACKAGE [--offset N]   header fields, then one line per picture"
                         " (file name, data length, author, comment)",
         packageInfo},
        {"extract", "PACKAGE DIR [--offset N]   write every picture of a package into DIR",
         extract},
    };
}

} // namespace pictura::cli
