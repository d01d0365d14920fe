#include "table/csv_text.h"

#include <algorithm>
#include <bit>
#include <functional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/file_io.h"
#include "platform/unicode_text.h"
#include "table/db_errors.h"

namespace wrenly {

namespace {

constexpr std::size_t kMaxHeaderLength = 2048;
// The bytes examined at once, and the most value starts a block of the store holds.
constexpr std::size_t kScanBlock = 32;
constexpr std::size_t kStartsPerBlock = 16384;

std::string_view Trimmed(std::string_view Text) {
  while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t')) {
    Text.remove_prefix(1);
  }
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t')) {
    Text.remove_suffix(1);
  }
  return Text;
}

std::vector<std::string_view> SplitAt(std::string_view Text, char Separator) {
  std::vector<std::string_view> parts;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = Text.find(Separator, begin);
    parts.push_back(Text.substr(begin, end == std::string_view::npos ? end : end - begin));
    if (end == std::string_view::npos) {
      return parts;
    }
    begin = end + 1;
  }
}

// The end of the line that begins at From: its first CR or LF, or the end of the text.
std::size_t LineEnd(std::string_view Text, std::size_t From) {
  const char* p = Text.data() + From;
  const char* const end = Text.data() + Text.size();
  while (p != end && *p != '\r' && *p != '\n') {
    ++p;
  }
  return static_cast<std::size_t>(p - Text.data());
}

// Where the next line begins after a line ending at End: past CR LF, a lone CR or a lone LF.
std::size_t NextLineStart(std::string_view Text, std::size_t End) {
  if (End == Text.size()) {
    return End;
  }
  if (Text[End] == '\r' && End + 1 < Text.size() && Text[End + 1] == '\n') {
    return End + 2;
  }
  return End + 1;
}

// Calls Each for every line of Text. A last line without a break counts; a break at the very
// end starts no further line.
template <typename Function>
void ForEachLine(std::string_view Text, Function Each) {
  std::size_t begin = 0;
  while (begin < Text.size()) {
    const std::size_t end = LineEnd(Text, begin);
    Each(Text.substr(begin, end - begin));
    begin = NextLineStart(Text, end);
  }
}

// The layout a validated header line gives, and how many defined columns it lacked.
TCsvLayout HeaderLayout(std::string_view Header, const std::vector<std::string>& Columns,
                        char Separator, std::string_view FileName, std::size_t& Missing) {
  Missing = 0;
  if (Header.size() >= kMaxHeaderLength) {
    RaiseTooManyColumns();
  }
  if (Header.empty()) {
    return DefinitionLayout(Columns);
  }
  const std::vector<std::string_view> names = SplitAt(Header, Separator);
  if (names.size() > kMaxCsvColumns) {
    RaiseTooManyColumns();
  }
  TCsvLayout layout;
  layout.Positions.assign(Columns.size(), -1);
  for (std::string_view name : names) {
    name = Trimmed(name);
    name = Trimmed(name.substr(0, name.find(':')));
    if (name.empty()) {
      throw ECsvDataSetError(FileName, "Error processing first line of CSV file");
    }
    std::size_t column = 0;
    while (column < Columns.size() && !SameText(Columns[column], name)) {
      ++column;
    }
    if (column == Columns.size()) {
      throw ECsvDataSetError(FileName, "ProcessCsvHeaderRow: Field " + std::string(name) +
                                           " found in file, but not in field definitions");
    }
    layout.Positions[column] = static_cast<int>(layout.HeaderNames.size());
    layout.HeaderNames.emplace_back(name);
  }
  for (std::size_t column = 0; column < Columns.size(); ++column) {
    if (layout.Positions[column] < 0) {
      layout.Positions[column] = static_cast<int>(layout.HeaderNames.size());
      layout.HeaderNames.push_back(Columns[column]);
      ++Missing;
    }
    // Written back in the definition's spelling.
    layout.HeaderNames[static_cast<std::size_t>(layout.Positions[column])] = Columns[column];
  }
  // Every line gets a value per missing column: beyond the limit (a header repeating a name),
  // the file would be written with lines it can never read again.
  if (layout.HeaderNames.size() > static_cast<std::size_t>(kMaxCsvColumns)) {
    RaiseTooManyColumns();
  }
  return layout;
}

// Which of the 32 bytes at P are the separator, a double quote, or a line break, one bit each
// from the lowest; only the first Avail bytes count.
struct TBlockMasks {
  std::uint32_t Separators = 0;
  std::uint32_t Quotes = 0;
  std::uint32_t Breaks = 0;
};

TBlockMasks ScanBlock(const char* P, std::size_t Avail, char Separator) {
#if defined(__SSE2__)
  if (Avail >= kScanBlock) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16));
    const auto bits = [&low, &high](char C) {
      const __m128i c = _mm_set1_epi8(C);
      const auto lowBits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, c)));
      const auto highBits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, c)));
      return lowBits | highBits << 16;
    };
    return {bits(Separator), bits('"'), bits('\r') | bits('\n')};
  }
