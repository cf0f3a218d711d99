// SPDX-License-Identifier: GPL-3.0-or-later
// Catalogue commands of pictura-cli: the album tree and albums from scripts.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "Albumdb.h"
#include "Caption.h"
#include "Cli.h"
#include "Error.h"
#include "Paths.h"
#include "StringTable.h"

namespace fs = std::filesystem;

namespace pictura::cli {

namespace {

// A path as the catalogue stores it: full, of an existing regular file.
std::string fullPathOf(const std::string& path)
{
    std::error_code ec;
    // lexically_normal folds "." and ".." in the text alone, without following links. An error
    // from absolute() and a missing file, folder or other non-regular path all end in the same
    // CatalogueError.
    const fs::path full = fs::absolute(path, ec).lexically_normal();
    if (ec || !fs::is_regular_file(full, ec))
        throw CatalogueError(std::string(LoadStr(str::FileNotFound)) + ": " + path);
    return full.string();
}

// Line breaks (CR LF, LF or CR) written as the two characters \n, so that
// one picture stays on one line.
std::string oneLine(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // CR LF counts as one break: "a\r\nb" becomes a, backslash, n, b. A lone CR or LF also
        // gives one \n.
        if (text[i] == '\r') {
            out += "\\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (text[i] == '\n') {
            out += "\\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

// Each line is the depth times two spaces, then id, kind and name, separated by tabs. Example:
// album 7 "Trip" at depth 2 gives four spaces, then 7, tab, album, tab, Trip.
int runTree(Context& context)
{
    expectNoMore(context.args);
    AlbumDB& db = context.catalogue();
    // The lines are gathered and written at once: a large tree is one
    // write instead of thousands of small ones.
    std::string lines;
    for (const TreeNode& node : db.FillTree()) {
        lines.append(static_cast<std::size_t>(node.depth) * 2, ' ');
        lines += std::to_string(node.id);
        lines += node.isAlbum() ? "\talbum\t" : "\tfolder\t";
        lines += oneLine(node.name);
        lines += '\n';
    }
    std::cout << lines;
    return 0;
}

int runNewAlbum(Context& context)
{
    // Every option is taken and checked before catalogue() is called. A usage error therefore
    // neither opens nor creates the catalogue. This holds for each command that follows.
    const int parent = parseId(requireOption(context.args, "--parent"), "--parent");
    AlbumData data;
    data.name = requireOption(context.args, "--name");
    data.comment = takeOption(context.args, "--comment").value_or("");
    const auto music = takeOption(context.args, "--music");
    expectNoMore(context.args);
    if (data.name.empty())
        throw UsageError{"--name must not be empty"};
    // An empty --music means no music, the same as leaving the option out; any other value must
    // name an existing file.
    if (music && !music->empty())
        data.music = fullPathOf(*music);
    AlbumDB& db = context.catalogue();
    // The new album's id is printed alone on a line, so that a script can read it.
    std::cout << db.InsertAlbum(parent, data) << '\n';
    return 0;
}

int runNewFolder(Context& context)
{
    const int parent = parseId(requireOption(context.args, "--parent"), "--parent");
    const std::string name = requireOption(context.args, "--name");
    expectNoMore(context.args);
    if (name.empty())
        throw UsageError{"--name must not be empty"};
    AlbumDB& db = context.catalogue();
    std::cout << db.InsertFolder(parent, name) << '\n';
    return 0;
}

int runAddPictures(Context& context)
{
    const int album = parseId(requireOption(context.args, "--album"), "--album");
    if (context.args.empty())
        throw UsageError{"add-pictures needs at least one FILE"};
    // Only words longer than "--" that start with it are refused; a bare "--" is treated as a file
    // name.
    for (const std::string& arg : context.args)
        if (arg.size() > 2 && arg.starts_with("--"))
            throw UsageError{"unexpected option: " + arg};
    std::vector<std::string> paths;
    // All paths are resolved first, so one missing file stops the command before any picture is
    // added.
    for (const std::string& file : context.args)
        paths.push_back(fullPathOf(file));
    AlbumDB& db = context.catalogue();
    // AddPictures takes no album id, so the album is opened first.
    db.OpenAlbum(album);
    db.AddPictures(paths);
    return 0;
}

// A 0x00BBGGRR colour as RRGGBB.
std::string rgbText(std::uint32_t colorRef)
{
    // Six hex digits plus the terminating NUL. Example: 0x00336699 gives R 99, G 66, B 33, so
    // "996633".
    char text[7];
    std::snprintf(text, sizeof text, "%02X%02X%02X", colorRef & 0xFFu, (colorRef >> 8) & 0xFFu,
                  (colorRef >> 16) & 0xFFu);
    return text;
}

// RRGGBB (hexadecimal) as the 0x00BBGGRR the records keep.
std::uint32_t parseRgb(const std::string& text, const std::string& what)
{
    // Exactly six hex digits: "#FF0000" and "F00" are refused, so stoul below cannot fail.
    const bool hex = text.size() == 6
        && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    if (!hex)
        throw Error(what + " must be a colour RRGGBB: " + text);
    const auto rgb = static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
    // Red and blue trade places. Example: "FF8000" gives 0x00FF8000, stored as 0x0080FF.
    return ((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16);
}

// Text that is not a number fails in parseId with a UsageError; a number out of range fails here
// with an Error.
int parseInRange(const std::string& text, const std::string& what, int low, int high)
{
    const int value = parseId(text, what);
    if (value < low || value > high)
        throw Error(what + " must be " + std::to_string(low) + " to " + std::to_string(high) + ": " + text);
    return value;
}

// The record of that picture; CatalogueError when the album has none.
PictureRecord findPicture(AlbumDB& db, int album, int picture)
{
    // A linear search through the album's list. It also proves that the picture belongs to that
    // album, not just that the id exists.
    for (const PictureRecord& p : db.ListPictures(album))
        if (p.pictureId == picture)
            return p;
    throw CatalogueError("Picture " + std::to_string(picture) + " is not in album " + std::to_string(album));
}

int runPictures(Context& context)
{
    const int album = parseId(requireOption(context.args, "--album"), "--album");
    expectNoMore(context.args);
    AlbumDB& db = context.catalogue();
    for (const PictureRecord& picture : db.ListPictures(album)) {
        const Caption caption = Caption::fromBytes(picture.caption);
        // The stored height may be negative (set-picture stores -size), so its magnitude is
        // printed: -24 lists as 24.
        const std::int64_t height = caption.font.height;
        std::cout << picture.pictureId << '\t' << oneLine(picture.path) << '\t' << oneLine(caption.authorText())
                  << '\t' << oneLine(caption.commentText()) << '\t' << caption.position << '\t'
                  << (height < 0 ? -height : height) << '\t' << oneLine(caption.font.face()) << '\t'
                  << rgbText(caption.textColor) << '\t'
                  << rgbText(static_cast<std::uint32_t>(picture.backgroundColour)) << '\n';
    }
    return 0;
}

// Changes what the comment editor changes, as it stores it on OK.
int runSetPicture(Context& context)
{
    auto& args = context.args;
    const int album = parseId(requireOption(args, "--album"), "--album");
    const int pictureId = parseId(requireOption(args, "--picture"), "--picture");
    const auto author = takeOption(args, "--author");
    const auto comment = takeOption(args, "--comment");
    const auto position = takeOption(args, "--position");
    const auto fontSize = takeOption(args, "--font-size");
    const auto fontFace = takeOption(args, "--font-face");
    const auto color = takeOption(args, "--color");
    const auto background = takeOption(args, "--background");
    expectNoMore(args);
    // Every value is checked before the catalogue is touched.
    const int newPosition = position ? parseInRange(*position, "--position", 0, 3) : 0;
    const int newSize = fontSize ? parseInRange(*fontSize, "--font-size", 1, 1000) : 0;
    if (fontFace && fontFace->empty())
        throw Error("--font-face must not be empty");
    const std::uint32_t newColor = color ? parseRgb(*color, "--color") : 0;
    const std::uint32_t newBackground = background ? parseRgb(*background, "--background") : 0;

    AlbumDB& db = context.catalogue();
    PictureRecord record = findPicture(db, album, pictureId);
    Caption caption = Caption::fromBytes(record.caption);
    // An unstyled caption gets the default style first, so changing only the author still stores a
    // complete style.
    if (!caption.isStyled())
        caption.applyDefaultStyle();
    if (author)
        caption.setAuthor(storedAuthorText(*author));
    if (comment)
        caption.setComment(storedCommentText(*comment));
    if (position)
        caption.position = newPosition;
    // The size is stored negated: --font-size 24 stores -24, which "pictures" lists as 24.
    if (fontSize)
        caption.font.height = -newSize;
    if (fontFace)
        caption.font.setFace(*fontFace);
    if (color)
        caption.textColor = newColor;
    // Without --background the record's own colour is written back unchanged.
    if (background)
        record.backgroundColour = static_cast<std::int32_t>(newBackground);
    // UpdatePicture takes only the picture id, so the album is opened first.
    db.OpenAlbum(album);
    db.UpdatePicture(pictureId, caption.toBytes(), record.backgroundColour);
    return 0;
}

int runDeletePicture(Context& context)
{
    const int album = parseId(requireOption(context.args, "--album"), "--album");
    const int picture = parseId(requireOption(context.args, "--picture"), "--picture");
    expectNoMore(context.args);
    AlbumDB& db = context.catalogue();
    // The result is discarded. The call is made so that a picture from another album is refused,
    // since DeletePicture takes only the id.
    findPicture(db, album, picture);
    db.OpenAlbum(album);
    db.DeletePicture(picture);
    return 0;
}

int runMove(Context& context)
{
    const int node = parseId(requireOption(context.args, "--node"), "--node");
    const int parent = parseId(requireOption(context.args, "--parent"), "--parent");
    expectNoMore(context.args);
    AlbumDB& db = context.catalogue();
    db.MoveNode(node, parent);
    return 0;
}

int runDelete(Context& context)
{
    const int node = parseId(requireOption(context.args, "--node"), "--node");
    expectNoMore(context.args);
    AlbumDB& db = context.catalogue();
    const NodeEntry* entry = db.FindNode(node);
    // Only a folder with children is refused here. An album, an empty folder or an id FindNode
    // does not know goes on to DeleteNode.
    if (entry && entry->isFolder() && db.HasChildren(node))
        throw CatalogueError("Folder " + entry->name + " is not empty");
    db.DeleteNode(node);
    return 0;
}

int runSetMusic(Context& context)
{
    const int album = parseId(requireOption(context.args, "--album"), "--album");
    // Exactly one word after the options; an empty word ("") clears the music.
    if (context.args.size() != 1)
        throw UsageError{"set-music needs one PATH (\"\" for none)"};
    const std::string path = context.args[0].empty() ? std::string() : fullPathOf(context.args[0]);
    AlbumDB& db = context.catalogue();
    db.SetAlbumMusic(album, path);
    return 0;
}

int runSetComment(Context& context)
{
    const int album = parseId(requireOption(context.args, "--album"), "--album");
    // Any single word is accepted as the comment, including an empty one.
    if (context.args.size() != 1)
        throw UsageError{"set-comment needs one TEXT"};
    AlbumDB& db = context.catalogue();
    db.SetAlbumComment(album, context.args[0]);
    return 0;
}

int runCheck(Context& context)
{
    expectNoMore(context.args);
    // The AlbumDB is built only to learn the file's path; it is neither opened nor locked.
    const fs::path file = AlbumDB(platform::dataFolder(context.dataDir)).DatabasePath();
    // The catalogue is prepared as opening does (a missing one is created,
    // as by every command, and an operation a crash cut short is rolled
    // back) and then read once, by the check, under the lock. One that
    // cannot be prepared (or is in use) is checked as it lies; in a batch
    // that has it open already, as this session holds it.
    std::unique_ptr<AlbumDB> locked;
    // A session that already holds the catalogue checks it under its own lock, without a second
    // one. `locked` lives until the function returns, so the lock covers the whole check.
    try {
        if (!context.hasCatalogue())
            locked = context.lockedCatalogue();
    } catch (const CatalogueError&) {
        // A failure to prepare is passed on only when no file exists; an existing file is checked
        // as it lies.
        if (!platform::files::fileExists(file.string()))
            throw;
    }
    const auto problems = CheckCatalogue(file);
    if (problems.empty()) {
        std::cout << "ok\n";
        return 0;
    }
    for (const std::string& problem : problems)
        std::cout << problem << '\n';
    // Any problem makes the exit code 1; "ok" and 0 only when the list is empty.
    return 1;
}

} // namespace

Context::Context() = default;
Context::~Context() = default;

namespace {

// The catalogue of the data folder, told to wait for a lock another program
// holds, saying so on standard error.
std::unique_ptr<AlbumDB> newCatalogue(const Context& context)
{
    auto db = std::make_unique<AlbumDB>(platform::dataFolder(context.dataDir));
    const std::chrono::seconds wait = context.lockWait;
    // The wait is captured by value, so the message reports the wait this catalogue was given. The
    // word is "second" only for a wait of 1.
    db->SetLockWait(wait, [wait](const CatalogueInUse& refusal) {
        std::cerr << "pictura-cli: " << refusal.what() << "; waiting up to " << wait.count()
                  << (wait.count() == 1 ? " second\n" : " seconds\n");
    });
    return db;
}

} // namespace

AlbumDB& Context::catalogue()
{
    // Opened once per Context; later calls, including each line of a batch, reuse it.
    if (!m_catalogue) {
        auto db = newCatalogue(*this);
        db->OpenDatabase();
        if (!db->OpenWarning().empty())
            std::cerr << db->OpenWarning() << '\n';
        // Stored only after OpenDatabase returns. If opening throws, m_catalogue stays null and
        // the next call tries again.
        m_catalogue = std::move(db);
    }
    return *m_catalogue;
}

std::unique_ptr<AlbumDB> Context::lockedCatalogue()
{
    auto db = newCatalogue(*this);
    // LockDatabase prepares and locks without reading. The object is not kept in the Context, so
    // the caller owns the lock.
    db->LockDatabase();
    if (!db->OpenWarning().empty())
        std::cerr << db->OpenWarning() << '\n';
    return db;
}

void Context::closeCatalogue()
{
    // Releases the catalogue and its lock; the next catalogue() opens it afresh.
    m_catalogue.reset();
}

std::vector<Command> catalogueCommands()
{
    return {
        {"tree", "  list every folder and album: id, folder|album, name (indented by depth)", runTree},
        {"new-album", "--parent ID --name NAME [--comment TEXT] [--music PATH]  add an album; prints its id",
         runNewAlbum},
        {"new-folder", "--parent ID --name NAME  add a folder; prints its id", runNewFolder},
        {"add-pictures", "--album ID FILE...  add pictures (stored as full paths) in the given order",
         runAddPictures},
        {"pictures", "--album ID  list the pictures: id, path, author, comment, position, font size (px),"
                     " face name, text colour, background colour (RRGGBB)",
         runPictures},
        {"set-picture", "--album ID --picture PID [--author TEXT] [--comment TEXT] [--position 0-3]"
                        " [--font-size PX] [--font-face NAME] [--color RRGGBB] [--background RRGGBB]"
                        "  change a picture's caption and background as the comment editor does",
         runSetPicture},
        {"delete-picture", "--album ID --picture PID  remove a picture from an album", runDeletePicture},
        {"move", "--node ID --parent ID  move a folder or album into another folder (0 = top level)", runMove},
        {"delete", "--node ID  delete an album or an empty folder", runDelete},
        {"set-music", "--album ID PATH  set the album's music (\"\" for none)", runSetMusic},
        {"set-comment", "--album ID TEXT  set the album's comment", runSetComment},
        {"check", "  verify the catalogue; prints ok or one line per problem (exit code 1)", runCheck},
    };
}

} // namespace pictura::cli
