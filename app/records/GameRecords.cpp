// Reading, merging and writing the records, the ghost and the ghost choice, with their problems reported.

#include "app/records/GameRecords.h"

#include <cstring>

namespace {

// Keeps the best times, the ghost and the ghost choice in step between memory and three files.
// load fills m_best, m_ghost and m_ghostOn and comes before add_win, since load_records replaces
// m_best whole. Problems stay behind as flags: an in-memory flag stops writes of that file for the
// rest of the game, an aside flag makes the next write move the old file away first. add_win
// inserts the time, lets write_records merge it with the file, then may hand the run to
// save_ghost. Reads and the ghost's write share m_buffer, so its bytes last only until the next of
// them.
constexpr const char* ChoiceOn = "ghost on\n";
constexpr const char* ChoiceOff = "ghost off\n";
constexpr size_t ChoiceMaxBytes = 64;
constexpr size_t ProblemLength = 160;
constexpr size_t RecordsTextBytes = 1024; // ten lines of 26 bytes and the header

} // namespace

GameRecords::GameRecords(const std::string& folder, std::FILE* messages) : m_folder(folder), m_messages(messages) {
    // With m_folderOk still false, writable() then answers false at once and never tries to make a
    // folder.
    if (folder.empty()) m_folderTried = true; // nowhere to write: memory only, quietly
}

void GameRecords::say(const std::string& file, const std::string& what) {
    if (!m_messages) return;
    std::fprintf(m_messages, "frimble: %s %s\n", file.c_str(), what.c_str());
    // Flushed line by line, so a message is out even if the game ends abruptly afterwards.
    std::fflush(m_messages);
}

void GameRecords::load() {
    if (m_folder.path().empty()) return;
    load_records();
    load_ghost();
    load_choice();
}

// The flags come by reference so that one switch serves both the records and the ghost. A missing
// file is the normal first start: nothing is said and no flag is set.
bool GameRecords::read_at_load(const char* name, size_t limit, const LoadTexts& texts, bool& in_memory, bool& aside) {
    switch (m_folder.read(name, m_buffer, limit)) {
    case FileState::Missing: return false;
    case FileState::Folder:
        in_memory = true;
        say(m_folder.file(name), texts.folder);
        return false;
    case FileState::Unreadable:
        in_memory = true;
        say(m_folder.file(name), texts.unreadable);
        return false;
    case FileState::TooLarge:
        aside = true;
        say(m_folder.file(name), texts.too_large);
        return false;
    case FileState::Read: break;
    }
    return true;
}

void GameRecords::load_records() {
    const LoadTexts texts = {
        "is a folder; the records are kept in memory for this game",
        "cannot be read; the records are kept in memory for this game",
        "is larger than 1 MiB; it goes aside as best-times.txt.bad before the next record is written"};
    if (!read_at_load(BestTimesFile, BestTimesMaxBytes, texts, m_recordsInMemory, m_recordsAside)) return;
    char problem[ProblemLength];
    BestTimes parsed;
    parse_best_times(m_buffer.data(), m_buffer.size(), parsed, problem, sizeof problem);
    // Taken even when problem is set: the records that did parse are kept, and the next write puts
    // them into a new file.
    m_best = parsed;
    if (problem[0] == '\0') return;
    m_recordsAside = true;
    say(m_folder.file(BestTimesFile),
        std::string(problem) + " (" + std::to_string(parsed.count) +
            " records read); it goes aside as best-times.txt.bad before the next record is written");
}

void GameRecords::load_ghost() {
    const LoadTexts texts = {"is a folder; no ghost is saved in this game",
                             "cannot be read; no ghost is saved in this game",
                             "is larger than 16 MiB; no ghost, and the file goes aside as best-run.ghost.bad"};
    if (!read_at_load(GhostFile, GhostMaxFileBytes, texts, m_ghostInMemory, m_ghostAside)) return;
    std::string problem;
    // Unlike the records, a ghost is all or nothing: after a failed read the track is empty and
    // has_ghost() is false.
    if (m_ghost.read_file(m_buffer.data(), m_buffer.size(), ghost_scene_stamp(), problem)) return;
    m_ghostAside = true;
    say(m_folder.file(GhostFile), problem + "; no ghost, and the file goes aside as best-run.ghost.bad");
}

void GameRecords::load_choice() {
    // Any state but Read leaves m_ghostOn at its default, true, without a message.
    if (m_folder.read(GhostChoiceFile, m_buffer, ChoiceMaxBytes) != FileState::Read) return;
    const std::string text(m_buffer.begin(), m_buffer.end());
    // Only the start of the text is compared, so a file without the line break, or with a
    // different one, still counts.
    if (text.rfind("ghost off", 0) == 0) m_ghostOn = false;
}

