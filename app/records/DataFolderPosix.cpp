// The records' folder on POSIX systems: XDG's data home, fsync and rename, flock on the folder.

#include "app/records/DataFolder.h"

#include "app/records/DataFolderSystem.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Reads, replaces and locks the records with POSIX calls, and supplies the calls that the shared
// folder logic runs on. A replacement is written to a new file beside the target, synced, then
// renamed over it, so a reader opens either the old contents or the complete new ones. The lock is
// an advisory one on the folder itself, and its descriptor stays in m_handle until the destructor
// lets it go. Error texts come from errno, so system_text has to run before another call can
// change it.
constexpr mode_t FolderMode = 0700; // the user's own data
constexpr mode_t FileMode = 0644;
constexpr int LockTries = 1000;
constexpr useconds_t LockWaitMicros = 5000; // 5 s in all

bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        // A signal stopped the call before it wrote anything, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // write may take only part of the data; the rest goes in the next round.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

namespace data_folder_system {

bool exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still counts as a taken name;
    // rename would replace it.
    return ::lstat(path.c_str(), &st) == 0;
}

bool move_aside_to(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

std::string system_text(const std::string& context) { return context + ": " + std::strerror(errno); }

const char* const NoUserFolder = "neither XDG_DATA_HOME nor HOME is set";
const size_t RootLength = 1;

bool is_separator(char c) { return c == '/'; }

// EEXIST also comes back when a plain file has the name; usable_folder finds that out afterwards.
bool make_folder(const std::string& path) { return ::mkdir(path.c_str(), FolderMode) == 0 || errno == EEXIST; }

bool usable_folder(const std::string& path, std::string& why) {
    struct stat st;
    // stat follows links, so a link to a folder is accepted.
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        why = path + " is not a folder";
        return false;
    }
    // Adding or renaming entries in a folder takes both write and search permission.
    if (::access(path.c_str(), W_OK | X_OK) != 0) {
        why = system_text("cannot write in " + path);
        return false;
    }
    return true;
}

} // namespace data_folder_system

using data_folder_system::system_text;

std::string DataFolder::user_folder() {
    // Relative values are to be ignored, as the base-directory rules say.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::string(data) + "/frimble";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/frimble";
    return std::string();
}

std::string DataFolder::file(const char* name) const { return m_path + "/" + name; }

FileState DataFolder::read(const char* name, std::vector<char>& out, size_t limit) const {
    out.clear();
    const std::string path = file(name);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // ENOTDIR means that a parent in the path is a file, so the file itself cannot exist either.
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Unreadable;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return FileState::Unreadable;
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return FileState::Folder;
    }
    // Checked before the resize, so a huge file never claims its size in memory.
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        ::close(fd);
        return FileState::TooLarge;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // A file that grows meanwhile is read up to the size seen, plus one byte
    // to tell that it went past the limit.
    while (got < out.size()) {
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return FileState::Unreadable;
        }
        // The file became shorter after fstat; the resize below keeps just the bytes that were
        // read.
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    ::close(fd);
    return FileState::Read;
}

bool DataFolder::replace(const char* name, const void* data, size_t size, std::string& why) const {
    const std::string target = file(name);
    // The process id keeps two games from writing the same new file. It lies beside the target
    // because rename cannot cross file systems.
    const std::string fresh = target + "." + std::to_string(::getpid()) + ".new";
    int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, FileMode);
    if (fd < 0) {
        why = system_text("cannot write " + fresh);
        return false;
    }
    if (!write_all(fd, static_cast<const char*>(data), size) || ::fsync(fd) != 0) {
        // Taken before close and unlink, which may overwrite errno.
        why = system_text("cannot write " + fresh);
        ::close(fd);
        ::unlink(fresh.c_str());
        return false;
    }
    ::close(fd);
    if (::rename(fresh.c_str(), target.c_str()) != 0) {
        why = system_text("cannot rename " + fresh + " over " + target);
        ::unlink(fresh.c_str());
        return false;
    }
    // The rename itself lasts only once the folder is synced.
    int folder = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open or sync the folder does not fail the call: the new file is already in place.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

DataFolder::Lock::Lock(const DataFolder& folder) : m_handle(-1) {
    int fd = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // m_handle stays -1, and the destructor then releases nothing.
    if (fd < 0) return;
    // Each try returns at once, so the wait has an end: 1000 pauses of 5000 microseconds.
    for (int tries = 0; ::flock(fd, LOCK_EX | LOCK_NB) != 0; tries++) {
        if (tries >= LockTries) {
            ::close(fd);
            return;
        }
        ::usleep(LockWaitMicros);
    }
    m_handle = fd;
}

DataFolder::Lock::~Lock() {
    if (m_handle < 0) return;
    ::flock(static_cast<int>(m_handle), LOCK_UN);
    ::close(static_cast<int>(m_handle));
}

void local_date_time(char out[20]) {
    time_t now = ::time(nullptr);
    struct tm local;
    ::localtime_r(&now, &local);
    ::strftime(out, 20, "%Y-%m-%dT%H:%M:%S", &local);
}
