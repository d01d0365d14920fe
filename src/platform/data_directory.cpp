#include "platform/data_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace wrenly {
namespace {

std::string WithoutTrailingSlashes(std::string Dir) {
  while (Dir.size() > 1 && Dir.back() == '/') {
    Dir.pop_back();
  }
  return Dir;
}

// Creates Dir and what is missing above it, each 0700. Gives 0 when Dir is a directory then, else
// the errno value that says why not.
int MakeDirectories(const std::string& Dir) {
  struct stat status {};
  if (::stat(Dir.c_str(), &status) == 0) {
    return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
  }
  const std::size_t slash = Dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    if (const int error = MakeDirectories(Dir.substr(0, slash)); error != 0) {
      return error;
    }
  }
  if (::mkdir(Dir.c_str(), 0700) == 0) {
    return 0;
  }
  // Another program may have made it meanwhile: what counts is that it is a directory now.
  if (errno != EEXIST) {
    return errno;
  }
  return ::stat(Dir.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

std::string UserDataDirectoryFor(const char* DataHome, const char* Home) {
  if (DataHome != nullptr && DataHome[0] == '/') {
    return WithoutTrailingSlashes(DataHome) + "/wrenly/";
  }
  if (Home != nullptr && Home[0] == '/') {
    return WithoutTrailingSlashes(Home) + "/.local/share/wrenly/";
  }
  return {};
}

void EnterDataDirectory(const std::string& Dir) {
  const std::string path = WithoutTrailingSlashes(Dir);
  int error = MakeDirectories(path);
  if (error == 0 && ::chdir(path.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    throw std::runtime_error("Cannot keep your files in \"" + Dir + "\". " + std::strerror(error));
  }
}

void EnterUserDataDirectory() {
  const std::string dir = UserDataDirectoryFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (dir.empty()) {
    throw std::runtime_error(
        "Cannot find your data directory: neither XDG_DATA_HOME nor HOME is a full path");
  }
  EnterDataDirectory(dir);
}

}  // namespace wrenly
