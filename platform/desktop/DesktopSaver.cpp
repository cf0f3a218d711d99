// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopSaver.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "Error.h"
#include "Paths.h"
#include "Userfile.h"

namespace fs = std::filesystem;

namespace pictura::platform {

namespace {

// Only spaces and tabs, so a carriage return left by a file with "\r\n" line ends is not trimmed.
constexpr std::string_view kBlanks = " \t";

// A text of this file in the user's language.
std::string translated(const char* source)
{
    // With no translation installed for the text, Qt gives back the source text.
    return QCoreApplication::translate("DesktopSaver", source).toStdString();
}

std::string_view trimRight(std::string_view text, std::string_view blanks = kBlanks)
{
    const auto end = text.find_last_not_of(blanks);
    // A text made only of blanks gives an empty view. For example, "ab \t" gives "ab".
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string_view trimLeft(std::string_view text, std::string_view blanks = kBlanks)
{
    const auto start = text.find_first_not_of(blanks);
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// A line of a resource file continues on the next one when it ends in a
// backslash.
bool continues(std::string_view line)
{
    return trimRight(line).ends_with('\\');
}

std::string withoutContinuation(std::string_view line)
{
    std::string_view text = trimRight(line);
    if (text.ends_with('\\'))
        text.remove_suffix(1);
    return std::string(trimRight(text));
}

void refuseLineBreaks(const fs::path& package)
{
    // A line break in the path would end the resource line or the desktop entry line partway
    // through the value.
    if (package.string().find_first_of("\r\n") != std::string::npos)
        throw Error(translated(QT_TRANSLATE_NOOP("DesktopSaver",
                                           "The screen saver's path holds a line break and cannot be set: "))
                    + package.string());
}

// One shell word that stands for the text exactly.
std::string shellQuote(const std::string& text)
{
    // Each single quote becomes '\'' (close, escaped quote, reopen). For example, it's gives
    // 'it'\''s'.
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Resource values treat a backslash as an escape.
std::string xrmEscape(const std::string& text)
{
    // Doubling each backslash lets xrmUnescape give back the text exactly. For example, a\b
    // becomes a\\b.
    std::string escaped;
    for (const char c : text)
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return escaped;
}

std::string xrmUnescape(std::string_view text)
{
    // A backslash followed by n becomes a newline, any other escaped character stands for itself,
    // and a lone backslash at the end is kept.
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
            plain += text[i] == 'n' ? '\n' : text[i];
        } else {
            plain += text[i];
        }
    }
    return plain;
}

// The program that an entry of XScreenSaver's list runs: the first shell
// word of its command, after the "disabled" mark, the visual ("GL:") and the
// quoted display name.
std::string entryProgram(std::string_view rawEntry)
{
    // Undoes xrmEscape and, in the loop below, the shell quoting, so our own entry gives back
    // exactly package.string(). For example, - GL: "Name" 'a b' -root gives "a b": the mark, the
    // "GL:" visual and the quoted name are skipped, and the word stops at the space after the
    // closing quote.
    const std::string entry = xrmUnescape(rawEntry);
    constexpr std::string_view kSpace = " \t\n";
    std::string_view rest = trimLeft(entry, kSpace);
    if (rest.starts_with('-'))
        rest = trimLeft(rest.substr(1), kSpace);
    const std::string_view firstWord = rest.substr(0, rest.find_first_of(kSpace));
    if (!firstWord.starts_with('"') && firstWord.ends_with(':'))
        rest = trimLeft(rest.substr(firstWord.size()), kSpace);
    if (rest.starts_with('"')) {
        const auto close = rest.find('"', 1);
        // A display name with no closing quote leaves nothing, so the program is the empty text.
        rest = close == std::string_view::npos ? std::string_view() : trimLeft(rest.substr(close + 1), kSpace);
    }
    std::string word;
    char quote = 0;
    // Inside single quotes every character is literal. Elsewhere a backslash takes the next
    // character. An unquoted blank ends the word.
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (quote == '\'') {
            if (c == '\'')
                quote = 0;
            else
                word += c;
        } else if (c == '\\' && i + 1 < rest.size()) {
            word += rest[++i];
        } else if (quote == '"') {
            if (c == '"')
                quote = 0;
            else
                word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (kSpace.find(c) != std::string_view::npos) {
            break;
        } else {
            word += c;
        }
    }
    return word;
}

// getline drops each '\n'. A last line without one is still kept, a final newline adds no empty
// line, and an empty text gives no lines.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The new `programs:` block: our entry first, then every entry of `raw`
// (the block's lines after "programs:", the first one being the rest of
// that line) that runs another program.
std::vector<std::string> programsBlock(const std::vector<std::string>& raw, const std::string& ours,
                                       const fs::path& package)
{
    // An entry is the lines up to one whose text, once its continuation is removed, ends in the
    // two characters \n. It is kept unchanged when it is not blank and runs another program, so an
    // earlier entry for this package is dropped and repeated calls never list it twice.
    std::vector<std::string> kept;
    std::vector<std::string> entry;
    auto finishEntry = [&] {
        std::string text;
        for (const std::string& line : entry)
            text += withoutContinuation(line);
        if (xrmUnescape(text).find_first_not_of(" \t\n") != std::string::npos
            && entryProgram(text) != package.string())
            kept.insert(kept.end(), entry.begin(), entry.end());
        entry.clear();
    };
    for (const std::string& line : raw) {
        if (withoutContinuation(line).empty())
            continue;
        entry.push_back(line);
        if (std::string_view(withoutContinuation(line)).ends_with("\\n"))
            finishEntry();
    }
    // Closes the last entry, which may lack the \n end mark.
    finishEntry();

    // Our entry ends with \n, followed by a continuation only when kept entries follow. Otherwise
    // the resource ends with it.
    std::vector<std::string> block{"programs:\t\t\t\t\t\t\t\t      \\", ours + (kept.empty() ? "\t\\n" : "\t\\n\\")};
    // Lines stay as they were; only the list's end may have moved.
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const bool last = i + 1 == kept.size();
        // The last kept line must not continue and every other one must. A line already in that
        // state is copied as it is; otherwise its backslash is removed or added. For example, when
        // our old entry ended the list, the line before it still continues and loses its
        // backslash.
        if (last == !continues(kept[i]))
            block.push_back(kept[i]);
        else
            block.push_back(withoutContinuation(kept[i]) + (last ? "" : "\t\\"));
    }
    return block;
}

std::string displayName(const std::string& name)
{
    // A quote or backslash would end the quoted display name early, and a line break or tab would
    // break the resource line, so each becomes a space.
    std::string clean = name;
    for (char& c : clean)
        if (c == '"' || c == '\\' || c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    return clean;
}

// A value of a screen-saver theme's Exec key: the path as one quoted
// argument. The screen savers split the key's text as a shell would and
// expand no field codes, so a percent sign stays single (doubled, it would
// reach the program doubled).
std::string desktopExecArgument(const std::string& path)
{
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (const char c : quoted) {
        if (c == '\\')
            value += "\\\\";
        else
            value += c;
    }
    return value;
}

std::optional<std::string> readWhole(const fs::path& file)
{
    // Gives nullopt when there is no such file and throws pictura::Error for the cases
    // readUserFile names.
    return readUserFile(file);
}

// Replaces the file in one step, so that a reader never sees half of it and
// a full disk leaves the old file.
void writeWhole(const fs::path& file, const std::string& text)
{
    replaceUserFile(file, text);
}

bool hasProgram(const char* program)
{
    // Searches the PATH; an empty result means the program was not found.
    return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}

// Runs a program with its arguments (no shell) and reports whether it ended
// well within a few seconds; its output goes to `output` when given.
bool run(const char* program, const QStringList& args, QString* output = nullptr)
{
    QProcess process;
    // Kept separate so that error output never mixes into `output`.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QString::fromLatin1(program), args);
    // A program that does not start or does not end within 10 seconds makes this false. It is
    // killed and awaited, so it has ended before QProcess goes away.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The theme name the xfce4 and MATE savers know a desktop file by.
std::string themeId(const fs::path& package)
{
    // Each character other than a letter, digit, '-' or '_' becomes '_'. For example, "My
    // Album.scr" gives "pictura-My_Album".
    std::string id = "pictura-";
    for (const char c : package.stem().string())
        id += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    return id;
}

} // namespace

// Rewrites the file line by line. The first programs: block becomes ours with our entry first, and
// every mode: and selected: line is set to "one" and 0, so entry 0, ours, is shown. Settings that
// are missing are appended at the end.
std::string WithXScreenSaverProgram(const std::string& file, const std::string& name, const fs::path& package)
{
    refuseLineBreaks(package);
    const std::string ours = "\t\t\"" + displayName(name) + "\" " + xrmEscape(shellQuote(package.string())) + " -root";

    const std::vector<std::string> lines = splitLines(file);
    std::vector<std::string> out;
    bool modeSet = false;
    bool selectedSet = false;
    bool programsSet = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.starts_with("programs:") && !programsSet) {
            // Skips the 9 characters of "programs:" and keeps the rest of that line as the block's
            // first entry line.
            std::vector<std::string> raw{"\t\t" + line.substr(9)};
            // Stops at the end of the file even when the last line still continues.
            while (continues(lines[i]) && i + 1 < lines.size())
                raw.push_back(lines[++i]);
            const std::vector<std::string> block = programsBlock(raw, ours, package);
            out.insert(out.end(), block.begin(), block.end());
            programsSet = true;
        } else if (line.starts_with("mode:")) {
            out.push_back("mode:\t\tone");
            modeSet = true;
        } else if (line.starts_with("selected:")) {
            out.push_back("selected:\t0");
            selectedSet = true;
        } else {
            out.push_back(line);
        }
    }
    if (!modeSet)
        out.push_back("mode:\t\tone");
    if (!selectedSet)
        out.push_back("selected:\t0");
    // With no block in the file, ours becomes the only entry.
    if (!programsSet) {
        const std::vector<std::string> block = programsBlock({}, ours, package);
        out.insert(out.end(), block.begin(), block.end());
    }
    std::string text;
    // Every line gets a newline, so a file without a final one gains it.
    for (const std::string& line : out)
        text += line + "\n";
    return text;
}

std::vector<fs::path> SaverProgramFolders()
{
    // Searched in this order, and the first folder holding the launcher wins.
    return {"/usr/libexec/xscreensaver", "/usr/lib/xscreensaver"};
}

std::optional<fs::path> FindSaverLauncher(const std::vector<fs::path>& folders)
{
    for (const fs::path& folder : folders) {
        const fs::path launcher = folder / kSaverLauncherName;
        const QFileInfo info(QString::fromStdString(launcher.string()));
        // The launcher must be a regular file that can be executed; a folder or a plain file of
        // that name is passed over.
        if (info.isFile() && info.isExecutable())
            return launcher;
    }
    return std::nullopt;
}

std::string ScreenSaverThemeEntry(const std::string& name, const fs::path& package, const fs::path& launcher)
{
    refuseLineBreaks(package);
    refuseLineBreaks(launcher);
    // Only line breaks are replaced, since the Name value runs to the end of its line.
    std::string clean = name;
    for (char& c : clean)
        if (c == '\n' || c == '\r')
            c = ' ';
    // No NoDisplay key: the screen savers leave hidden entries out of their
    // list of themes. Like the system's own themes, it has only the screen
    // saver category.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + clean + "\n"
           "Comment=Pictura screen saver\n"
           "Exec=" + desktopExecArgument(launcher.string()) + " " + desktopExecArgument(package.string()) + "\n"
           "Categories=Screensaver;\n";
}

fs::path ScreenSaverThemeFolder()
{
    // The user's writable generic data folder from Qt.
    return fs::path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString())
        / "applications/screensavers";
}

