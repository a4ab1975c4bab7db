// Reading, merging and writing the records, the ghost and the ghost choice, with their problems reported.

#include "app/records/GameRecords.h"

#include <cstring>

namespace {

constexpr const char* ChoiceOn = "ghost on\n";
constexpr const char* ChoiceOff = "ghost off\n";
constexpr size_t ChoiceMaxBytes = 64;
constexpr size_t ProblemLength = 160;
constexpr size_t RecordsTextBytes = 1024; // ten lines of 26 bytes and the header

} // namespace

GameRecords::GameRecords(const std::string& folder, std::FILE* messages) : m_folder(folder), m_messages(messages) {
    if (folder.empty()) m_folderTried = true; // nowhere to write: memory only, quietly
}

void GameRecords::say(const std::string& file, const std::string& what) {
    if (!m_messages) return;
    std::fprintf(m_messages, "frimble: %s %s\n", file.c_str(), what.c_str());
    std::fflush(m_messages);
}

void GameRecords::load() {
    if (m_folder.path().empty()) return;
    load_records();
    load_ghost();
    load_choice();
}

void GameRecords::load_records() {
    const std::string path = m_folder.file(BestTimesFile);
    switch (m_folder.read(BestTimesFile, m_buffer, BestTimesMaxBytes)) {
    case FileState::Missing: return;
    case FileState::Folder:
        m_recordsInMemory = true;
        say(path, "is a folder; the records are kept in memory for this game");
        return;
    case FileState::Unreadable:
        m_recordsInMemory = true;
        say(path, "cannot be read; the records are kept in memory for this game");
        return;
    case FileState::TooLarge:
        m_recordsAside = true;
        say(path, "is larger than 1 MiB; it goes aside as best-times.txt.bad before the next record is written");
        return;
    case FileState::Read: break;
    }
    char problem[ProblemLength];
    BestTimes parsed;
    parse_best_times(m_buffer.data(), m_buffer.size(), parsed, problem, sizeof problem);
    m_best = parsed;
    if (problem[0] == '\0') return;
    m_recordsAside = true;
    say(path, std::string(problem) + " (" + std::to_string(parsed.count) +
                  " records read); it goes aside as best-times.txt.bad before the next record is written");
}

void GameRecords::load_ghost() {
    const std::string path = m_folder.file(GhostFile);
    switch (m_folder.read(GhostFile, m_buffer, GhostMaxFileBytes)) {
    case FileState::Missing: return;
    case FileState::Folder:
        m_ghostInMemory = true;
        say(path, "is a folder; no ghost is saved in this game");
        return;
    case FileState::Unreadable:
        m_ghostInMemory = true;
        say(path, "cannot be read; no ghost is saved in this game");
        return;
    case FileState::TooLarge:
        m_ghostAside = true;
        say(path, "is larger than 16 MiB; no ghost, and the file goes aside as best-run.ghost.bad");
        return;
    case FileState::Read: break;
    }
    std::string problem;
    if (m_ghost.read_file(m_buffer.data(), m_buffer.size(), ghost_scene_stamp(), problem)) return;
    m_ghostAside = true;
    say(path, problem + "; no ghost, and the file goes aside as best-run.ghost.bad");
}

void GameRecords::load_choice() {
    if (m_folder.read(GhostChoiceFile, m_buffer, ChoiceMaxBytes) != FileState::Read) return;
    const std::string text(m_buffer.begin(), m_buffer.end());
    if (text.rfind("ghost off", 0) == 0) m_ghostOn = false;
}

bool GameRecords::writable() {
    if (m_folderTried) return m_folderOk;
    m_folderTried = true;
    std::string why;
    m_folderOk = m_folder.make(why);
    if (!m_folderOk) say(m_folder.path(), "cannot be used (" + why + "); the records are kept in memory for this game");
    return m_folderOk;
}

void GameRecords::set_ghost_on(bool on) {
    m_ghostOn = on;
    if (!writable()) return;
    const char* text = on ? ChoiceOn : ChoiceOff;
    std::string why;
    if (!m_folder.replace(GhostChoiceFile, text, std::strlen(text), why)) say(m_folder.file(GhostChoiceFile), why);
}

