#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "platform/file_errors.h"

namespace wrenly {

namespace {

std::string Reason(int Error) {
  return std::strerror(Error);
}

// Why the thing at a path is no table file, or empty for a regular file. A named pipe, a device
// or a socket could block the program for good, waiting for the other end, or never end.
std::string NotAFileReason(const struct stat& Status) {
  if (S_ISREG(Status.st_mode)) {
    return {};
  }
  return S_ISDIR(Status.st_mode) ? Reason(EISDIR) : "Not a regular file";
}

[[noreturn]] void RaiseOpenError(const std::string& Path, const std::string& Reason) {
  throw EFOpenError("Cannot open file \"" + Path + "\". " + Reason);
}

[[noreturn]] void RaiseCreateError(const std::string& Path, const std::string& Reason) {
  throw EFCreateError("Cannot create file \"" + Path + "\". " + Reason);
}

[[noreturn]] void RaiseCreateError(const std::string& Path, int Error) {
  RaiseCreateError(Path, Reason(Error));
}

// Writes all of Pieces in order, as few calls as the system allows, retrying short writes;
// false with errno set on failure.
bool WriteAll(int Fd, std::vector<std::string_view> Pieces) {
  std::size_t next = 0;
  std::vector<iovec> vectors;
  while (next < Pieces.size()) {
    vectors.clear();
    for (std::size_t i = next; i < Pieces.size() && vectors.size() < IOV_MAX; ++i) {
      vectors.push_back({const_cast<char*>(Pieces[i].data()), Pieces[i].size()});
    }
    const ssize_t written = ::writev(Fd, vectors.data(), static_cast<int>(vectors.size()));
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    // Drops what was written: whole pieces, then the front of a piece written in part.
    auto left = static_cast<std::size_t>(written);
    while (next < Pieces.size() && left >= Pieces[next].size()) {
      left -= Pieces[next].size();
      ++next;
    }
    if (left > 0) {
      Pieces[next].remove_prefix(left);
    }
  }
  return true;
}

// Makes the rename durable. Some file systems cannot sync a directory; the file is in place by
// then, so a failure here is not an error of the write.
void SyncDirectory(const std::filesystem::path& Dir) {
  const int fd = ::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    static_cast<void>(::fsync(fd));
    ::close(fd);
  }
}

// The file a write of Path replaces, beside which its temporary copy is made: Path itself, or
// the file a symbolic link at Path names, so the link stays a link.
std::filesystem::path ReplacedFile(const std::string& Path) {
  namespace fs = std::filesystem;
  fs::path target(Path);
  std::error_code ec;
  if (fs::is_symlink(target, ec)) {
    fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) {
      target = std::move(resolved);
    }
  }
  return target;
}

std::filesystem::path DirectoryOf(const std::filesystem::path& File) {
  const std::filesystem::path dir = File.parent_path();
  return dir.empty() ? std::filesystem::path(".") : dir;
}

// The temporary copy's name without its six random characters: ".<name>.".
std::string TemporaryPrefix(const std::filesystem::path& File) {
  // Appended, not "." + name: GCC 12 at -O3 takes the latter for an overlapping copy.
  std::string prefix = ".";
  return prefix.append(File.filename().string()).append(".");
}

// Whether Name is a temporary copy made with Prefix: mkostemp fills in six letters and digits.
bool IsTemporaryCopy(std::string_view Name, std::string_view Prefix) {
  if (Name.size() != Prefix.size() + 6 || !Name.starts_with(Prefix)) {
    return false;
  }
  Name.remove_prefix(Prefix.size());
  return std::all_of(Name.begin(), Name.end(), [](char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9');
  });
}

