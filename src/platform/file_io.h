#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Whole-file reading and safe whole-file replacement for the table files.
namespace wrenly {

// Maps the whole pages within Data's Size bytes in one call, before they are first written,
// instead of one page fault per page as they are: for the large buffers a table's open fills.
// Changes no byte; where the system cannot, the pages fault in one by one as before.
void PrefaultMemory(void* Data, std::size_t Size);

// Whether anything exists at Path.
bool FileExists(const std::string& Path);

// What tells one state of a file from another without reading it: which file it is, its size
// and when it was last written. Two stamps are equal when all of that is.
struct TFileStamp {
  bool Exists = false;
  bool Regular = false;
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::int64_t Size = 0;
  std::int64_t ModifiedNs = 0;

  bool operator==(const TFileStamp&) const = default;
};

// The stamp of the file Path names (through symbolic links); one that does not exist when
// nothing is there.
TFileStamp FileStampOf(const std::string& Path);

// Whether a file whose stamp has not changed since Stamp was taken may still have been written:
// a write within the file system's timestamp granularity of the last one leaves the stamp as it
// was when the size stays the same. True when the file was written less than two seconds before
// TakenAtNs, the wall-clock time the stamp was taken.
bool StampInDoubt(const TFileStamp& Stamp, std::int64_t TakenAtNs);

// The wall-clock time now, in nanoseconds since the epoch, as file stamps count it.
std::int64_t WallClockNs();

// The whole contents of the file at Path. Raises EFOpenError
// 'Cannot open file "<Path>". <reason>' when it cannot be read, and at once, without waiting
// or reading, when Path is no regular file (a named pipe, device, socket or directory).
// Stamp, when given, receives the stamp of the file that was read, taken before reading it.
std::string ReadWholeFile(const std::string& Path, TFileStamp* Stamp = nullptr);

// Replaces the file at Path by Bytes so that Path never holds a half-written file: the bytes
// go to a new temporary file beside it (".<name>.XXXXXX", created exclusively), which is synced
// and then renamed over Path; the directory is synced after. Missing directories are created.
// A new file is readable and writable by its owner only; an existing one keeps its permissions
// (the temporary file has them from the start), and a symbolic link keeps pointing at the file
// it names. On any failure the temporary file is removed, the old file stays as it was, and
// EFCreateError 'Cannot create file "<Path>". <reason>' is raised. The temporary file is locked
// (flock) from its creation until it has replaced Path, so one left by a program killed before
// the rename can be told from one being written: RemoveStaleTemporaryCopies removes it. It is
// never read as a table. Something other than a regular file at Path (a named pipe, device,
// socket or directory) is not replaced: that error is raised and it stays as it is.
//
// BeforeRename, a seam for tests, is called with the temporary file's path when it is complete
// and synced, just before the rename.
//
// Unsynced skips both syncs, for a run of replacements of one file that ends with SyncFile():
// the rename still never shows a half-written file to a reader, or after the program is
// killed; only a power cut could lose the run.
enum class TDurability { Synced, Unsynced };
void ReplaceFileContents(const std::string& Path, std::string_view Bytes,
                         const std::function<void(const std::string& TempPath)>& BeforeRename = {},
                         TDurability Durability = TDurability::Synced);
// The same for bytes in pieces, written one after the other without joining them first.
void ReplaceFileContents(const std::string& Path, const std::vector<std::string_view>& Pieces,
                         const std::function<void(const std::string& TempPath)>& BeforeRename = {},
                         TDurability Durability = TDurability::Synced);

// Waits until the regular file at Path and its name in its directory are on the disk. Does
// nothing for anything else, and never raises.
void SyncFile(const std::string& Path);

// Removes the temporary files that writes of Path left behind when the program writing them was
// killed: those of this user that no running program holds locked. A copy another program is
// writing stays, as does anything that cannot be removed; nothing here raises.
void RemoveStaleTemporaryCopies(const std::string& Path);

}  // namespace wrenly
