#pragma once

// The folder the records live in and the few file operations they need:
// whole-file reads with a size limit, replacement through a new file that is
// synced and renamed over the old one, moving a damaged file aside, and a
// lock that keeps two games from merging at the same time. One source file
// per platform; paths are UTF-8.

#include <cstddef>
#include <string>
#include <vector>

enum class FileState { Missing, Read, TooLarge, Folder, Unreadable };

class DataFolder {
public:
    // The frimble folder of the user's data: $XDG_DATA_HOME/frimble, or
    // ~/.local/share/frimble, on Linux; %APPDATA%\frimble on Windows. Empty
    // when the environment names none.
    static std::string user_folder();

    explicit DataFolder(std::string path) : m_path(std::move(path)) {}

    const std::string& path() const { return m_path; }
    std::string file(const char* name) const;

    // The whole file into out when it holds at most limit bytes.
    FileState read(const char* name, std::vector<char>& out, size_t limit) const;
    // Makes the folder and its parents where missing.
    bool make(std::string& why) const;
    // The file's new contents: written to a new file, synced, renamed over
    // the old one, and the folder synced where the system allows.
    bool replace(const char* name, const void* data, size_t size, std::string& why) const;
    // Renames the file to name.bad (name.bad.2 and on when that is taken):
    // a damaged file is kept, never overwritten.
    bool move_aside(const char* name, std::string& why) const;

    // Held while a file is read, merged and written again; waits for another
    // game's hold to end (a few seconds at most, then goes on without).
    class Lock {
    public:
        explicit Lock(const DataFolder& folder);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        long long m_handle;
    };

private:
    std::string m_path;
};

// The local date and time now as YYYY-MM-DDTHH:MM:SS (20 bytes with the end).
void local_date_time(char out[20]);
