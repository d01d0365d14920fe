#pragma once

#include <string>
#include <string_view>
#include <vector>

// The encodings of the text files the program reads and writes. Inside the program text is
// UTF-8; a file keeps the encoding it was read in, so that a file made by the Windows program
// (Windows-1252) or by any Linux tool (UTF-8, with or without a byte-order mark) comes back in
// its own form.
namespace wrenly {

enum class TFileEncoding { Utf8, Utf8WithBom, Windows1252 };

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

struct TFileText {
  std::string Utf8;  // the text, without the byte-order mark
  TFileEncoding Encoding = TFileEncoding::Utf8;
};

// The encoding of a file's bytes: UTF-8 with a byte-order mark, UTF-8 when they are valid UTF-8,
// else Windows-1252. Looks at the bytes once, ASCII eight at a time.
TFileEncoding DetectFileEncoding(std::string_view Bytes);

// A file's bytes as text: UTF-8 when they are valid UTF-8 (a leading byte-order mark is
// removed), else Windows-1252, every byte of which has a character.
TFileText DecodeFileText(std::string Bytes);

// The bytes of Utf8 for a file of Encoding. A Windows-1252 file that now holds a character the
// code page cannot hold is written whole as UTF-8, without a byte-order mark, and Encoding says
// so afterwards: every character kept, none replaced.
std::string EncodeFileText(std::string_view Utf8, TFileEncoding& Encoding);

// The same for text in pieces: the pieces as they are for UTF-8 (after a byte-order mark piece
// where the file had one), or converted into Storage, which the pieces then point into.
std::vector<std::string_view> EncodeFilePieces(const std::vector<std::string_view>& Utf8,
                                               TFileEncoding& Encoding, std::string& Storage);

// Bytes from outside the program (a gateway's reply) as text: UTF-8 as they are, anything else
// read as Windows-1252, so that no byte is lost or shown as garbage.
std::string TextFromOutside(std::string Bytes);

}  // namespace wrenly