// Locks the temporary copy open on Fd for as long as it is written: the lock is how the next open
// of the table tells a copy being written from one left by a killed program, and it goes with
// the process however that ends. Where the file system has no locks the copy is written
// unlocked, and no sweep can lock it either. False when the copy was removed before the lock was
// taken, as a table opening in another program at that very moment may do.
bool LockTemporaryCopy(int Fd) {
  while (::flock(Fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  struct stat status {};
  return ::fstat(Fd, &status) != 0 || status.st_nlink > 0;
}

// Removes the copy called Name in the directory Dir if it is ours and no running program holds
// its lock. It is unlinked while we hold the lock, and only if the name still leads to the file
// we locked.
void RemoveIfStale(int Dir, const char* Name) {
  struct stat named {};
  if (::fstatat(Dir, Name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
      named.st_uid != ::geteuid()) {
    return;
  }
  const int fd = ::openat(Dir, Name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return;
  }
  struct stat locked {};
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &locked) == 0 &&
      ::fstatat(Dir, Name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == locked.st_dev &&
      named.st_ino == locked.st_ino) {
    static_cast<void>(::unlinkat(Dir, Name, 0));
  }
  ::close(fd);
}

}  // namespace

void PrefaultMemory(void* Data, std::size_t Size) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<std::uintptr_t>(Data);
  const std::uintptr_t begin = (first + page - 1) & ~(page - 1);
  const std::uintptr_t end = (first + Size) & ~(page - 1);
  if (end > begin + page) {
    static_cast<void>(::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE));
  }
}

namespace {

TFileStamp StampOf(const struct stat& Status) {
  TFileStamp stamp;
  stamp.Exists = true;
  stamp.Regular = S_ISREG(Status.st_mode);
  stamp.Device = static_cast<std::uint64_t>(Status.st_dev);
  stamp.Inode = static_cast<std::uint64_t>(Status.st_ino);
  stamp.Size = static_cast<std::int64_t>(Status.st_size);
  stamp.ModifiedNs = static_cast<std::int64_t>(Status.st_mtim.tv_sec) * 1000000000 +
                     static_cast<std::int64_t>(Status.st_mtim.tv_nsec);
  return stamp;
}

}  // namespace

TFileStamp FileStampOf(const std::string& Path) {
  struct stat status {};
  if (::stat(Path.c_str(), &status) != 0) {
    return {};
  }
  return StampOf(status);
}

bool StampInDoubt(const TFileStamp& Stamp, std::int64_t TakenAtNs) {
  constexpr std::int64_t kGranularityNs = 2000000000;
  return Stamp.Exists && Stamp.ModifiedNs > TakenAtNs - kGranularityNs;
}

std::int64_t WallClockNs() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool FileExists(const std::string& Path) {
  struct stat status {};
  return ::stat(Path.c_str(), &status) == 0;
}

std::string ReadWholeFile(const std::string& Path, TFileStamp* Stamp) {
  // Only a regular file is opened at all, since opening a device may act on it. Something else
  // may take the file's place in between, so the open never waits for a pipe's other end and
  // what was opened is checked again.
  struct stat status {};
  if (::stat(Path.c_str(), &status) == 0 && !NotAFileReason(status).empty()) {
    RaiseOpenError(Path, NotAFileReason(status));
  }
  const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    RaiseOpenError(Path, Reason(errno));
  }
  std::string error;
  if (::fstat(fd, &status) != 0) {
    error = Reason(errno);
  } else {
    error = NotAFileReason(status);
    if (Stamp != nullptr) {
      *Stamp = StampOf(status);
    }
  }
  std::string bytes;
  if (error.empty()) {
    // Straight into the string, in as few reads as the file allows; the size is only a hint.
    std::size_t size = 0;
    const std::size_t expected =
        status.st_size > 0 ? static_cast<std::size_t>(status.st_size) + 1 : 65536;
    bytes.reserve(expected);
    PrefaultMemory(bytes.data(), bytes.capacity());
    bytes.resize(expected);
    for (;;) {
      if (size == bytes.size()) {
        bytes.resize(bytes.size() * 2);
      }
      const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
      if (got < 0 && errno == EINTR) {
        continue;
      }
      if (got < 0) {
        error = Reason(errno);
      }
      if (got <= 0) {
        break;
      }
      size += static_cast<std::size_t>(got);
    }
    bytes.resize(size);
  }
  ::close(fd);
  if (!error.empty()) {
    RaiseOpenError(Path, error);
  }
  return bytes;
}

