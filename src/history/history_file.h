#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The file of sent messages, "history.csv" beside the tables: one record per Send that reached
// the request, appended by the window and by wrenly-send alike, read back for the history window
// and `wrenly-send --history`, and edited only by Delete and Clear.
//
// The file is CSV, UTF-8, comma separated, each record ending in CR LF, with the header line
// kHistoryHeader. A value is enclosed in double quotes (its double quotes doubled) when it holds
// a comma, a double quote, a CR or LF, or begins or ends with a blank or tab; a message's line
// breaks stay inside its quotes as they are, so a record may span lines.
//
// Locking. Every writer holds flock(LOCK_EX) on the history file itself while it writes: an
// append from before it looks at the file's end until its record is synced, an edit from before
// it reads until its new file has replaced the old. Replacing renames a new file over the path,
// which leaves the lock on the old file guarding nothing: a writer that was waiting for it would
// append to a file no name leads to any more. So each writer, once it holds the lock, checks that
// the path still names the file it locked, and otherwise opens the path again and waits anew. An
// append racing an edit so lands either before the edit reads, and is kept by it, or in the new
// file; it is never lost. A lock file beside the history ("history.csv.lock") would need no such
// check, but it would be one more file in the user's data directory, and one that a user or a
// cleaning tool may delete while it is held, after which two writers lock two different files
// and both go ahead. Readers take no lock: a record is written in one piece and a replacement is
// a rename, so a reader sees at worst a record in the middle of being appended, as a damaged last
// line, which it skips.
namespace wrenly {

inline constexpr std::string_view kHistoryFileName = "history.csv";
inline constexpr std::string_view kHistoryHeader = "TIME,PROVIDER,NUMBER,NAME,MESSAGE,REPLY,RESULT";

// The three results a record may carry; a line with any other is not read as a record.
inline constexpr std::string_view kResultAccepted = "accepted";
inline constexpr std::string_view kResultRefused = "refused";
inline constexpr std::string_view kResultNoReply = "no reply";

struct TSentRecord {
  // Local time with its offset, to the second (LocalTimeIso8601).
  std::string Time;
  std::string Provider;
  // As sent, after normalisation.
  std::string Number;
  // The contact's full name, or empty when the number was typed.
  std::string Name;
  // As typed, line breaks included.
  std::string Message;
  // The gateway's reply; empty when none came.
  std::string Reply;
  // kResultAccepted, kResultRefused or kResultNoReply (SentResult).
  std::string Result;

