/*
 * Gives its user a scratch directory whose path is fixed at construction, handed out by path() and
 * file(), and emptied one level deep before removal.
 */
#pragma once

// A fresh folder under the system's temporary folder, removed with its files
// by the destructor.

#include <windows.h>

#include <string>

class TempFolder {
public:
    TempFolder() {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        // CreateDirectoryA refuses a name that exists, so n counts up until a new folder is made.
        for (unsigned int n = GetTickCount(); m_path.empty(); ++n) {
            std::string path =
                std::string(base) + "frimble-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n);
            if (CreateDirectoryA(path.c_str(), nullptr)) m_path = path;
        }
    }
    ~TempFolder() {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(file("*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                // Skips "." and "..", which the search also lists.
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA(file(found.cFileName).c_str());
            } while (FindNextFileA(search, &found));
            // An open search can keep the folder in use, so it is closed before the removal.
            FindClose(search);
        }
        RemoveDirectoryA(m_path.c_str());
    }
    // Two copies would both delete the same folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const char* name) const { return m_path + "\\" + name; }

private:
    std::string m_path;
};
