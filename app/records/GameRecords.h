#pragma once

// The records a user keeps between games, in the folder of the user's data:
// best-times.txt (the ten best won rounds), best-run.ghost (the run of the
// best one) and ghost.txt (whether the ghost is shown). Read once at the
// start; written after a win or a change of the choice. Every problem with
// them is one line on the given stream, and the game plays on, in memory
// where the folder or a file cannot be used.

#include <cstdio>
#include <string>
#include <vector>

#include "app/records/BestTimes.h"
#include "app/records/DataFolder.h"
#include "app/records/GhostTrack.h"

constexpr const char* BestTimesFile = "best-times.txt";
constexpr const char* GhostFile = "best-run.ghost";
constexpr const char* GhostChoiceFile = "ghost.txt";

class GameRecords {
public:
    // An empty folder path keeps everything in memory.
    explicit GameRecords(const std::string& folder, std::FILE* messages = stderr);

    void load();

    const BestTimes& best() const { return m_best; }
    bool has_ghost() const { return m_ghost.count() > 0; }
    const GhostTrack& ghost() const { return m_ghost; }
    bool ghost_on() const { return m_ghostOn; }
    void set_ghost_on(bool on);

    // A won round: the record joins the list, which is merged with the file
    // as it is now and written back. The run becomes the ghost when it is
    // the best, when there is no ghost, or when it beats the ghost's own run
    // (and the one in the file, which another game may have saved since); a
    // round too long to be recorded whole leaves the ghost as it is.
    // Returns the win's place among the records (1 the best, 0 outside);
    // a time the file cannot hold (over 24 hours) is not recorded.
    int add_win(float seconds, const char* date, const GhostTrack& run);

    const DataFolder& folder() const { return m_folder; }

private:
    void load_records();
    void load_ghost();
    void load_choice();
    // What is said when a file cannot be read at the start, after its path.
    struct LoadTexts {
        const char* folder;
        const char* unreadable;
        const char* too_large;
    };
    // The file into m_buffer; false when there is nothing to parse, with the
    // reason said and in_memory (a folder, unreadable) or aside (too large)
    // set.
    bool read_at_load(const char* name, size_t limit, const LoadTexts& texts, bool& in_memory, bool& aside);
    // A file found damaged at the start goes aside before the first write;
    // false, said with kept after the reason, and in_memory set when it
    // cannot.
    bool move_aside_first(const char* name, bool& aside, bool& in_memory, const char* kept);
    // Makes the folder on the first write; false, once with a line, when it
    // cannot be made or written.
    bool writable();
    void write_records();
    // The run as the ghost, unless the file holds a faster one by now.
    void save_ghost(const GhostTrack& run, long centiseconds);
    void say(const std::string& file, const std::string& what);

    DataFolder m_folder;
    std::FILE* m_messages;
    BestTimes m_best;
    GhostTrack m_ghost;
    bool m_ghostOn = true;
    bool m_folderTried = false;
    bool m_folderOk = false;
    bool m_recordsInMemory = false; // best-times.txt cannot be replaced (a folder, unreadable)
    bool m_ghostInMemory = false;
    bool m_recordsAside = false; // damaged: moved aside before the first write
    bool m_ghostAside = false;
    std::vector<char> m_buffer;
};
