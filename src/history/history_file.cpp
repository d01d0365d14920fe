#include "history/history_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "platform/file_errors.h"
#include "platform/file_io.h"
#include "platform/unicode_text.h"

namespace wrenly {

namespace {

// The provider keys as the tables hold them (kClickatell and kKapow of the providers' folder),
// spelled out so that the history needs nothing above the platform layer and both the window and
// wrenly-send can take their rule of a reply from here.
constexpr std::string_view kClickatellKey = "CLICKATELL";
constexpr std::string_view kKapowKey = "KAPOW";

constexpr std::size_t kValueCount = 7;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char C) {
  return C == ' ' || C == '\t';
}

bool IsKnownResult(std::string_view Result) {
  return Result == kResultAccepted || Result == kResultRefused || Result == kResultNoReply;
}

std::array<const std::string*, kValueCount> ValuesOf(const TSentRecord& Record) {
  return {&Record.Time,    &Record.Provider, &Record.Number, &Record.Name,
          &Record.Message, &Record.Reply,    &Record.Result};
}

std::array<std::string*, kValueCount> ValuesOf(TSentRecord& Record) {
  return {&Record.Time,    &Record.Provider, &Record.Number, &Record.Name,
          &Record.Message, &Record.Reply,    &Record.Result};
}

// A value goes in quotes when the reader would otherwise split it, end the record in it, take
// its quotes for quoting or drop its blanks.
bool NeedsQuotes(std::string_view Value) {
  if (Value.empty()) {
    return false;
  }
  if (IsBlank(Value.front()) || IsBlank(Value.back())) {
    return true;
  }
  return Value.find_first_of(",\"\r\n") != std::string_view::npos;
}

void AppendValue(std::string& Out, std::string_view Value) {
  if (!NeedsQuotes(Value)) {
    Out += Value;
    return;
  }
  Out.push_back('"');
  for (;;) {
    const std::size_t quote = Value.find('"');
    Out += Value.substr(0, quote);
    if (quote == std::string_view::npos) {
      break;
    }
    Out += "\"\"";
    Value.remove_prefix(quote + 1);
  }
  Out.push_back('"');
}

// One record read from Text at a line's start: its values (only the first kValueCount are kept),
// how many there were, and where the next line starts. Complete is false when the text ended
// inside quotes.
struct TParsedRecord {
  TSentRecord Record;
  std::size_t Count = 0;
  std::size_t Next = 0;
  bool Complete = false;
};

// Where the line after the one that starts at Start begins: past its CR LF, CR or LF, quotes or
// not.
std::size_t NextLine(std::string_view Text, std::size_t Start) {
  const std::size_t end = Text.find_first_of("\r\n", Start);
  if (end == std::string_view::npos) {
    return Text.size();
  }
  return Text.compare(end, 2, kLineEnd) == 0 ? end + 2 : end + 1;
}

// Reads the record that starts at Start into Parsed, reusing its strings: a double quote switches
// between outside and inside quotes, two inside quotes stand for one, a comma outside quotes
// starts the next value, and CR or LF outside quotes ends the record.
void ParseRecord(std::string_view Text, std::size_t Start, TParsedRecord& Parsed) {
  const std::array<std::string*, kValueCount> values = ValuesOf(Parsed.Record);
  for (std::string* value : values) {
    value->clear();
  }
  std::string discarded;
  std::size_t count = 1;
  std::string* value = values[0];
  // The length of the value up to the end of its last quoted part: blanks after it are outside
  // the quotes and go, those inside stay.
  std::size_t kept = 0;
  const auto dropBlanksAfter = [&] {
    while (value->size() > kept && IsBlank(value->back())) {
      value->pop_back();
    }
  };
  bool inQuotes = false;
  bool atValueStart = true;
  std::size_t p = Start;
  const std::size_t size = Text.size();
  while (p < size) {
    if (inQuotes) {
      const std::size_t quote = Text.find('"', p);
      if (quote == std::string_view::npos) {
        // Cut short: the record is not read, so its value need not be either.
        p = size;
        break;
      }
      value->append(Text.substr(p, quote - p));
      if (quote + 1 < size && Text[quote + 1] == '"') {
        value->push_back('"');
        p = quote + 2;
      } else {
        inQuotes = false;
        kept = value->size();
        p = quote + 1;
      }
      continue;
    }
    const char c = Text[p];
    if (atValueStart && IsBlank(c)) {
      ++p;
      continue;
    }
    atValueStart = false;
    if (c == '"') {
      inQuotes = true;
      ++p;
    } else if (c == ',' || c == '\r' || c == '\n') {
      dropBlanksAfter();
      if (c != ',') {
        break;
      }
      ++count;
      value = count <= kValueCount ? values[count - 1] : &discarded;
      value->clear();
      kept = 0;
      atValueStart = true;
      ++p;
    } else {
      // The run of plain characters up to the next one that means something, in one append.
      std::size_t end = p + 1;
      while (end < size && Text[end] != '"' && Text[end] != ',' && Text[end] != '\r' &&
             Text[end] != '\n') {
        ++end;
      }
      value->append(Text.substr(p, end - p));
      p = end;
    }
  }
  if (!inQuotes) {
    dropBlanksAfter();
  }
  Parsed.Count = count;
  Parsed.Complete = !inQuotes;
  Parsed.Next = p < size ? NextLine(Text, p) : size;
}

std::string Reason(int Error) {
  return std::strerror(Error);
}

[[noreturn]] void RaiseWriteError(const std::string& Path, const std::string& Reason) {
  throw EFCreateError("Cannot write file \"" + Path + "\". " + Reason);
}

// Why the thing at a path is no history file, or empty for a regular file. A named pipe or a
// device would block the program, waiting for another end that never comes.
std::string NotAFileReason(const struct stat& Status) {
  if (S_ISREG(Status.st_mode)) {
    return {};
  }
  return S_ISDIR(Status.st_mode) ? Reason(EISDIR) : "Not a regular file";
}

// The history file open and locked by this process; closing it releases the lock.
class TLockedFile {
 public:
  TLockedFile() = default;
  TLockedFile(const TLockedFile&) = delete;
  TLockedFile& operator=(const TLockedFile&) = delete;
  ~TLockedFile() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }

