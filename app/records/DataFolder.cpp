// DataFolder's logic that is the same on every platform, over the system calls of DataFolderSystem.h.

#include "app/records/DataFolder.h"

#include "app/records/DataFolderSystem.h"

namespace {

// Makes the records' folder and moves a damaged file aside, using calls that each platform
// defines. Both methods return false with the reason in why.
constexpr int MaxAsideNames = 100;

} // namespace

bool DataFolder::make(std::string& why) const {
    if (m_path.empty()) {
        why = std::string("no folder for the user's data (") + data_folder_system::NoUserFolder + ")";
        return false;
    }
    // Each part that ends at a separator or at the path's end is made in turn, parents first: on
    // POSIX /home/a/data gives /home, /home/a, then the whole path.
    for (size_t at = data_folder_system::RootLength; at <= m_path.size(); at++) {
        if (at < m_path.size() && !data_folder_system::is_separator(m_path[at])) continue;
        const std::string part = m_path.substr(0, at);
        if (data_folder_system::make_folder(part)) continue;
        why = data_folder_system::system_text("cannot make the folder " + part);
        return false;
    }
    return data_folder_system::usable_folder(m_path, why);
}

bool DataFolder::move_aside(const char* name, std::string& why) const {
    const std::string from = file(name);
    std::string to = from + ".bad";
    for (int n = 2; data_folder_system::exists(to); n++) {
        // Gives up once name.bad and name.bad.2 to name.bad.100 are all taken.
        if (n > MaxAsideNames) {
            why = "too many damaged copies beside " + from;
            return false;
        }
        to = from + ".bad." + std::to_string(n);
    }
    if (!data_folder_system::move_aside_to(from, to)) {
        why = data_folder_system::system_text("cannot move " + from + " aside");
        return false;
    }
    return true;
}