// Runs the folder's creation at most once and keeps the answer, so a failure is reported once and
// later calls just return false. load does not come here, so reading alone creates nothing.
bool GameRecords::writable() {
    if (m_folderTried) return m_folderOk;
    m_folderTried = true;
    std::string why;
    m_folderOk = m_folder.make(why);
    if (!m_folderOk) say(m_folder.path(), "cannot be used (" + why + "); the records are kept in memory for this game");
    return m_folderOk;
}

void GameRecords::set_ghost_on(bool on) {
    // Set before any writing, so the choice holds for this game even when the file cannot be
    // written.
    m_ghostOn = on;
    if (!writable()) return;
    const char* text = on ? ChoiceOn : ChoiceOff;
    std::string why;
    if (!m_folder.replace(GhostChoiceFile, text, std::strlen(text), why)) say(m_folder.file(GhostChoiceFile), why);
}

int GameRecords::add_win(float seconds, const char* date, const GhostTrack& run) {
    BestTime record;
    record.centiseconds = to_centiseconds(seconds);
    // Checked before anything changes: a time out of range touches neither the list nor the ghost.
    if (record.centiseconds < 0 || record.centiseconds > MaxCentiseconds) return 0;
    std::snprintf(record.date, sizeof record.date, "%s", date);
    // Inserted before write_records, which formats m_best and would otherwise leave this win out
    // of the file.
    m_best.insert(record);
    if (!m_recordsInMemory && writable()) write_records();
    // Asked after the write, because the merge may bring in faster times: a win that was first
    // here becomes third if the file gained two better ones.
    const int place = m_best.place_of(record);
    // A full track may have stopped before the round did, and an empty one has nothing to show.
    const bool whole_run = !run.full() && run.count() > 0;
    // Strictly faster: against a ghost of 4210 a run of 4209 wins and one of 4210 does not, unless
    // it takes first place.
    const bool faster = !has_ghost() || record.centiseconds < m_ghost.run_centiseconds;
    if (!whole_run || !(place == 1 || faster)) return place;
    if (!m_ghostInMemory && writable()) {
        save_ghost(run, record.centiseconds);
    } else {
        m_ghost.copy_from(run);
        // After copy_from, which also copies the run's own time and would overwrite this one.
        m_ghost.run_centiseconds = record.centiseconds;
    }
    return place;
}

bool GameRecords::move_aside_first(const char* name, bool& aside, bool& in_memory, const char* kept) {
    if (!aside) return true;
    std::string why;
    if (!m_folder.move_aside(name, why)) {
        in_memory = true;
        say(m_folder.file(name), why + kept);
        return false;
    }
    // Cleared only once the move has worked, so the file is moved a single time and later writes
    // go straight on.
    aside = false;
    return true;
}

void GameRecords::write_records() {
    // Held until the method returns, so that the read, the merge and the replacement form one step
    // among games that take the same lock.
    DataFolder::Lock lock(m_folder);
    std::string why;
    const std::string path = m_folder.file(BestTimesFile);
    if (!move_aside_first(BestTimesFile, m_recordsAside, m_recordsInMemory,
                          "; the records are kept in memory for this game"))
        return;
    // Another game may have written since the start: its records join ours.
    const FileState state = m_folder.read(BestTimesFile, m_buffer, BestTimesMaxBytes);
    if (state == FileState::Read) {
        BestTimes disk;
        char problem[ProblemLength];
        parse_best_times(m_buffer.data(), m_buffer.size(), disk, problem, sizeof problem);
        // Merged before the problem is looked at: whatever could be read from a damaged file is in
        // m_best before that file is moved away.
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
    if (!move_aside_first(GhostFile, m_ghostAside, m_ghostInMemory, "; no ghost is saved in this game")) return;
    // Another game may have saved a faster run since the start: that one
    // stays, and is the ghost here too. One damaged meanwhile goes aside.
    const FileState state = m_folder.read(GhostFile, m_buffer, GhostMaxFileBytes);
    // A missing file, a folder or an unreadable one skips this block; if the replacement below
    // then fails, that failure sets m_ghostInMemory.
    if (state == FileState::Read || state == FileState::TooLarge) {
        GhostTrack disk;
        std::string problem;
        // A file that is too large is not parsed at all and counts as unsound.
        const bool sound =
            state == FileState::Read && disk.read_file(m_buffer.data(), m_buffer.size(), ghost_scene_stamp(), problem);
        // On a tie the file's run stays: 4200 on disk against a win of 4200 keeps the disk's.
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
    // Copied before the file is written, so the new ghost is there to race even if the replacement
    // fails.
    m_ghost.copy_from(run);
    m_ghost.run_centiseconds = centiseconds;
    // Reuses m_buffer; the file's old bytes are no longer needed, as disk has its own copy of the
    // samples.
    m_ghost.write_file(ghost_scene_stamp(), m_buffer);
    if (m_folder.replace(GhostFile, m_buffer.data(), m_buffer.size(), why)) return;
    m_ghostInMemory = true;
    say(path, why + "; no ghost is saved in this game");
}
