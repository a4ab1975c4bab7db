// The records' folder on Windows: %APPDATA%, FlushFileBuffers and MoveFileExW, a lock file.

#include "app/records/DataFolder.h"

#include "app/records/DataFolderSystem.h"

#include <windows.h>

#include <cstdio>

namespace {

// Reads, replaces and locks the records with Win32 calls, and supplies the calls that the shared
// folder logic runs on. Paths are UTF-8 everywhere else and are turned to UTF-16 just for the
// system. A replacement is written to a new file, flushed and closed, then moved over the target
// by move_file, which waits out another game's short hold on it. Opening for reading waits in the
// same way. The lock is an open handle to a file that nobody else can open meanwhile.
constexpr int LockTries = 1000;
constexpr DWORD LockWaitMs = 5; // 5 s in all
constexpr const wchar_t* LockName = L"\\best-times.lock";
constexpr int MoveTries = 400;
constexpr DWORD MoveWaitMs = 5; // 2 s in all

std::wstring wide(const std::string& text) {
    // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered here.
    if (text.empty()) return std::wstring();
    // The first call only measures, the second fills. The length is passed in, so n counts no
    // terminator.
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

std::string narrow(const wchar_t* text) {
    // With -1 as the length, n includes the terminator: three ASCII letters give 4, and the string
    // gets 3 characters.
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // 1 is an empty text and 0 a failed conversion.
    if (n <= 1) return std::string();
    std::string out(static_cast<size_t>(n - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    return out;
}

// A file that another game is reading at that moment cannot be replaced or
// moved: such a move is tried again for a while.
bool move_file(const std::string& from, const std::string& to, DWORD flags) {
    for (int tries = 0;; tries++) {
        if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), flags)) return true;
        const DWORD code = GetLastError();
        // Only the two codes that a file in use gives are worth another try; any other error, or
        // 400 waits of 5 ms, ends it.
        if (tries >= MoveTries || (code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION)) return false;
        Sleep(MoveWaitMs);
    }
}

} // namespace

namespace data_folder_system {

bool exists(const std::string& path) { return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool move_aside_to(const std::string& from, const std::string& to) {
    // Without the replace flag the move fails if the name was taken after exists looked, so an
    // earlier damaged copy is not overwritten.
    return move_file(from, to, MOVEFILE_WRITE_THROUGH);
}

std::string system_text(const std::string& context) {
    // Read first, because the calls below may set a new error code.
    DWORD code = GetLastError();
    char text[512] = {};
    // Inserts are ignored because some system messages hold placeholders and no arguments are
    // given for them.
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
    std::string out = context + ": " + text;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
    return out;
}

const char* const NoUserFolder = "APPDATA is not set";
const size_t RootLength = 3; // the drive and its separator, as in C:\frimble

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool make_folder(const std::string& path) {
    // The same code comes back when a plain file has the name; usable_folder finds that out
    // afterwards.
    return CreateDirectoryW(wide(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool usable_folder(const std::string& path, std::string& why) {
    DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        why = path + " is not a folder";
        return false;
    }
    return true;
}

} // namespace data_folder_system

using data_folder_system::system_text;

std::string DataFolder::user_folder() {
    // The wide form keeps characters of a user name that the ANSI code page lacks.
    const wchar_t* data = _wgetenv(L"APPDATA");
    if (!data || data[0] == L'\0') return std::string();
    return narrow(data) + "\\frimble";
}

std::string DataFolder::file(const char* name) const { return m_path + "\\" + name; }

FileState DataFolder::read(const char* name, std::vector<char>& out, size_t limit) const {
    out.clear();
    const std::wstring path = wide(file(name));
    // Asked before the open because opening a folder this way reports access denied, which the
    // loop below would take for a file in use and retry.
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? FileState::Missing
                                                                            : FileState::Unreadable;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileState::Folder;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int tries = 0; h == INVALID_HANDLE_VALUE; tries++) {
        // Sharing all three kinds of access keeps this handle from refusing other games' opens
        // while it reads.
        h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) break;
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) return FileState::Missing; // renamed away meanwhile
        if (tries >= MoveTries || (code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION))
            return FileState::Unreadable;
        Sleep(MoveWaitMs); // being replaced by another game
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h, &size)) {
        CloseHandle(h);
        return FileState::Unreadable;
    }
    // Checked before the resize, so memory use stays within the limit; it also precedes the
    // narrowing to DWORD for ReadFile.
    if (static_cast<unsigned long long>(size.QuadPart) > limit) {
        CloseHandle(h);
        return FileState::TooLarge;
    }
    out.resize(static_cast<size_t>(size.QuadPart));
    size_t got = 0;
    while (got < out.size()) {
        DWORD n = 0;
        if (!ReadFile(h, out.data() + got, static_cast<DWORD>(out.size() - got), &n, nullptr)) {
            CloseHandle(h);
            return FileState::Unreadable;
        }
        // A successful read of 0 bytes is the end of the file, which has become shorter since its
        // size was taken.
        if (n == 0) break;
        got += n;
    }
    out.resize(got);
    CloseHandle(h);
    return FileState::Read;
}

bool DataFolder::replace(const char* name, const void* data, size_t size, std::string& why) const {
    const std::string target = file(name);
    // The process id keeps two games from writing the same new file.
    const std::string fresh = target + "." + std::to_string(GetCurrentProcessId()) + ".new";
    HANDLE h =
        CreateFileW(wide(fresh).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        why = system_text("cannot write " + fresh);
        return false;
    }
    DWORD written = 0;
    // The flush runs only once every byte has been accepted, and its failure counts as a failed
    // write.
    const BOOL ok =
        WriteFile(h, data, static_cast<DWORD>(size), &written, nullptr) && written == size && FlushFileBuffers(h);
    if (!ok) {
        // The error text is taken before the clean-up calls can change it. The handle is then
        // closed before the delete, since it was opened without sharing.
        why = system_text("cannot write " + fresh);
        CloseHandle(h);
        DeleteFileW(wide(fresh).c_str());
        return false;
    }
    // Closed before the move, which this handle would otherwise block, as it shares nothing.
    CloseHandle(h);
    if (!move_file(fresh, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        why = system_text("cannot rename " + fresh + " over " + target);
        DeleteFileW(wide(fresh).c_str());
        return false;
    }
    return true;
}

// A file no one else may open, deleted when its handle closes, also when the
// game ends without closing it.
DataFolder::Lock::Lock(const DataFolder& folder) : m_handle(0) {
    const std::wstring path = wide(folder.path()) + LockName;
    for (int tries = 0; tries < LockTries; tries++) {
        // A share mode of 0 is what makes this a lock: while one handle is open, every other open
        // of the file fails.
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            m_handle = reinterpret_cast<long long>(h);
            return;
        }
        // Only a folder that is not there ends the wait at once: a lock file
        // being deleted as another game lets go reads as denied or worse.
        if (GetLastError() == ERROR_PATH_NOT_FOUND) return;
        Sleep(LockWaitMs);
    }
}

DataFolder::Lock::~Lock() {
    // 0 means the lock was not obtained. Closing the handle both releases the lock and deletes its
    // file.
    if (m_handle) CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

void local_date_time(char out[20]) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    // The widths add up to 19 characters, and the terminator fills the twentieth byte.
    std::snprintf(out, 20, "%04u-%02u-%02uT%02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}