void ReplaceFileContents(const std::string& Path, std::string_view Bytes,
                         const std::function<void(const std::string& TempPath)>& BeforeRename,
                         TDurability Durability) {
  ReplaceFileContents(Path, std::vector<std::string_view>{Bytes}, BeforeRename, Durability);
}

void ReplaceFileContents(const std::string& Path, const std::vector<std::string_view>& Pieces,
                         const std::function<void(const std::string& TempPath)>& BeforeRename,
                         TDurability Durability) {
  const bool sync = Durability == TDurability::Synced;
  namespace fs = std::filesystem;
  const fs::path target = ReplacedFile(Path);
  const fs::path dir = DirectoryOf(target);
  std::error_code ec;
  // Only a file is replaced: a pipe, device or socket at the path is left as it is. (The rename
  // never opens what it replaces, so one appearing meanwhile cannot block the write.)
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !NotAFileReason(old).empty()) {
    RaiseCreateError(Path, NotAFileReason(old));
  }
  fs::create_directories(dir, ec);
  if (ec) {
    RaiseCreateError(Path, ec.value());
  }

  const std::string pattern = (dir / (TemporaryPrefix(target) + "XXXXXX")).string();
  std::string temp;
  int fd = -1;
  // A copy swept away before its lock was taken is made again; a few tries are plenty, since
  // the sweep removes only what it finds unlocked.
  for (int tries = 0; fd < 0; ++tries) {
    temp = pattern;
    fd = ::mkostemp(temp.data(), O_CLOEXEC);  // exclusive, mode 0600
    if (fd < 0) {
      RaiseCreateError(Path, errno);
    }
    if (!LockTemporaryCopy(fd)) {
      ::close(fd);
      fd = -1;
      if (tries == 4) {
        RaiseCreateError(Path, ENOENT);
      }
    }
  }
  if (exists) {
    // Keep the old file's permissions and, where allowed, its owner.
    static_cast<void>(::fchmod(fd, old.st_mode & 07777));
    static_cast<void>(::fchown(fd, old.st_uid, old.st_gid));
  }
  // The copy stays open, and so locked, until it has taken the file's place.
  bool ok = WriteAll(fd, Pieces) && (!sync || ::fsync(fd) == 0);
  int error = ok ? 0 : errno;
  if (ok && BeforeRename) {
    try {
      BeforeRename(temp);
    } catch (...) {
      ::unlink(temp.c_str());
      ::close(fd);
      throw;
    }
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
  }
  // Synced, the bytes are on the disk and closing can no longer lose them; unsynced, the caller
  // syncs the run's last copy with SyncFile().
  ::close(fd);
  if (!ok) {
    RaiseCreateError(Path, error);
  }
  if (sync) {
    SyncDirectory(dir);
  }
}

void SyncFile(const std::string& Path) {
  const std::filesystem::path target = ReplacedFile(Path);
  const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    return;
  }
  struct stat status {};
  const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  if (regular) {
    static_cast<void>(::fsync(fd));
  }
  ::close(fd);
  if (regular) {
    SyncDirectory(DirectoryOf(target));
  }
}

void RemoveStaleTemporaryCopies(const std::string& Path) {
  const std::filesystem::path target = ReplacedFile(Path);
  const std::string prefix = TemporaryPrefix(target);
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(DirectoryOf(target).c_str()),
                                                &::closedir);
  if (!dir) {
    return;
  }
  while (const dirent* entry = ::readdir(dir.get())) {
    if (IsTemporaryCopy(entry->d_name, prefix)) {
      RemoveIfStale(::dirfd(dir.get()), entry->d_name);
    }
  }
}

}  // namespace wrenly
