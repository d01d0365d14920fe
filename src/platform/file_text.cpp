/*
 * Turns a text file's bytes into UTF-8 text and back, keeping which of three encodings the file
 * used so that writing it restores that form. DecodeFileText records the encoding in TFileText;
 * EncodeFileText and EncodeFilePieces take it by reference and switch it to Utf8 when Windows-1252
 * cannot hold the text, so callers should keep the updated value for later writes.
 */
#include "platform/file_text.h"

#include "platform/cp1252.h"
#include "platform/unicode_text.h"

namespace wrenly {

TFileEncoding DetectFileEncoding(std::string_view Bytes) {
  if (!IsValidUtf8(Bytes)) {
    return TFileEncoding::Windows1252;
  }
  return Bytes.starts_with(kUtf8ByteOrderMark) ? TFileEncoding::Utf8WithBom : TFileEncoding::Utf8;
}

TFileText DecodeFileText(std::string Bytes) {
  TFileText text;
  // The mark is removed only when the whole is valid UTF-8; otherwise the file is read as
  // Windows-1252, those three bytes included.
  if (std::string_view(Bytes).starts_with(kUtf8ByteOrderMark) && IsValidUtf8(Bytes)) {
    Bytes.erase(0, kUtf8ByteOrderMark.size());
    text.Utf8 = std::move(Bytes);
    text.Encoding = TFileEncoding::Utf8WithBom;
  } else if (IsValidUtf8(Bytes)) {
    text.Utf8 = std::move(Bytes);
    text.Encoding = TFileEncoding::Utf8;
  } else {
    text.Utf8 = Cp1252ToUtf8(Bytes);
    text.Encoding = TFileEncoding::Windows1252;
  }
  return text;
}

std::string EncodeFileText(std::string_view Utf8, TFileEncoding& Encoding) {
  switch (Encoding) {
    case TFileEncoding::Utf8WithBom:
      return std::string(kUtf8ByteOrderMark) + std::string(Utf8);
    case TFileEncoding::Windows1252:
      try {
        return Utf8ToCp1252(Utf8);
      } catch (const ECodePageError&) {
        Encoding = TFileEncoding::Utf8;
      }
      break;
    case TFileEncoding::Utf8:
      break;
  }
  return std::string(Utf8);
}

std::vector<std::string_view> EncodeFilePieces(const std::vector<std::string_view>& Utf8,
                                               TFileEncoding& Encoding, std::string& Storage) {
  // Windows-1252 is converted as one text, so the pieces are joined first; the returned view
  // points into Storage, which must outlive it.
  if (Encoding == TFileEncoding::Windows1252) {
    std::string joined;
    for (std::string_view piece : Utf8) {
      joined += piece;
    }
    Storage = EncodeFileText(joined, Encoding);
    if (Encoding == TFileEncoding::Windows1252) {
      return {Storage};
    }
    // The conversion failed and Encoding is now Utf8, so the caller's own pieces go out unchanged,
    // without a mark.
    return Utf8;
  }
  std::vector<std::string_view> pieces;
  if (Encoding == TFileEncoding::Utf8WithBom) {
    pieces.push_back(kUtf8ByteOrderMark);
  }
  // Only views are copied: the result points into the caller's text, which must outlive it.
  pieces.insert(pieces.end(), Utf8.begin(), Utf8.end());
  return pieces;
}

std::string TextFromOutside(std::string Bytes) {
  return IsValidUtf8(Bytes) ? Bytes : Cp1252ToUtf8(Bytes);
}

}  // namespace wrenly
