#pragma once

#include <string>

// Where the program keeps its three tables when the desktop's menu starts it. From a shell they
// stay in the current directory; a menu's current directory is the home directory's top, where
// they would lie among the user's own files, so the menu entry asks for the user's data directory
// instead, and the program makes that its current directory before anything opens a table.
namespace wrenly {

// "wrenly/" in the user's data directory: $XDG_DATA_HOME, or ~/.local/share when that is unset,
// empty or relative (the XDG rules ignore a relative one). Empty when neither it nor HOME is a
// full path.
std::string UserDataDirectoryFor(const char* DataHome, const char* Home);

// Makes Dir the current directory, creating it first where it is missing, with each missing
// directory above it, for the user alone (0700: "gateways.csv" holds passwords); an existing
// directory keeps its permissions. Raises std::runtime_error
// 'Cannot keep your files in "<Dir>". <reason>' when it cannot, the current directory unchanged.
void EnterDataDirectory(const std::string& Dir);

// EnterDataDirectory(UserDataDirectoryFor(XDG_DATA_HOME, HOME)), which raises its error too when
// neither variable gives a directory:
// "Cannot find your data directory: neither XDG_DATA_HOME nor HOME is a full path".
void EnterUserDataDirectory();

}  // namespace wrenly