int GameRecords::add_win(float seconds, const char* date, const GhostTrack& run) {
    BestTime record;
    record.centiseconds = to_centiseconds(seconds);
    if (record.centiseconds < 0 || record.centiseconds > MaxCentiseconds) return 0;
    std::snprintf(record.date, sizeof record.date, "%s", date);
    m_best.insert(record);
    if (!m_recordsInMemory && writable()) write_records();
    const int place = m_best.place_of(record);
    const bool whole_run = !run.full() && run.count() > 0;
    const bool faster = !has_ghost() || record.centiseconds < m_ghost.run_centiseconds;
    if (!whole_run || !(place == 1 || faster)) return place;
    if (!m_ghostInMemory && writable()) {
        save_ghost(run, record.centiseconds);
    } else {
        m_ghost.copy_from(run);
        m_ghost.run_centiseconds = record.centiseconds;
    }
    return place;
}

void GameRecords::write_records() {
    DataFolder::Lock lock(m_folder);
    std::string why;
    const std::string path = m_folder.file(BestTimesFile);
    if (m_recordsAside) {
        if (!m_folder.move_aside(BestTimesFile, why)) {
            m_recordsInMemory = true;
            say(path, why + "; the records are kept in memory for this game");
            return;
        }
        m_recordsAside = false;
    }
    // Another game may have written since the start: its records join ours.
    const FileState state = m_folder.read(BestTimesFile, m_buffer, BestTimesMaxBytes);
    if (state == FileState::Read) {
        BestTimes disk;
        char problem[ProblemLength];
        parse_best_times(m_buffer.data(), m_buffer.size(), disk, problem, sizeof problem);
        m_best.merge(disk);
        if (problem[0] != '\0' && !m_folder.move_aside(BestTimesFile, why)) {
            m_recordsInMemory = true;
            say(path, std::string(problem) + "; " + why + "; the records are kept in memory for this game");
            return;
        }
    } else if (state != FileState::Missing) {
        m_recordsInMemory = true;
        say(path, "cannot be replaced; the records are kept in memory for this game");
        return;
    }
    char text[RecordsTextBytes];
    const size_t size = format_best_times(m_best, text, sizeof text);
    if (m_folder.replace(BestTimesFile, text, size, why)) return;
    // Said once: later wins stay in memory rather than fail the same way.
    m_recordsInMemory = true;
    say(path, why + "; the records are kept in memory for this game");
}

void GameRecords::save_ghost(const GhostTrack& run, long centiseconds) {
    DataFolder::Lock lock(m_folder);
    std::string why;
    const std::string path = m_folder.file(GhostFile);
    if (m_ghostAside) {
        if (!m_folder.move_aside(GhostFile, why)) {
            m_ghostInMemory = true;
            say(path, why + "; no ghost is saved in this game");
            return;
        }
        m_ghostAside = false;
    }
    // Another game may have saved a faster run since the start: that one
    // stays, and is the ghost here too. One damaged meanwhile goes aside.
    const FileState state = m_folder.read(GhostFile, m_buffer, GhostMaxFileBytes);
    if (state == FileState::Read || state == FileState::TooLarge) {
        GhostTrack disk;
        std::string problem;
        const bool sound =
            state == FileState::Read && disk.read_file(m_buffer.data(), m_buffer.size(), ghost_scene_stamp(), problem);
        if (sound && disk.run_centiseconds <= centiseconds) {
            m_ghost.copy_from(disk);
            return;
        }
        if (!sound && !m_folder.move_aside(GhostFile, why)) {
            m_ghostInMemory = true;
            say(path, why + "; no ghost is saved in this game");
            return;
        }
    }
    m_ghost.copy_from(run);
    m_ghost.run_centiseconds = centiseconds;
    m_ghost.write_file(ghost_scene_stamp(), m_buffer);
    if (m_folder.replace(GhostFile, m_buffer.data(), m_buffer.size(), why)) return;
    m_ghostInMemory = true;
    say(path, why + "; no ghost is saved in this game");
}