  bool operator==(const TSentRecord&) const = default;
};

// When in local time with the zone's offset at that moment, to the second:
// "2026-12-13T10:02:07+01:00" ("+00:00" for UTC; an offset with seconds, as some zones had before
// 1900, is cut to the minute). Raises std::out_of_range when the system cannot convert When.
std::string LocalTimeIso8601(std::time_t When);

// What a Send's reply means, by the rule wrenly-send's exit status follows: kResultNoReply when
// Reply is empty; kResultAccepted when Clickatell's reply begins with "ID:" or Kapow's is "OK"
// alone or followed by a blank, CR or LF; kResultRefused otherwise. Provider is compared exactly.
std::string SentResult(std::string_view Provider, std::string_view Reply);

// The record as one CSV record of the file, ending in CR LF. Every byte of every value is kept,
// control characters too, so ReadHistory gives back exactly Record.
std::string HistoryLine(const TSentRecord& Record);

// The records of a history file's bytes, in file order. A leading UTF-8 byte-order mark is
// skipped. A line ends at CR LF, CR or LF outside quotes; blanks and tabs around a value outside
// its quotes are dropped. A record is read when it has exactly seven values and its RESULT is one
// of the three results; anything else is skipped: the header line, empty lines, a record cut
// short by a crash or a full disk (at the end of the file or in its middle), a line of something
// else. When such a line opens a quote that runs on over the lines after it, reading starts again
// at the next line, so a damaged record never takes the records after it with it. Never raises
// for any bytes.
std::vector<TSentRecord> ReadHistory(std::string_view Bytes);

// The records of the history file at Path (ReadHistory); none when there is no file. Raises
// EFOpenError 'Cannot open file "<Path>". <reason>' when it cannot be read, and at once when Path
// is no regular file (a named pipe, device, socket or directory).
std::vector<TSentRecord> LoadHistory(const std::string& Path);

// Adds Record at the end of the history file at Path, without rewriting anything in it: a file
// that does not exist is created, readable and writable by its owner only, and a file that is
// empty is given the header line first. Under the lock (see above) the header and the record go
// out in one write, so a window and a script appending at the same moment each get their whole
// line. A file that does not end in a line break (a record cut short) first gets one, so the new
// record starts a line of its own. Returns when the record is on the disk: the file is synced,
// and its directory too when the header was written, as the file may be new.
// Raises EFCreateError 'Cannot write file "<Path>". <reason>' on any failure, and at once,
// without waiting, when Path is no regular file; the directory must exist. Raises
// std::invalid_argument when Record's Result is none of the three, as it could not be read back.
void AppendSentRecord(const std::string& Path, const TSentRecord& Record);

// Replaces the history file at Path by the header and Records, through the safe replacement of
// platform/file_io.h (a file never half written; an existing file keeps its permissions, a new
// one is its owner's only), holding the lock meanwhile, so no append is in the middle of writing
// to the file being replaced. A record appended since the caller read the file is lost by this;
// EditHistory reads and replaces under one lock. Temporary copies left by a program killed while
// replacing the file are removed first. Raises EFCreateError: 'Cannot write file "<Path>".
// <reason>' when the file cannot be opened to be locked (also when Path is no regular file),
// 'Cannot create file "<Path>". <reason>' when it cannot be replaced.
void RewriteHistory(const std::string& Path, const std::vector<TSentRecord>& Records);

// Delete and Clear: under one lock, reads the history file at Path, hands its records to Edit and
// replaces the file by the header and what Edit left (as RewriteHistory). A record another
// program appends meanwhile waits for the lock and lands in the new file. Damaged lines, which
// are not records, are not written back. When there is no file, Edit is not called and nothing
// is created. Edit runs while other programs' appends wait, so it must not wait for the user; and
// it must not append to the history itself, which would wait for this very lock for good.
// Raises what RewriteHistory raises, and what Edit raises, the file then unchanged.
void EditHistory(const std::string& Path,
                 const std::function<void(std::vector<TSentRecord>& Records)>& Edit);

// Removes from Records one record equal to each of Gone; a record of Gone that is not there is
// ignored, and the others keep their order. For Delete inside EditHistory: the file may have
// changed since the window read it, so its records are found by what they hold rather than where
// they were.
void RemoveRecords(std::vector<TSentRecord>& Records, const std::vector<TSentRecord>& Gone);

// Whether Search occurs in Record's name, number or message, ignoring letter case and Unicode
// normal form (as SameText compares names: "ŁUKASZ" finds "Łukasz"). An empty Search matches
// every record.
bool HistoryMatches(const TSentRecord& Record, std::string_view Search);

// The last Last records (all when there are fewer), oldest first, one line each ending in LF:
// time, provider, number with the name in brackets when there is one, result, reply (left out
// when empty) and message, two blanks apart:
//   2026-12-13T10:02:07+01:00  CLICKATELL  447700900123 (Ann Lee)  accepted  ID: 5b1c  Hello Ann
// A line break (CR LF, CR or LF) shows as "↵", so that each record keeps to one line and it still
// shows where the lines of the message break, which a blank would hide (each costs two characters
// of the SMS). Tabs show as a blank; other control characters, and bytes that are not UTF-8, as
// "�", so that nothing a gateway replied can move the terminal's cursor or change its state. A
// message longer than 60 characters is cut to 59 and "…", a reply longer than 40 to 39 and "…",
// counting characters, not bytes.
std::string HistoryListing(const std::vector<TSentRecord>& Records, std::size_t Last);

}  // namespace wrenly
