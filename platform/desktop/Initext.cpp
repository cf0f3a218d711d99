// SPDX-License-Identifier: GPL-3.0-or-later
#include "Initext.h"

#include <algorithm>

#include <QByteArray>
#include <QString>

namespace pictura::platform {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Strips spaces and tabs from both ends, and carriage returns from the end only; for example "
// a=1 \r" gives "a=1".
std::string trimmed(const std::string& text)
{
    size_t b = 0;
    size_t e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && (isBlank(text[e - 1]) || text[e - 1] == '\r'))
        --e;
    return text.substr(b, e - b);
}

// Returns -1 for any byte that is not a hexadecimal digit, so callers test for a value of at least
// zero.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code is cut to 16 bits and written as UTF-8; for example 0xE9 appends the two bytes C3 A9.
void appendCode(std::string& out, char32_t code)
{
    out += QString(QChar(static_cast<char16_t>(code))).toStdString();
}

// A key as stored: "%XX" and "%UXXXX" are characters, a backslash is the
// group separator "/"; other bytes stand for themselves (Latin-1).
std::string unescapedKey(const std::string& raw)
{
    QString key;
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\\') {
            key += QLatin1Char('/');
            continue;
        }
        if (c == '%' && i + 1 < raw.size()) {
            // "%U" takes four hex digits and "%" alone takes two; for example "%20" gives a space
            // and "%U00E9" gives é.
            const bool wide = raw[i + 1] == 'U';
            const size_t first = wide ? i + 2 : i + 1;
            const size_t digits = wide ? 4 : 2;
            unsigned code = 0;
            // With too few digits left, or a non-hex digit, ok turns false: the "%" stays a
            // literal character and the bytes after it are read again as ordinary ones.
            bool ok = first + digits <= raw.size();
            for (size_t d = 0; ok && d < digits; ++d) {
                const int v = hexValue(raw[first + d]);
                ok = v >= 0;
                // std::max keeps -1 out of the sum; the code is thrown away anyway when ok is
                // false.
                code = code * 16 + static_cast<unsigned>(std::max(v, 0));
            }
            if (ok) {
                key += QChar(static_cast<char16_t>(code));
                // Moves i to the last digit, so the loop's increment steps past the escape.
                i = first + digits - 1;
                continue;
            }
        }
        // Reads the byte as Latin-1, so byte 0xE9 becomes é and leaves as UTF-8.
        key += QLatin1Char(c);
    }
    return key.toStdString();
}

// A value as stored: quoted parts, backslash escapes, unquoted commas
// between the items of a list, blanks around items dropped.
std::vector<std::string> unescapedItems(const std::string& raw)
{
    std::vector<std::string> items;
    std::string item;
    size_t kept = 0;  // length of the item without trailing unquoted blanks
    bool quoted = false;
    // Marks the item's current length as kept; escapes and quoted characters call it, so an
    // escaped or quoted trailing blank survives the trimming at a comma or at the end.
    auto keep = [&] { kept = item.size(); };
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '"') {
            // The quote marks themselves are dropped; a comma between them belongs to the item, so
            // "\"a,b\"" stays one item.
            quoted = !quoted;
            continue;
        }
        if (c == '\\' && i + 1 < raw.size()) {
            const char e = raw[++i];
            switch (e) {
            case 'a': item += '\a'; break;
            case 'b': item += '\b'; break;
            case 'f': item += '\f'; break;
            case 'n': item += '\n'; break;
            case 'r': item += '\r'; break;
            case 't': item += '\t'; break;
            case 'v': item += '\v'; break;
            case 'x': {
                char32_t code = 0;
                while (i + 1 < raw.size() && hexValue(raw[i + 1]) >= 0)
                    code = (code * 16 + static_cast<char32_t>(hexValue(raw[++i]))) & 0xFFFF;
                appendCode(item, code);
                break;
            }
            default:
                // Octal escape; for example "\101" gives "A".
                if (e >= '0' && e <= '7') {
                    char32_t code = static_cast<char32_t>(e - '0');
                    while (i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '7')
                        code = (code * 8 + static_cast<char32_t>(raw[++i] - '0')) & 0xFFFF;
                    appendCode(item, code);
                } else {
                    item += e;  // \" \' \\ \? and any other character as itself
                }
            }
            keep();
            continue;
        }
        if (!quoted && c == ',') {
            // Drops the trailing unquoted blanks, and the loop below skips the leading ones of the
            // next item, so "a , b" gives "a" and "b".
            item.resize(kept);
            items.push_back(item);
            item.clear();
            kept = 0;
            while (i + 1 < raw.size() && isBlank(raw[i + 1]))
                ++i;
            continue;
        }
        item += c;
        if (quoted || !isBlank(c))
            keep();
    }
    // The last item is always pushed: an empty value gives one empty item, and "a," gives two
    // items.
    item.resize(kept);
    items.push_back(item);
    return items;
}

} // namespace