std::string ScreenSaverThemeFileName(const fs::path& package)
{
    return themeId(package) + ".desktop";
}

std::vector<std::string> RemoveOwnScreenSaverThemes(const fs::path& folder, const std::string& keep,
                                                    const std::optional<fs::path>& package)
{
    std::vector<std::string> removed;
    std::error_code ec;
    // An error while opening or reading the folder ends the loop, so a missing folder gives an
    // empty list.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file == keep || !file.starts_with("pictura-") || !file.ends_with(".desktop")
            || !it->is_regular_file(ec))
            continue;
        // A file that cannot be read throws out of this function.
        const std::optional<std::string> text = readWhole(it->path());
        // Ours: the entry ScreenSaverThemeEntry writes, with its comment.
        if (!text || !text->starts_with("[Desktop Entry]\n")
            || text->find("\nComment=Pictura screen saver\n") == std::string::npos)
            continue;
        // Matches the end of the Exec line exactly as ScreenSaverThemeEntry writes it for that
        // package.
        if (package && text->find(" " + desktopExecArgument(package->string()) + "\n") == std::string::npos)
            continue;
        std::error_code removeError;
        // A file that cannot be removed is left out of the result.
        if (fs::remove(it->path(), removeError))
            removed.push_back(file);
    }
    // Sorted, so the result does not depend on the folder's order.
    std::sort(removed.begin(), removed.end());
    return removed;
}

