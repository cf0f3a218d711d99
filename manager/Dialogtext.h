#pragma once

#include <cstddef>
#include <string>

#include <QString>

class QPlainTextEdit;
class QWidget;

// Small helpers the manager's dialogs share: the conversion between a memo's
// text and the stored 8-bit text (lines joined by "\r\n" as the catalogue
// keeps them), and the album-data buffer's fields.
namespace pictura::manager {

// Offsets and sizes of the 1024-byte album-data buffer the album and folder
// dialogs fill: name at 0, music at 256, comment at 512.
inline constexpr std::size_t kBufferNameOffset = 0;
inline constexpr std::size_t kBufferMusicOffset = 256;
inline constexpr std::size_t kBufferCommentOffset = 512;
inline constexpr std::size_t kBufferNameSize = 256;
inline constexpr std::size_t kBufferMusicSize = 256;
inline constexpr std::size_t kBufferCommentSize = 512;

// A memo's text as stored: UTF-8 with "\r\n" line breaks.
std::string memoToStored(const QString& text);
// A stored text as a memo shows it.
QString storedToMemo(const std::string& text);

// Writes at most maxBytes bytes of text (never splitting a UTF-8 character)
// into the field, zero-terminated, and zeroes the rest of the field.
void writeBufferField(char* field, std::size_t fieldSize, std::size_t maxBytes, const std::string& text);
// The text of a zero-terminated field of the buffer.
std::string readBufferField(const char* field, std::size_t fieldSize);

// Keeps a memo at most maxChars characters long: text typed or pasted past
// the limit is dropped.
void limitMemoLength(QPlainTextEdit* memo, int maxChars);

// A flat, read-looking memo: no frame, the window's button-face colour, not a
// tab stop.
void makeFlatMemo(QPlainTextEdit* memo);

} // namespace pictura::manager
