/*
 * Implements the shared helpers: WorkDir builds its directory once, on first call, and has it
 * removed at exit; WriteFile and Fail report to stderr and abort.
 */
#include "fuzz_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace wrenly::fuzz {

namespace fs = std::filesystem;

void Fail(std::string_view Target, const std::string& What) {
  // The precision form prints Target, which need not end in a NUL.
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(Target.size()), Target.data(), What.c_str());
  std::fflush(stderr);
  std::abort();
}

const fs::path& WorkDir() {
  static const fs::path dir = [] {
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "wrenly-fuzz-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so pattern becomes the created path returned below.
    if (::mkdtemp(pattern.data()) == nullptr) {
      Fail("fuzz", "no temporary directory in " + base.string());
    }
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(WorkDir(), ignored);
    });
    return fs::path(pattern);
  }();
  return dir;
}

void WriteFile(const fs::path& Path, std::string_view Bytes) {
  const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // A short write is a failure too.
  if (fd < 0 || ::write(fd, Bytes.data(), Bytes.size()) != static_cast<ssize_t>(Bytes.size())) {
    Fail("fuzz", "cannot write " + Path.string());
  }
  ::close(fd);
}

}  // namespace wrenly::fuzz
