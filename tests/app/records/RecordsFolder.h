/*
 * Gives a records test a private directory, whole-file reading and writing, and a stream that
 * captures what GameRecords prints. A test makes a TempFolder, plants files in it, passes its path
 * to GameRecords and then inspects the files and the captured lines. Destruction runs in reverse
 * order, so the folder and the Messages must be declared before the GameRecords that use them.
 */
#pragma once

// A fresh folder for a test's records, removed with everything in it; and
// the small file chores and set-ups the records tests share.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/records/GameRecords.h"

namespace records_test {

class TempFolder {
public:
    TempFolder() {
        static int serial = 0;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (;;) {
            m_path = base / ("frimble-records-" + std::to_string(std::rand()) + "-" + std::to_string(++serial));
            // create_directory returns false when the name is taken, for instance by an earlier
            // run with the same random sequence; the next serial is then tried.
            if (std::filesystem::create_directory(m_path)) break;
        }
    }
    ~TempFolder() {
        std::error_code ignored;
        // A folder without write permission could not be emptied. The error codes keep the
        // destructor from throwing.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would remove the folder while the other object still used it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path() const { return m_path.string(); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline void write_file(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes can be read back at
    // once.
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_file(const std::string& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool exists(const std::string& path) { return std::filesystem::exists(path); }

// What a GameRecords said, line by line.
class Messages {
public:
    Messages() : m_file(std::tmpfile()) {}
    ~Messages() {
        if (m_file) std::fclose(m_file);
    }
    Messages(const Messages&) = delete;
    Messages& operator=(const Messages&) = delete;

    std::FILE* stream() { return m_file; }
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        // Switching between writing and reading needs a flush or a seek; the seek to the end below
        // lets later messages be appended. Each call returns everything from the start.
        std::fflush(m_file);
        std::rewind(m_file);
        char line[1024];
        while (std::fgets(line, sizeof line, m_file)) {
            std::string l(line);
            if (!l.empty() && l.back() == '\n') l.pop_back();
            out.push_back(l);
        }
        std::fseek(m_file, 0, SEEK_END);
        return out;
    }

private:
    std::FILE* m_file;
};

// Two games on one folder, both started, each with its file read, before
// either wins.
struct TwoGames {
    explicit TwoGames(const TempFolder& folder) : first(folder.path(), nullptr), second(folder.path(), nullptr) {
        first.load();
        second.load();
    }
    GameRecords first;
    GameRecords second;
};

} // namespace records_test
