#pragma once

// The few system calls behind DataFolder's shared logic, one definition per
// platform (DataFolderPosix.cpp, DataFolderWin32.cpp); used by no one else.

#include <string>

namespace data_folder_system {

// Whether anything, a file, a folder or a link, stands at the path.
bool exists(const std::string& path);
// Renames a file to a name not yet taken; false with the system's error left
// for system_text.
bool move_aside_to(const std::string& from, const std::string& to);
// The context and the system's text for its last error.
std::string system_text(const std::string& context);

} // namespace data_folder_system