  int Fd() const { return fd_; }

  // Opens Path with Flags and takes its lock, waiting for other writers, until the file locked is
  // the one Path names (see the header). False when Path does not exist and Flags do not create
  // it. Raises EFCreateError 'Cannot write file' for anything else that goes wrong.
  bool Lock(const std::string& Path, int Flags) {
    for (;;) {
      // Anything but a regular file is refused before it is opened, since opening a device may
      // act on it; the check after the open covers what took its place meanwhile.
      struct stat status {};
      if (::stat(Path.c_str(), &status) == 0 && !NotAFileReason(status).empty()) {
        RaiseWriteError(Path, NotAFileReason(status));
      }
      const int fd = ::open(Path.c_str(), Flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
      if (fd < 0) {
        if (errno == ENOENT && (Flags & O_CREAT) == 0) {
          return false;
        }
        RaiseWriteError(Path, Reason(errno));
      }
      Close();
      fd_ = fd;
      if (::fstat(fd_, &status) != 0) {
        RaiseWriteError(Path, Reason(errno));
      }
      if (!NotAFileReason(status).empty()) {
        RaiseWriteError(Path, NotAFileReason(status));
      }
      // Not blocking was for the open only.
      static_cast<void>(::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK));
      int locked = 0;
      while ((locked = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
      }
      if (locked != 0) {
        // A file system without locks: the single write of an append still keeps records whole.
        return true;
      }
      struct stat named {};
      if (::stat(Path.c_str(), &named) == 0 && named.st_dev == status.st_dev &&
          named.st_ino == status.st_ino) {
        return true;
      }
      // Replaced or removed while we waited: what we hold is no longer the history, so the path
      // is opened again (or found missing).
    }
  }

 private:
  void Close() {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }

  int fd_ = -1;
};

// Writes all of Bytes, retrying short writes; false with errno set on failure.
bool WriteAll(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t written = ::write(Fd, Bytes.data(), Bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    Bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The whole file open on Fd, read from its start; false with errno set on failure.
bool ReadAll(int Fd, std::string& Bytes) {
  Bytes.clear();
  std::size_t size = 0;
  struct stat status {};
  Bytes.resize(::fstat(Fd, &status) == 0 && status.st_size > 0
                   ? static_cast<std::size_t>(status.st_size) + 1
                   : 65536);
  for (;;) {
    if (size == Bytes.size()) {
      Bytes.resize(Bytes.size() * 2);
    }
    const ssize_t got =
        ::pread(Fd, Bytes.data() + size, Bytes.size() - size, static_cast<off_t>(size));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return false;
    }
    if (got == 0) {
      break;
    }
    size += static_cast<std::size_t>(got);
  }
  Bytes.resize(size);
  return true;
}

// A new file's name is on the disk only once its directory is synced. Some file systems cannot
// sync a directory; the record is written by then, so that is no error of the append.
void SyncDirectoryOf(const std::string& Path) {
  std::filesystem::path dir = std::filesystem::path(Path).parent_path();
  if (dir.empty()) {
    dir = ".";
  }
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    static_cast<void>(::fsync(fd));
    ::close(fd);
  }
}

std::string HistoryText(const std::vector<TSentRecord>& Records) {
  std::string text;
  text.reserve(kHistoryHeader.size() + 2 + Records.size() * 128);
  text += kHistoryHeader;
  text += kLineEnd;
  for (const TSentRecord& record : Records) {
    text += HistoryLine(record);
  }
  return text;
}

// Replaces the file while the caller holds its lock.
void ReplaceHistory(const std::string& Path, const std::vector<TSentRecord>& Records) {
  RemoveStaleTemporaryCopies(Path);
  ReplaceFileContents(Path, HistoryText(Records));
}

// Appends to Out the code point of UTF-8 Text at I, or "�" for a byte that begins none, and
// returns the length taken from Text. Control characters other than line breaks and tabs, C1
// ones included, become "�" too.
std::size_t AppendPrintable(std::string& Out, std::string_view Text, std::size_t I) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  const auto lead = static_cast<unsigned char>(Text[I]);
  if (lead < 0x80) {
    if (lead < 0x20 || lead == 0x7F) {
      Out += lead == '\t' ? std::string_view(" ") : kReplacement;
    } else {
      Out.push_back(static_cast<char>(lead));
    }
    return 1;
  }
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  const std::string_view sequence = Text.substr(I, length);
  const bool c1 =
      lead == 0xC2 && sequence.size() == 2 && static_cast<unsigned char>(sequence[1]) < 0xA0;
  if (c1) {
    Out += kReplacement;
    return 2;
  }
  if (length == 0 || sequence.size() < length || !IsValidUtf8(sequence)) {
    Out += kReplacement;
    return 1;
  }
  Out += sequence;
  return length;
}

