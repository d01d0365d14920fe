/*
 * Gives each test a private directory made by mkdtemp under the system temporary directory, with
 * whole-file binary read and write helpers, and deletes the whole tree when the object goes.
 * ScopedCurrentDir switches the process's working directory and switches back on destruction.
 */
#include "temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace wrenly::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wrenly-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place and creates the directory, so pattern holds the
  // real path once it succeeds.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary directory");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Owner permissions are added to the top directory first, so a test that made it read-only
  // cannot stop remove_all; errors are swallowed because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(std::string_view Name, std::string_view Bytes) const {
  // trunc replaces any earlier content, and binary mode keeps CR LF as written.
  std::ofstream out(path_ / Name, std::ios::binary | std::ios::trunc);
  out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  if (!out) {
    throw std::runtime_error("cannot write " + (path_ / Name).string());
  }
}

std::string TempDir::Read(std::string_view Name) const {
  std::ifstream in(path_ / Name, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + (path_ / Name).string());
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempDir::Exists(std::string_view Name) const {
  return std::filesystem::exists(path_ / Name);
}

std::vector<std::string> Entries(const std::filesystem::path& Dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Dir)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator yields entries in no fixed order, so sorting makes the result comparable
  // across runs.
  std::sort(names.begin(), names.end());
  return names;
}

ScopedCurrentDir::ScopedCurrentDir(const std::filesystem::path& Dir)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(Dir);
}

ScopedCurrentDir::~ScopedCurrentDir() {
  std::error_code ignored;
  // The error_code overload means a vanished previous directory does not throw from the
  // destructor.
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace wrenly::testing