#endif
  TBlockMasks masks;
  for (std::size_t i = 0; i < std::min(Avail, kScanBlock); ++i) {
    const std::uint32_t bit = std::uint32_t{1} << i;
    masks.Separators |= P[i] == Separator ? bit : 0;
    masks.Quotes |= P[i] == '"' ? bit : 0;
    masks.Breaks |= P[i] == '\r' || P[i] == '\n' ? bit : 0;
  }
  return masks;
}

// About how many lines Text has, from its first 64 KiB: enough to size the record list once.
std::size_t EstimatedLines(std::string_view Text) {
  const std::string_view sample = Text.substr(0, 65536);
  std::size_t breaks = static_cast<std::size_t>(std::count(sample.begin(), sample.end(), '\n'));
  if (breaks == 0) {
    breaks = static_cast<std::size_t>(std::count(sample.begin(), sample.end(), '\r'));
  }
  if (sample.size() == Text.size()) {
    return breaks + 1;
  }
  const std::size_t lines = breaks * Text.size() / sample.size();
  return lines + lines / 16 + 16;
}

// Reads the record lines of Body into Records, their value starts into Store, in one pass over
// the text: lines and values are found together, 32 bytes at a time. A line holding a
// double quote is walked byte by byte as SplitCsvValues does, for the quotes' state; every
// other line's separators all start values. Empty lines and those beginning with ">>" are
// skipped; a line too long, or of too many values, raises its error (the length is checked
// first).
void ReadRecords(std::string_view Body, char Separator, TCsvStore& Store,
                 std::vector<TRecordLine>& Records) {
  const char* const text = Body.data();
  const std::size_t size = Body.size();
  Records.reserve(EstimatedLines(Body));
  PrefaultMemory(Records.data(), Records.capacity() * sizeof(TRecordLine));
  // A small file gets a small block; no line holds more than kMaxCsvColumns starts.
  const std::size_t blockSize =
      std::max<std::size_t>(kMaxCsvColumns, std::min(kStartsPerBlock, size + 1));
  std::uint16_t* out = nullptr;
  std::uint16_t* blockEnd = nullptr;
  std::size_t p = 0;
  while (p < size) {
    if (text[p] == '\r' || text[p] == '\n') {
      p = NextLineStart(Body, p);
      continue;
    }
    if (text[p] == '>' && p + 1 < size && text[p + 1] == '>') {
      p = NextLineStart(Body, LineEnd(Body, p));
      continue;
    }
    if (blockEnd - out < kMaxCsvColumns) {
      out =
          Store.StartBlocks.emplace_back(std::make_unique_for_overwrite<std::uint16_t[]>(blockSize))
              .get();
      blockEnd = out + blockSize;
    }
    const std::size_t begin = p;
    std::uint16_t* const starts = out;
    *out++ = 0;
    int count = 1;
    bool tooMany = false;
    bool inQuotes = false;
    const auto startValueAt = [&](std::size_t Start) {
      if (count == kMaxCsvColumns) {
        tooMany = true;
      } else {
        *out++ = static_cast<std::uint16_t>(Start - begin);
        ++count;
      }
    };
    std::size_t end = size;
    while (p < size) {
      const std::size_t avail = std::min(size - p, kScanBlock);
      const TBlockMasks masks = ScanBlock(text + p, avail, Separator);
      if (!inQuotes && masks.Quotes == 0) {
        std::uint32_t separators = masks.Separators;
        if (masks.Breaks != 0) {
          separators &= (masks.Breaks & (0u - masks.Breaks)) - 1u;
        }
        for (; separators != 0; separators &= separators - 1) {
          startValueAt(p + static_cast<std::size_t>(std::countr_zero(separators)) + 1);
        }
        if (masks.Breaks != 0) {
          end = p + static_cast<std::size_t>(std::countr_zero(masks.Breaks));
          break;
        }
        p += avail;
        continue;
      }
      const std::size_t stop = p + avail;
      while (p < stop && text[p] != '\r' && text[p] != '\n') {
        if (text[p] == '"') {
          if (inQuotes && p + 1 < size && text[p + 1] == '"') {
            ++p;
          } else {
            inQuotes = !inQuotes;
          }
        } else if (text[p] == Separator && !inQuotes) {
          startValueAt(p + 1);
        }
        ++p;
      }
      if (p < stop) {
        end = p;
        break;
      }
    }
    const std::string_view line(text + begin, end - begin);
    if (line.size() >= kCsvLineTooLong) {
      RaiseLineTooLong(line);
    }
    if (tooMany) {
      RaiseTooManyColumns();
    }
    Records.emplace_back(line, starts, count);
    p = NextLineStart(Body, end);
  }
}
}  // namespace

std::vector<std::string> ParseCsvFieldDef(std::string_view Def, char Separator) {
  if (Def.size() >= kMaxHeaderLength) {
    RaiseTooManyColumns();
  }
  std::vector<std::string> columns;
  if (Trimmed(Def).empty()) {
    return columns;
  }
  const std::vector<std::string_view> names = SplitAt(Def, Separator);
  if (names.size() > kMaxCsvColumns) {
    RaiseTooManyColumns();
  }
  for (std::string_view name : names) {
    std::size_t suffix = name.find(':');
    if (Separator != ';') {
      suffix = std::min(suffix, name.find(';'));
    }
    columns.emplace_back(Trimmed(name.substr(0, suffix)));
  }
  return columns;
}