std::vector<std::string> MakeDesktopScreenSaver(const std::string& name, const fs::path& package,
                                                DesktopSaverNotes* notes)
{
    std::vector<std::string> savers;
    const std::optional<fs::path> home = homeFolder();
    const fs::path xscreensaverFile = home ? *home / ".xscreensaver" : fs::path();
    // XScreenSaver is set up when a home folder is known and the program is on the PATH or its
    // file exists. A missing file is read as empty text.
    if (home && (hasProgram("xscreensaver") || fs::exists(xscreensaverFile))) {
        writeWhole(xscreensaverFile, WithXScreenSaverProgram(readWhole(xscreensaverFile).value_or(""), name, package));
        // The stored name is the untranslated source text; translating it is left to the caller.
        savers.emplace_back(QT_TRANSLATE_NOOP("DesktopSaver", "XScreenSaver"));
    }

    const bool xfce = hasProgram("xfce4-screensaver") && hasProgram("xfconf-query");
    QString schemas;
    // MATE counts only when gsettings lists org.mate.screensaver as a whole line of its output.
    const bool mate = hasProgram("gsettings") && run("gsettings", {QStringLiteral("list-schemas")}, &schemas)
        && schemas.split(QLatin1Char('\n')).contains(QStringLiteral("org.mate.screensaver"));
    // Without either saver, only the XScreenSaver result, which may be empty, comes back.
    if (!xfce && !mate)
        return savers;
    const std::optional<fs::path> launcher = FindSaverLauncher(SaverProgramFolders());
    const char* const xfceName = QT_TRANSLATE_NOOP("DesktopSaver", "the xfce4 screen saver");
    const char* const mateName = QT_TRANSLATE_NOOP("DesktopSaver", "the MATE screen saver");
    DesktopSaverNotes unused;
    // Notes are always written, into a local throwaway when the caller gave none.
    DesktopSaverNotes& told = notes ? *notes : unused;
    // Without the launcher no theme is written, and each saver found is named in needLauncher.
    if (!launcher) {
        if (xfce)
            told.needLauncher.emplace_back(xfceName);
        if (mate)
            told.needLauncher.emplace_back(mateName);
        return savers;
    }

    const std::string id = themeId(package);
    // The name both savers use for a theme file in the screensavers folder.
    const QString theme = QStringLiteral("screensavers-") + QString::fromStdString(id);
    const fs::path folder = ScreenSaverThemeFolder();
    std::error_code ec;
    // The savers watch only the theme folders there were when they started.
    const bool newFolder = fs::create_directories(folder, ec);
    // Written before the old ones are removed, so one theme of ours always exists. No package is
    // passed below, so every other theme of ours goes, whatever package it ran.
    writeWhole(folder / ScreenSaverThemeFileName(package), ScreenSaverThemeEntry(name, package, *launcher));
    // The theme chosen before, when it was ours, is replaced: it goes.
    RemoveOwnScreenSaverThemes(folder, ScreenSaverThemeFileName(package));

    if (xfce) {
        const QString channel = QStringLiteral("xfce4-screensaver");
        // Mode 2: a single theme.
        if (run("xfconf-query", {QStringLiteral("-c"), channel, QStringLiteral("-p"), QStringLiteral("/saver/mode"),
                                 QStringLiteral("-n"), QStringLiteral("-t"), QStringLiteral("int"),
                                 QStringLiteral("-s"), QStringLiteral("2")})
            && run("xfconf-query", {QStringLiteral("-c"), channel, QStringLiteral("-p"),
                                    QStringLiteral("/saver/themes/list"), QStringLiteral("-n"),
                                    QStringLiteral("--force-array"), QStringLiteral("-t"), QStringLiteral("string"),
                                    QStringLiteral("-s"), theme}))
            savers.emplace_back(xfceName);
    }
    if (mate) {
        const QString schema = QStringLiteral("org.mate.screensaver");
        // Sets a single theme, then a list holding only ours.
        if (run("gsettings", {QStringLiteral("set"), schema, QStringLiteral("mode"), QStringLiteral("single")})
            && run("gsettings", {QStringLiteral("set"), schema, QStringLiteral("themes"),
                                 QStringLiteral("['%1']").arg(theme)}))
            savers.emplace_back(mateName);
    }
    // Only savers that were really set are noted. XScreenSaver is never among them, since it reads
    // its file.
    if (newFolder)
        for (const std::string& saver : savers)
            if (saver == xfceName || saver == mateName)
                told.afterLogIn.push_back(saver);
    return savers;
}

} // namespace pictura::platform