IniText::IniText(const std::string& bytes)
{
    // The unnamed section holds the keys before any header and stays first, so bytes() writes them
    // first as [General].
    m_sections.push_back({});
    Section* current = &m_sections.front();
    size_t start = 0;
    while (start < bytes.size()) {
        // Either "\r" or "\n" ends a line, so a CRLF pair yields an empty line between them, which
        // is skipped below.
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string line = trimmed(bytes.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            // Without a "]" the rest of the line is the name.
            std::string name = unescapedKey(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            // "[General]" in any case is the unnamed section, while "[%General]" is a real section
            // called General; bytes() writes the same two forms back.
            if (QString::fromStdString(name).compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0)
                name.clear();
            else if (name == "%General")
                name = "General";
            // A header seen again reopens the earlier section, so its keys merge into it; current
            // is set again after each push_back because growing the vector moves its sections.
            current = find(name);
            if (!current) {
                m_sections.push_back({name, {}});
                current = &m_sections.back();
            }
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        // The key is unescaped here, but the value stays escaped until value() reads it.
        const std::string key = unescapedKey(trimmed(line.substr(0, eq)));
        const std::string value = trimmed(line.substr(eq + 1));
        // A key repeated in a section overwrites the earlier value and keeps the first one's
        // place.
        auto same = std::find_if(current->entries.begin(), current->entries.end(),
                                 [&](const Entry& e) { return e.key == key; });
        if (same != current->entries.end())
            same->value = value;
        else
            current->entries.push_back({key, value});
    }
}

IniText::Section* IniText::find(const std::string& section)
{
    for (Section& s : m_sections)
        if (s.name == section)
            return &s;
    return nullptr;
}

const IniText::Section* IniText::find(const std::string& section) const
{
    // Shares the search of the non-const find, which changes nothing.
    return const_cast<IniText*>(this)->find(section);
}

std::optional<std::string> IniText::value(const std::string& section, const std::string& key) const
{
    const Section* s = find(section);
    if (!s)
        return std::nullopt;
    for (const Entry& e : s->entries) {
        if (e.key != key)
            continue;
        const std::vector<std::string> items = unescapedItems(e.value);
        // A list is no single text.
        if (items.size() != 1)
            return std::string();
        const std::string& text = items.front();
        // "@Invalid()" is how Qt stores a null value, so it reads as missing.
        if (text == "@Invalid()")
            return std::nullopt;
        // "@@x" reads as "@x", undoing the doubling in escapedValue.
        if (text.starts_with("@@"))
            return text.substr(1);
        // Drops the 11 characters of "@ByteArray(" and the final ")"; for example "@ByteArray(ab)"
        // gives "ab".
        if (text.starts_with("@ByteArray(") && text.ends_with(")"))
            return text.substr(11, text.size() - 12);
        return text;
    }
    return std::nullopt;
}

// A missing section is added last and a known key keeps its place; a new key is appended, and keys
// are sorted only when bytes() writes them.
void IniText::setValue(const std::string& section, const std::string& key, const std::string& text)
{
    Section* s = find(section);
    if (!s) {
        m_sections.push_back({section, {}});
        s = &m_sections.back();
    }
    const std::string stored = escapedValue(text);
    for (Entry& e : s->entries) {
        if (e.key == key) {
            e.value = stored;
            return;
        }
    }
    s->entries.push_back({key, stored});
}

// Removes every entry with that key and returns true when any went.
bool IniText::remove(const std::string& section, const std::string& key)
{
    Section* s = find(section);
    if (!s)
        return false;
    const auto old = s->entries.size();
    std::erase_if(s->entries, [&](const Entry& e) { return e.key == key; });
    return s->entries.size() != old;
}

std::string IniText::bytes() const
{
    std::string out;
    bool first = true;
    for (const Section& s : m_sections) {
        // Sections without entries, such as an unnamed section with no keys or one emptied by
        // remove, are not written at all.
        if (s.entries.empty())
            continue;
        if (!first)
            out += '\n';
        first = false;
        if (s.name.empty())
            out += "[General]\n";
        else if (QString::fromStdString(s.name).compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0)
            out += "[%General]\n";
        else
            out += "[" + escapedKey(s.name) + "]\n";
        // Sorts pointers, so the stored order of entries stays as it is.
        std::vector<const Entry*> sorted;
        for (const Entry& e : s.entries)
            sorted.push_back(&e);
        // Qt keeps keys in the order of their UTF-16 texts; for the
        // characters of a key that is their UTF-8 byte order too.
        std::sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) { return a->key < b->key; });
        for (const Entry* e : sorted)
            out += escapedKey(e->key) + "=" + e->value + "\n";
    }
    return out;
}