// Text on one line, each line break as "↵", and cut to at most Width characters, the last of
// them "…", when it is longer.
std::string OneLine(std::string_view Text, std::size_t Width) {
  std::string line;
  line.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size();) {
    if (Text[i] == '\r' || Text[i] == '\n') {
      line += "\xE2\x86\xB5";
      i += Text.compare(i, 2, kLineEnd) == 0 ? 2 : 1;
    } else {
      i += AppendPrintable(line, Text, i);
    }
  }
  if (CharacterCount(line) > Width) {
    line.resize(FirstCharacters(line, Width - 1).size());
    line += "\xE2\x80\xA6";
  }
  return line;
}

// Whether Needle occurs in Text ignoring letter case, for ASCII text, with no copy of either.
bool ContainsAsciiNoCase(std::string_view Text, std::string_view Needle) {
  const auto lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C; };
  return std::search(Text.begin(), Text.end(), Needle.begin(), Needle.end(),
                     [&](char A, char B) { return lower(A) == lower(B); }) != Text.end();
}

}  // namespace

std::string LocalTimeIso8601(std::time_t When) {
  // localtime_r, unlike localtime, need not read the zone's settings itself.
  ::tzset();
  struct tm local {};
  if (::localtime_r(&When, &local) == nullptr) {
    throw std::out_of_range("The time " + std::to_string(When) + " cannot be shown");
  }
  const long offsetMinutes = local.tm_gmtoff / 60;
  const long offset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, local.tm_gmtoff < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

std::string SentResult(std::string_view Provider, std::string_view Reply) {
  if (Reply.empty()) {
    return std::string(kResultNoReply);
  }
  bool accepted = false;
  if (Provider == kClickatellKey) {
    accepted = Reply.starts_with("ID:");
  } else if (Provider == kKapowKey && Reply.starts_with("OK")) {
    accepted = Reply.size() == 2 || Reply[2] == ' ' || Reply[2] == '\r' || Reply[2] == '\n';
  }
  return std::string(accepted ? kResultAccepted : kResultRefused);
}

std::string HistoryLine(const TSentRecord& Record) {
  std::string line;
  std::size_t size = kLineEnd.size() + 2 * kValueCount;
  for (const std::string* value : ValuesOf(Record)) {
    size += value->size();
  }
  line.reserve(size);
  const std::array<const std::string*, kValueCount> values = ValuesOf(Record);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) {
      line.push_back(',');
    }
    AppendValue(line, *values[i]);
  }
  line += kLineEnd;
  return line;
}