TCsvLayout DefinitionLayout(const std::vector<std::string>& Columns) {
  TCsvLayout layout;
  layout.HeaderNames = Columns;
  for (std::size_t column = 0; column < Columns.size(); ++column) {
    layout.Positions.push_back(static_cast<int>(column));
  }
  return layout;
}

TCsvContent ReadCsvText(std::string Text, const std::vector<std::string>& Columns,
                        const TCsvFormat& Format, std::string_view FileName) {
  auto store = std::make_unique<TCsvStore>();
  std::string& text = store->Text;
  text = std::move(Text);
  text.resize(std::min(text.size(), text.find('\0')));
  TCsvContent content;
  content.Layout = DefinitionLayout(Columns);
  const char separator = Format.Separator;

  std::string_view body = text;
  if (Format.HasHeaderRow && !body.empty()) {
    const std::size_t headerEnd = LineEnd(body, 0);
    const std::string_view header = body.substr(0, headerEnd);
    body.remove_prefix(NextLineStart(body, headerEnd));
    if (Format.ValidateHeaderRow) {
      std::size_t missing = 0;
      content.Layout = HeaderLayout(header, Columns, separator, FileName, missing);
      if (missing > 0) {
        // Defined columns the header lacked read as empty values at the end of every line.
        std::string extended;
        extended.reserve(body.size() + body.size() / 4);
        ForEachLine(body, [&](std::string_view line) {
          std::string grown(line);
          AppendEmptyValues(grown, static_cast<int>(missing), separator);
          extended.append(grown).push_back('\n');
        });
        text = std::move(extended);
        body = text;
      }
    }
  }

  ReadRecords(body, separator, *store, content.Records);
  content.Store = std::move(store);
  return content;
}

std::string CsvHeaderLine(const TCsvLayout& Layout, char Separator) {
  std::string header;
  for (std::size_t i = 0; i < Layout.HeaderNames.size(); ++i) {
    if (i > 0) {
      header.push_back(Separator);
    }
    header += Layout.HeaderNames[i];
  }
  return header;
}

TCsvPieces::TCsvPieces(const TCsvLayout& Layout, const std::vector<TRecordLine>& Records,
                       const TCsvFormat& Format, const TCsvStore* Store) {
  const std::string_view stored = Store != nullptr ? std::string_view(Store->Text) : "";
  // A record as it lies in the store, with the CR LF the file gives it there, is written from
  // there; the rest is copied. The copy is sized first, so the pieces into it stay valid.
  const auto inStore = [&stored](std::string_view Line) {
    const std::less_equal<const char*> notAfter;
    return notAfter(stored.data(), Line.data()) &&
           notAfter(Line.data() + Line.size() + 2, stored.data() + stored.size()) &&
           Line.data()[Line.size()] == '\r' && Line.data()[Line.size() + 1] == '\n';
  };
  std::size_t copiedSize = 0;
  if (Format.HasHeaderRow) {
    for (const std::string& name : Layout.HeaderNames) {
      copiedSize += name.size() + 1;
    }
    copiedSize += 2;
  }
  for (const TRecordLine& record : Records) {
    copiedSize += inStore(record.Text()) ? 0 : record.Text().size() + 2;
  }
  copied_.reserve(copiedSize);

  bool lastCopied = false;
  const auto add = [this, &lastCopied](std::string_view Piece, bool Copied) {
    // A piece that goes on where the last one ends, in the same buffer, lengthens it.
    if (!pieces_.empty() && lastCopied == Copied &&
        pieces_.back().data() + pieces_.back().size() == Piece.data()) {
      pieces_.back() =
          std::string_view(pieces_.back().data(), pieces_.back().size() + Piece.size());
    } else {
      pieces_.push_back(Piece);
    }
    lastCopied = Copied;
  };
  const auto copy = [this, &add](std::string_view Text) {
    const std::size_t from = copied_.size();
    copied_ += Text;
    copied_ += "\r\n";
    add(std::string_view(copied_).substr(from), true);
  };
  if (Format.HasHeaderRow) {
    copy(CsvHeaderLine(Layout, Format.Separator));
  }
  for (const TRecordLine& record : Records) {
    const std::string_view line = record.Text();
    if (inStore(line)) {
      add(std::string_view(line.data(), line.size() + 2), false);
    } else {
      copy(line);
    }
  }
}

std::string WriteCsvText(const TCsvLayout& Layout, const std::vector<TRecordLine>& Records,
                         const TCsvFormat& Format) {
  const TCsvPieces pieces(Layout, Records, Format, nullptr);
  std::string text;
  for (const std::string_view piece : pieces.Pieces()) {
    text += piece;
  }
  return text;
}

}  // namespace wrenly