std::string IniText::escapedKey(const std::string& key)
{
    // Uppercase digits; for example a space becomes "%20".
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const QChar qc : QString::fromStdString(key)) {
        const char16_t c = qc.unicode();
        // "/" becomes a backslash, the reverse of unescapedKey.
        if (c == '/') {
            out += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
                   || c == '-' || c == '.') {
            out += static_cast<char>(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += hex[c / 16];
            out += hex[c % 16];
        } else {
            // Characters above 0xFF take four digits, for example "€" becomes "%U20AC"; a
            // character outside the BMP becomes two such escapes, one per surrogate.
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(c >> shift) & 0xF];
        }
    }
    return out;
}

std::string IniText::escapedValue(const std::string& text)
{
    // A text that starts with "@" would read as a typed value: Qt doubles it.
    const QString str = QString::fromStdString(text.starts_with('@') ? "@" + text : text);
    std::string out;
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    for (qsizetype i = 0; i < str.size(); ++i) {
        const char16_t c = str[i].unicode();
        // Any of these characters makes the whole value quoted, so a comma does not split it into
        // a list when read.
        if (c == ';' || c == ',' || c == '=')
            needsQuotes = true;
        // "\x4" followed by "1" would read as one character "\x41".
        if (escapeNextIfDigit && c < 0x80 && hexValue(static_cast<char>(c)) >= 0) {
            // Qt writes lowercase hex without padding; escapeNextIfDigit stays set, so a run of
            // digits is all escaped: "\x1" followed by "23" becomes "\x1\x32\x33".
            out += "\\x" + QByteArray::number(c, 16).toStdString();
            continue;
        }
        escapeNextIfDigit = false;
        switch (c) {
        case 0:
            // Digits 0 to 7 are hex digits too, so an octal digit after "\0" is also escaped.
            out += "\\0";
            escapeNextIfDigit = true;
            break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += static_cast<char>(c);
            break;
        default:
            // Control characters become "\x" with lowercase hex, for example 0x1B becomes "\x1b".
            if (c <= 0x1F) {
                out += "\\x" + QByteArray::number(c, 16).toStdString();
                escapeNextIfDigit = true;
            } else if (c < 0x7F) {
                out += static_cast<char>(c);
            } else if (str[i].isHighSurrogate() && i + 1 < str.size()) {
                out += str.mid(i, 2).toStdString();
                ++i;
            } else {
                out += QString(str[i]).toStdString();
            }
        }
    }
    // A leading or trailing space also calls for quotes, because reading trims unquoted blanks.
    if (needsQuotes || (!out.empty() && (out.front() == ' ' || out.back() == ' ')))
        out = '"' + out + '"';
    return out;
}

} // namespace pictura::platform