std::vector<TSentRecord> ReadHistory(std::string_view Bytes) {
  if (Bytes.starts_with(kByteOrderMark)) {
    Bytes.remove_prefix(kByteOrderMark.size());
  }
  std::vector<TSentRecord> records;
  // One record per line is the common case, and no line is shorter than 24 bytes.
  records.reserve(Bytes.size() / 96);
  TParsedRecord parsed;
  std::size_t start = 0;
  while (start < Bytes.size()) {
    ParseRecord(Bytes, start, parsed);
    if (parsed.Complete && parsed.Count == kValueCount && IsKnownResult(parsed.Record.Result)) {
      records.push_back(std::move(parsed.Record));
      start = parsed.Next;
    } else {
      // Not a record, or a damaged one whose quotes may have run on over good records: those
      // start on the lines after this one.
      start = NextLine(Bytes, start);
    }
  }
  return records;
}

std::vector<TSentRecord> LoadHistory(const std::string& Path) {
  struct stat status {};
  if (::stat(Path.c_str(), &status) != 0 && errno == ENOENT) {
    return {};
  }
  return ReadHistory(ReadWholeFile(Path));
}

void AppendSentRecord(const std::string& Path, const TSentRecord& Record) {
  if (!IsKnownResult(Record.Result)) {
    throw std::invalid_argument(
        "A sent message's result must be \"accepted\", \"refused\" or "
        "\"no reply\", not \"" +
        Record.Result + "\"");
  }
  const std::string line = HistoryLine(Record);
  TLockedFile file;
  file.Lock(Path, O_RDWR | O_APPEND | O_CREAT);
  struct stat status {};
  if (::fstat(file.Fd(), &status) != 0) {
    RaiseWriteError(Path, Reason(errno));
  }
  std::string bytes;
  const bool empty = status.st_size == 0;
  if (empty) {
    bytes.append(kHistoryHeader).append(kLineEnd);
  } else {
    char last = '\n';
    if (::pread(file.Fd(), &last, 1, status.st_size - 1) != 1) {
      RaiseWriteError(Path, Reason(errno));
    }
    // A CR alone ends the line already, as the reader sees it; the LF makes it CR LF.
    if (last == '\r') {
      bytes.push_back('\n');
    } else if (last != '\n') {
      bytes.append(kLineEnd);
    }
  }
  bytes += line;
  if (!WriteAll(file.Fd(), bytes) || ::fsync(file.Fd()) != 0) {
    RaiseWriteError(Path, Reason(errno));
  }
  if (empty) {
    SyncDirectoryOf(Path);
  }
}

