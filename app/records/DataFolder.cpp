// DataFolder's logic that is the same on every platform, over the system calls of DataFolderSystem.h.

#include "app/records/DataFolder.h"

#include "app/records/DataFolderSystem.h"

namespace {

constexpr int MaxAsideNames = 100;

} // namespace

bool DataFolder::move_aside(const char* name, std::string& why) const {
    const std::string from = file(name);
    std::string to = from + ".bad";
    for (int n = 2; data_folder_system::exists(to); n++) {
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
