// SPDX-License-Identifier: GPL-3.0-or-later
#include "Savermode.h"

#include <charconv>

namespace pictura::saver {

std::optional<std::uint64_t> parseWindowId(const QString& text, bool allowHex)
{
    // Surrounding whitespace is trimmed, so " 42 " parses as 42.
    const std::string s = text.trimmed().toStdString();
    int base = 10;
    std::size_t skip = 0;
    // The size > 2 test needs at least one digit after the prefix. "0x" alone stays base 10 and
    // fails at the 'x'.
    if (allowHex && s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        skip = 2;
    }
    // Reached only for an empty or all-blank text, since a prefix is taken only when a digit
    // follows it.
    if (s.size() == skip)
        return std::nullopt;
    std::uint64_t value = 0;
    const char* begin = s.data() + skip;
    const char* end = s.data() + s.size();
    // from_chars takes no sign or prefix and reports overflow as an error. ptr != end rejects
    // trailing characters, so "12ab" gives nullopt, while "0x1F" with allowHex gives 31.
    auto [ptr, ec] = std::from_chars(begin, end, value, base);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

SaverCommand ParseSaverCommandLine(const QStringList& args, const std::optional<std::string>& xscreensaverWindow)
{
    SaverCommand command;

    // XScreenSaver starts its display modes with "-root" (then the window
    // to draw into is in XSCREENSAVER_WINDOW) or, for its settings preview,
    // "-window-id ID".
    const qsizetype windowArg = args.indexOf(QStringLiteral("-window-id"));
    // "-window-id" anywhere among the arguments wins. A missing or unreadable id leaves window 0.
    if (windowArg >= 0) {
        command.mode = SaverMode::XScreenSaver;
        if (windowArg + 1 < args.size())
            command.window = parseWindowId(args[windowArg + 1], true).value_or(0);
        return command;
    }
    // An explicit /c, /s, /p or /a is what the user asked for, even when
    // XScreenSaver's variable was left in the environment.
    const bool explicitMode = !args.isEmpty() && args[0].size() >= 2
        && QStringLiteral("cspa").contains(args[0][1].toLower());
    std::optional<std::uint64_t> envWindow;
    if (xscreensaverWindow && !explicitMode)
        envWindow = parseWindowId(QString::fromStdString(*xscreensaverWindow), true);
    // A variable that does not parse counts as absent, so "-root" alone then leads here. When the
    // variable parses, its id is used and root stays false.
    if (args.contains(QStringLiteral("-root")) || envWindow) {
        command.mode = SaverMode::XScreenSaver;
        command.window = envWindow.value_or(0);
        command.root = !envWindow;
        return command;
    }

    if (args.isEmpty())
        return command;
    const QString& first = args[0];
    // A single character or an empty first argument, such as "s", ends at once.
    if (first.size() < 2) {
        command.mode = SaverMode::Nothing;
        return command;
    }
    const QChar letter = first[1].toLower();
    if (letter == QLatin1Char('c'))
        command.mode = SaverMode::Options;
    else if (letter == QLatin1Char('p'))
        command.mode = SaverMode::Preview;
    else if (letter == QLatin1Char('s'))
        command.mode = SaverMode::Show;
    else if (letter == QLatin1Char('a'))
        command.mode = SaverMode::ChangePassword;
    else
        command.mode = SaverMode::Nothing;
    // Only the preview accepts hexadecimal ids; change password takes decimal only.
    if ((command.mode == SaverMode::Preview || command.mode == SaverMode::ChangePassword) && args.size() > 1)
        command.window = parseWindowId(args[1], command.mode == SaverMode::Preview).value_or(0);
    return command;
}

} // namespace pictura::saver
