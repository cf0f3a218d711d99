// Catalogue commands of pictura-cli: the album tree and albums from scripts.
#include <filesystem>
#include <iostream>
#include <memory>

#include "Albumdb.h"
#include "Cli.h"
#include "Paths.h"
#include "StringTable.h"

namespace fs = std::filesystem;

namespace pictura::cli {

namespace {

// The catalogue of the chosen data folder, opened (and created when missing,
// exactly as the manager creates it).
std::unique_ptr<AlbumDB> openCatalogue(const Context& context)
{
    auto db = std::make_unique<AlbumDB>(platform::dataFolder(context.dataDir));
    db->OpenDatabase();
    if (!db->OpenWarning().empty())
        std::cerr << db->OpenWarning() << '\n';
    return db;
}

// A path as the catalogue stores it: full, of an existing regular file.
std::string fullPathOf(const std::string& path)
{
    std::error_code ec;
    const fs::path full = fs::absolute(path, ec).lexically_normal();
    if (ec || !fs::is_regular_file(full, ec))
        throw CatalogueError(std::string(LoadStr(str::FileNotFound)) + ": " + path);
    return full.string();
}

// Text cut at its first zero within a field of the caption block.
std::string captionText(const CaptionBlock& caption, std::size_t offset, std::size_t size)
{
    return readTextField(caption.data() + offset, size);
}

// Line breaks (CR LF, LF or CR) written as the two characters \n, so that
// one picture stays on one line.
std::string oneLine(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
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

int runTree(Context& context)
{
    expectNoMore(context.args);
    auto db = openCatalogue(context);
    for (const TreeNode& node : db->FillTree())
        std::cout << std::string(static_cast<std::size_t>(node.depth) * 2, ' ') << node.id << '\t'
                  << (node.isAlbum() ? "album" : "folder") << '\t' << oneLine(node.name) << '\n';
    return 0;
}

int runNewAlbum(Context& context)
{
    const int parent = parseId(requireOption(context.args, "--parent"), "--parent");
    AlbumData data;
    data.name = requireOption(context.args, "--name");
    data.comment = takeOption(context.args, "--comment").value_or("");
    const auto music = takeOption(context.args, "--music");
    expectNoMore(context.args);
    if (data.name.empty())
        throw UsageError{"--name must not be empty"};
    if (music && !music->empty())
        data.music = fullPathOf(*music);
    auto db = openCatalogue(context);
    std::cout << db->InsertAlbum(parent, data) << '\n';
    return 0;
}

int runNewFolder(Context& context)
{
    const int parent = parseId(requireOption(context.args, "--parent"), "--parent");
    const std::string name = requireOption(context.args, "--name");
    expectNoMore(context.args);
    if (name.empty())
        throw UsageError{"--name must not be empty"};
    auto db = openCatalogue(context);
    std::cout << db->InsertFolder(parent, name) << '\n';
    return 0;
}

int runAddPictures(Context& context)
{
    const int album = parseId(requireOption(context.args, "--album"), "--album");
    if (context.args.empty())
        throw UsageError{"add-pictures needs at least one FILE"};
    for (const std::string& arg : context.args)
        if (arg.size() > 2 && arg.starts_with("--"))
            throw UsageError{"unexpected option: " + arg};
    std::vector<std::string> paths;
    for (const std::string& file : context.args)
        paths.push_back(fullPathOf(file));
    auto db = openCatalogue(context);
    db->OpenAlbum(album);
    db->AddPictures(paths);
    return 0;
}

int runPictures(Context& context)
{
    const int album = parseId(requireOption(context.args, "--album"), "--album");
    expectNoMore(context.args);
    auto db = openCatalogue(context);
    for (const PictureRecord& picture : db->ListPictures(album))
        std::cout << picture.pictureId << '\t' << oneLine(picture.path) << '\t' << oneLine(captionText(picture.caption, 0, 20))
                  << '\t' << oneLine(captionText(picture.caption, 20, 512)) << '\n';
    return 0;
}

int runDeletePicture(Context& context)
{
    const int album = parseId(requireOption(context.args, "--album"), "--album");
    const int picture = parseId(requireOption(context.args, "--picture"), "--picture");
    expectNoMore(context.args);
    auto db = openCatalogue(context);
    bool found = false;
    for (const PictureRecord& p : db->ListPictures(album))
        found = found || p.pictureId == picture;
    if (!found)
        throw CatalogueError("Picture " + std::to_string(picture) + " is not in album " + std::to_string(album));
    db->OpenAlbum(album);
    db->DeletePicture(picture);
    return 0;
}

int runMove(Context& context)
{
    const int node = parseId(requireOption(context.args, "--node"), "--node");
    const int parent = parseId(requireOption(context.args, "--parent"), "--parent");
    expectNoMore(context.args);
    auto db = openCatalogue(context);
    db->MoveNode(node, parent);
    return 0;
}

int runDelete(Context& context)
{
    const int node = parseId(requireOption(context.args, "--node"), "--node");
    expectNoMore(context.args);
    auto db = openCatalogue(context);
    const NodeEntry* entry = db->FindNode(node);
    if (entry && entry->isFolder() && db->HasChildren(node))
        throw CatalogueError("Folder " + entry->name + " is not empty");
    db->DeleteNode(node);
    return 0;
}

int runSetMusic(Context& context)
{
    const int album = parseId(requireOption(context.args, "--album"), "--album");
    if (context.args.size() != 1)
        throw UsageError{"set-music needs one PATH (\"\" for none)"};
    const std::string path = context.args[0].empty() ? std::string() : fullPathOf(context.args[0]);
    auto db = openCatalogue(context);
    db->SetAlbumMusic(album, path);
    return 0;
}

int runSetComment(Context& context)
{
    const int album = parseId(requireOption(context.args, "--album"), "--album");
    if (context.args.size() != 1)
        throw UsageError{"set-comment needs one TEXT"};
    auto db = openCatalogue(context);
    db->SetAlbumComment(album, context.args[0]);
    return 0;
}

int runCheck(Context& context)
{
    expectNoMore(context.args);
    const fs::path folder = platform::dataFolder(context.dataDir);
    AlbumDB db(folder);
    // Opening creates a missing catalogue, as every command does, and rolls
    // back an operation a crash cut short. A catalogue that will not open
    // (or is in use) is checked as it lies.
    try {
        db.OpenDatabase();
    } catch (const CatalogueError&) {
        if (!platform::files::fileExists(db.DatabasePath().string()))
            throw;
    }
    if (!db.OpenWarning().empty())
        std::cerr << db.OpenWarning() << '\n';
    db.Close();
    const auto problems = CheckCatalogue(db.DatabasePath());
    if (problems.empty()) {
        std::cout << "ok\n";
        return 0;
    }
    for (const std::string& problem : problems)
        std::cout << problem << '\n';
    return 1;
}

} // namespace

std::vector<Command> catalogueCommands()
{
    return {
        {"tree", "  list every folder and album: id, folder|album, name (indented by depth)", runTree},
        {"new-album", "--parent ID --name NAME [--comment TEXT] [--music PATH]  add an album; prints its id",
         runNewAlbum},
        {"new-folder", "--parent ID --name NAME  add a folder; prints its id", runNewFolder},
        {"add-pictures", "--album ID FILE...  add pictures (stored as full paths) in the given order",
         runAddPictures},
        {"pictures", "--album ID  list the pictures: id, path, author, comment", runPictures},
        {"delete-picture", "--album ID --picture PID  remove a picture from an album", runDeletePicture},
        {"move", "--node ID --parent ID  move a folder or album into another folder (0 = top level)", runMove},
        {"delete", "--node ID  delete an album or an empty folder", runDelete},
        {"set-music", "--album ID PATH  set the album's music (\"\" for none)", runSetMusic},
        {"set-comment", "--album ID TEXT  set the album's comment", runSetComment},
        {"check", "  verify the catalogue; prints ok or one line per problem (exit code 1)", runCheck},
    };
}

} // namespace pictura::cli
