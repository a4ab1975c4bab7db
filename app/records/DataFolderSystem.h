#pragma once

// The few system calls behind DataFolder's shared logic, one definition per
// platform (DataFolderPosix.cpp, DataFolderWin32.cpp); used by no one else.

#include <cstddef>
#include <string>

namespace data_folder_system {

// Whether anything, a file, a folder or a link, stands at the path.
bool exists(const std::string& path);
// Renames a file to a name not yet taken; false with the system's error left
// for system_text.
bool move_aside_to(const std::string& from, const std::string& to);
// The context and the system's text for its last error.
std::string system_text(const std::string& context);

// Why there is no user folder, when the environment names none.
extern const char* const NoUserFolder;
// Where a path's first folder that can be made ends (past the root or drive).
extern const size_t RootLength;
bool is_separator(char c);
// Makes one folder; true also when it is there already.
bool make_folder(const std::string& path);
// Whether the path is a folder the game can write in; false with why.
bool usable_folder(const std::string& path, std::string& why);

} // namespace data_folder_system