void RewriteHistory(const std::string& Path, const std::vector<TSentRecord>& Records) {
  TLockedFile file;
  file.Lock(Path, O_RDWR | O_CREAT);
  ReplaceHistory(Path, Records);
}

void EditHistory(const std::string& Path,
                 const std::function<void(std::vector<TSentRecord>& Records)>& Edit) {
  TLockedFile file;
  if (!file.Lock(Path, O_RDWR)) {
    return;
  }
  std::string bytes;
  if (!ReadAll(file.Fd(), bytes)) {
    RaiseWriteError(Path, Reason(errno));
  }
  std::vector<TSentRecord> records = ReadHistory(bytes);
  bytes = std::string();
  Edit(records);
  ReplaceHistory(Path, records);
}

void RemoveRecords(std::vector<TSentRecord>& Records, const std::vector<TSentRecord>& Gone) {
  std::vector<bool> removed(Records.size(), false);
  // The search for each starts after the last one found: a selection usually comes in the file's
  // order, and deleting all of 10 000 records then takes one pass, not 50 million comparisons.
  std::size_t from = 0;
  for (const TSentRecord& gone : Gone) {
    for (std::size_t step = 0; step < Records.size(); ++step) {
      const std::size_t i = (from + step) % Records.size();
      if (!removed[i] && Records[i] == gone) {
        removed[i] = true;
        from = i + 1;
        break;
      }
    }
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < Records.size(); ++i) {
    if (!removed[i]) {
      if (kept != i) {
        Records[kept] = std::move(Records[i]);
      }
      ++kept;
    }
  }
  Records.resize(kept);
}

bool HistoryMatches(const TSentRecord& Record, std::string_view Search) {
  if (Search.empty()) {
    return true;
  }
  const bool ascii = IsAscii(Search);
  std::optional<std::string> key;
  const auto contains = [&](std::string_view Text) {
    // Folding may turn text that is not ASCII into ASCII ("K", the Kelvin sign, into "k"), so
    // only text that is ASCII itself is searched by ASCII's rule, without a copy.
    if (ascii && IsAscii(Text)) {
      return ContainsAsciiNoCase(Text, Search);
    }
    if (!key) {
      key = ComparisonKey(Search, true);
    }
    return ComparisonKey(Text, true).find(*key) != std::string::npos;
  };
  return contains(Record.Name) || contains(Record.Number) || contains(Record.Message);
}

std::string HistoryListing(const std::vector<TSentRecord>& Records, std::size_t Last) {
  constexpr std::size_t kMessageWidth = 60;
  constexpr std::size_t kReplyWidth = 40;
  constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);
  const std::size_t first = Records.size() - std::min(Last, Records.size());
  std::string listing;
  for (std::size_t i = first; i < Records.size(); ++i) {
    const TSentRecord& record = Records[i];
    listing += OneLine(record.Time, kNoLimit);
    listing += "  ";
    listing += OneLine(record.Provider, kNoLimit);
    listing += "  ";
    listing += OneLine(record.Number, kNoLimit);
    if (!record.Name.empty()) {
      listing += " (" + OneLine(record.Name, kNoLimit) + ")";
    }
    listing += "  ";
    listing += OneLine(record.Result, kNoLimit);
    if (!record.Reply.empty()) {
      listing += "  ";
      listing += OneLine(record.Reply, kReplyWidth);
    }
    listing += "  ";
    listing += OneLine(record.Message, kMessageWidth);
    listing += '\n';
  }
  return listing;
}

}  // namespace wrenly
