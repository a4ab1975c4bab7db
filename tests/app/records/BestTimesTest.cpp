// The best-times store: the file's round trip, order and ties, ten kept,
// every kind of damaged file, a folder that cannot be made, two games writing
// at once, and where the folder is.

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "RecordsFolder.h"
#include "app/records/BestTimes.h"
#include "app/records/GameRecords.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace records_test;

namespace {

// Builds an entry straight from centiseconds, so ordering tests don't depend on rounding of
// seconds. snprintf cuts a date too long for the field and still ends it with a zero.
BestTime record(long centiseconds, const char* date) {
    BestTime r;
    r.centiseconds = centiseconds;
    std::snprintf(r.date, sizeof r.date, "%s", date);
    return r;
}

// Flattens the table into one string, so a single comparison checks times, dates, order and count
// together. A bar follows each record, the last one too: an empty table gives "" and one record
// gives "39.50 2026-12-25T09:00:01|".
std::string listed(const BestTimes& times) {
    std::string out;
    for (int i = 0; i < times.count; i++) {
        char time[16];
        format_time(times.records[i].centiseconds, time, sizeof time);
        out += std::string(time) + " " + times.records[i].date + "|";
    }
    return out;
}

// A default GhostTrack to pass to add_win where the test is about times alone. It is a function
// static, so the reference stays valid until the program ends, and its first use from several
// threads at once is safe by the language's rules.
const GhostTrack& no_run() {
    static GhostTrack track;
    return track;
}

} // namespace

TEST(BestTimes, AWinIsWrittenInTheFileFormatAndReadBackByTheNextGame) {
    TempFolder folder;
    Messages messages;
    {
        // The block ends this game before the next one is made, so what the next one lists can
        // only have come from the file.
        GameRecords records(folder.path(), messages.stream());
        records.load();
        // The result is the place at the moment of the win: 41.37 leads an empty table, 39.50 then
        // pushes it down and is first itself, and 122.126, rounded to 122.13, comes third.
        EXPECT_EQ(records.add_win(41.374f, "2026-12-24T18:05:00", no_run()), 1);
        EXPECT_EQ(records.add_win(39.5f, "2026-12-25T09:00:01", no_run()), 1);
        EXPECT_EQ(records.add_win(122.126f, "2026-12-26T23:59:59", no_run()), 3);
    }
    EXPECT_EQ(read_file(folder.file("best-times.txt")),
              "frimble best times 1\n39.50 2026-12-25T09:00:01\n41.37 2026-12-24T18:05:00\n"
              "122.13 2026-12-26T23:59:59\n");
    GameRecords next(folder.path(), messages.stream());
    next.load();
    EXPECT_EQ(listed(next.best()), "39.50 2026-12-25T09:00:01|41.37 2026-12-24T18:05:00|122.13 2026-12-26T23:59:59|");
    EXPECT_EQ(messages.lines(), std::vector<std::string>());
    // Only the file: no new file or lock is left beside it.
    int files = 0;
    // Counts by entry rather than by name, so a leftover is caught whatever it is called.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        static_cast<void>(entry);
        files++;
    }
    EXPECT_EQ(files, 1);
}

// The time is the one the HUD shows, "%.2f", whatever float lies behind it.
TEST(BestTimes, TimesAreTheHudsTwoDecimals) {
    // 41.375 is exact in a float, a true tie between two decimals, and must go to 41.38. 59.999
    // rounds up across the minute to 60.00, that is 6000; cutting off the digits would give 5999.
    const struct {
        float seconds;
        long centiseconds;
    } cases[] = {{0.0f, 0}, {0.97f, 97}, {41.375f, 4138}, {59.999f, 6000}, {3600.5f, 360050}};
    for (const auto& c : cases) EXPECT_EQ(to_centiseconds(c.seconds), c.centiseconds) << c.seconds;
}

// Best first; an equal time goes after the earlier win; the very same record
// twice is kept twice.
TEST(BestTimes, OrderAndTies) {
    const struct {
        std::vector<BestTime> added;
        // What insert returned for each record at the time, not where it ended up. In the last
        // case 50.00 gets place 1 in an empty table, yet finishes third after 10.00 and 30.00 go
        // in ahead of it.
        std::vector<int> places;
        const char* order;
    } cases[] = {
        {{record(4000, "2026-01-02T00:00:00"), record(3000, "2026-01-03T00:00:00")},
         {1, 1},
         "30.00 2026-01-03T00:00:00|40.00 2026-01-02T00:00:00|"},
        {{record(3000, "2026-01-03T00:00:00"), record(3000, "2026-01-02T00:00:00")},
         {1, 1},
         "30.00 2026-01-02T00:00:00|30.00 2026-01-03T00:00:00|"},
        {{record(3000, "2026-01-02T00:00:00"), record(3000, "2026-01-03T00:00:00")},
         {1, 2},
         "30.00 2026-01-02T00:00:00|30.00 2026-01-03T00:00:00|"},
        {{record(3000, "2026-01-02T00:00:00"), record(3000, "2026-01-02T00:00:00")},
         {1, 2},
         "30.00 2026-01-02T00:00:00|30.00 2026-01-02T00:00:00|"},
        {{record(5000, "2026-01-01T00:00:00"), record(1000, "2026-01-01T00:00:00"),
          record(3000, "2026-01-01T00:00:00")},
         {1, 1, 2},
         "10.00 2026-01-01T00:00:00|30.00 2026-01-01T00:00:00|50.00 2026-01-01T00:00:00|"},
    };
    // "Earlier" is decided by the date, not by the order of insertion. The second and third cases
    // add the same two records in opposite orders: the one of 2 January takes place 1 even when it
    // is inserted last, and both tables end up the same.
    for (const auto& c : cases) {
        BestTimes times;
        std::vector<int> places;
        for (const BestTime& r : c.added) places.push_back(times.insert(r));
        EXPECT_EQ(places, c.places) << c.order;
        EXPECT_EQ(listed(times), c.order);
    }
}

TEST(BestTimes, TheTenBestAreKept) {
    TempFolder folder;
    GameRecords records(folder.path(), nullptr);
    records.load();
    // Twelve wins, 30 down to 19 seconds: each is the new best.
    for (int i = 0; i < 12; i++) {
        char date[24];
        std::snprintf(date, sizeof date, "2026-12-%02dT10:00:00", i + 1);
        EXPECT_EQ(records.add_win(30.0f - static_cast<float>(i), date, no_run()), 1);
    }
    // The wins of 30 and 29 seconds have dropped off the end, leaving 19 to 28. The tenth is the
    // 28.00 of i = 2, which is why its date below is 3 December.
    EXPECT_EQ(records.best().count, 10);
    EXPECT_EQ(records.best().records[0].centiseconds, 1900);
    EXPECT_EQ(records.best().records[9].centiseconds, 2800);
    // Slower than all ten: no place, and the file stays as it was.
    const std::string before = read_file(folder.file("best-times.txt"));
    // 28.50 would be eleventh behind 28.00, and a record without a place returns 0.
    EXPECT_EQ(records.add_win(28.5f, "2027-01-01T00:00:00", no_run()), 0);
    EXPECT_EQ(read_file(folder.file("best-times.txt")), before);
    // Equal to the tenth: the earlier one keeps the place.
    EXPECT_EQ(records.add_win(28.0f, "2027-01-01T00:00:00", no_run()), 0);
    GameRecords next(folder.path(), nullptr);
    next.load();
    EXPECT_EQ(next.best().count, 10);
    EXPECT_EQ(next.best().records[9].centiseconds, 2800);
    // The time alone could not tell the two wins of 28.00 apart; the date shows that the one from
    // 2026 was kept and the one from 2027 turned away.
    EXPECT_STREQ(next.best().records[9].date, "2026-12-03T10:00:00");
}

// Each kind of damage: one line naming the file and what is wrong, the game
// goes on with what parsed, and the first write keeps the damaged file aside.
TEST(BestTimes, DamagedFilesAreReportedKeptAsideAndWhatParsedPlaysOn) {
    // One byte over the limit. It has no header either, so the expected message also fixes that
    // the size is reported ahead of the contents.
    const std::string big(BestTimesMaxBytes + 1, '\n');
    // A bad line costs just itself: good lines after it are still read, while a wrong header or
    // format gives up the whole file. The 24-hour bound is inclusive, so 86400.01 is refused and
    // 86400.00 on the next line is kept. The random bytes are given with their length, 10, because
    // they contain a zero at which a plain literal would end.
    const struct {
        const char* kind;
        std::string bytes;
        const char* problem;
        const char* kept; // the records read, best first
    } cases[] = {
        {"empty", "", "is empty", ""},
        {"random bytes", std::string("\x89\x01\xfe\x00zq\xff\x10\n\x7f", 10), "is not a best-times file", ""},
        {"another program's text", "best times\n41.37 2026-12-24T18:05:00\n", "is not a best-times file", ""},
        {"a truncated last line", "frimble best times 1\n41.37 2026-12-24T18:05:00\n50.00 2026-12-",
         "line 3 is cut short", "41.37 2026-12-24T18:05:00|"},
        {"a line without its date", "frimble best times 1\n41.37\n50.00 2026-12-24T18:05:00\n", "line 2 is cut short",
         "50.00 2026-12-24T18:05:00|"},
        {"a header without its line end", "frimble best times 1", "line 1 is cut short", ""},
        {"a newer format", "frimble best times 2\n41.37 2026-12-24T18:05:00\n",
         "is in format 2, which this game does not know", ""},
        {"a time that is no number", "frimble best times 1\nnan 2026-12-24T18:05:00\n12.00 2026-12-24T18:05:00\n",
         "line 2: the time is not a number of seconds from 0 to 24 hours", "12.00 2026-12-24T18:05:00|"},
        {"an infinite time", "frimble best times 1\ninf 2026-12-24T18:05:00\n",
         "line 2: the time is not a number of seconds from 0 to 24 hours", ""},
        {"a negative time", "frimble best times 1\n-1.00 2026-12-24T18:05:00\n",
         "line 2: the time is not a number of seconds from 0 to 24 hours", ""},
        {"a time over 24 hours", "frimble best times 1\n86400.01 2026-12-24T18:05:00\n86400.00 2026-12-24T18:05:00\n",
         "line 2: the time is not a number of seconds from 0 to 24 hours", "86400.00 2026-12-24T18:05:00|"},
        {"a time with one decimal", "frimble best times 1\n41.4 2026-12-24T18:05:00\n",
         "line 2: the time is not a number of seconds from 0 to 24 hours", ""},
        {"a date that does not exist", "frimble best times 1\n41.37 2026-02-30T18:05:00\n",
         "line 2: the date does not parse", ""},
        {"a date in another form", "frimble best times 1\n41.37 24.12.2026 18:05\n", "line 2: the date does not parse",
         ""},
        {"a time of day past midnight", "frimble best times 1\n41.37 2026-12-24T24:00:00\n",
         "line 2: the date does not parse", ""},
        {"an empty line", "frimble best times 1\n\n41.37 2026-12-24T18:05:00\n", "line 2 is empty",
         "41.37 2026-12-24T18:05:00|"},
        {"more than 1 MiB", big, "is larger than 1 MiB", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TempFolder folder;
        const std::string path = folder.file("best-times.txt");
        write_file(path, c.bytes);
        Messages messages;
        GameRecords records(folder.path(), messages.stream());
        records.load();
        EXPECT_EQ(listed(records.best()), c.kept);
        std::vector<std::string> lines = messages.lines();
        ASSERT_EQ(lines.size(), 1u);
        // rfind with position 0 matches at the start or not at all, so this is a "begins with"
        // test. Text after the stated problem is left unchecked.
        EXPECT_EQ(lines[0].rfind("frimble: " + path + " " + c.problem, 0), 0u) << lines[0];
        // Nothing is touched until a record is written.
        EXPECT_EQ(read_file(path), c.bytes);
        EXPECT_FALSE(exists(path + ".bad"));

        // 5.00 beats every time in the kept column, the fastest of which is 12.00, so the new
        // record comes first and the rest of the file follows unchanged.
        records.add_win(5.0f, "2027-01-01T12:00:00", no_run());
        EXPECT_EQ(read_file(path + ".bad"), c.bytes);
        std::string kept;
        // Turns the listed form into file lines by swapping each bar for a line end, so one column
        // serves both the table in memory and the rewritten file.
        for (char ch : std::string(c.kept)) kept += ch == '|' ? '\n' : ch;
        EXPECT_EQ(read_file(path), "frimble best times 1\n5.00 2027-01-01T12:00:00\n" + kept);
        // Still the single line from loading: moving the damaged file aside and writing the new
        // one add no message.
        EXPECT_EQ(messages.lines().size(), 1u);
    }
}

// A damaged copy already aside is not overwritten by the next one.
TEST(BestTimes, AnEarlierDamagedCopyIsKept) {
    TempFolder folder;
    const std::string path = folder.file("best-times.txt");
    write_file(path + ".bad", "the first damage");
    // The name .bad is already taken, so the second damaged file has to move on to .bad.2.
    write_file(path, "the second damage");
    GameRecords records(folder.path(), nullptr);
    records.load();
    records.add_win(10.0f, "2027-01-01T12:00:00", no_run());
    EXPECT_EQ(read_file(path + ".bad"), "the first damage");
    EXPECT_EQ(read_file(path + ".bad.2"), "the second damage");
    EXPECT_EQ(read_file(path), "frimble best times 1\n10.00 2027-01-01T12:00:00\n");
}

// A folder where the file should be: one line, records in memory, the folder left alone.
TEST(BestTimes, AFolderInPlaceOfTheFileKeepsTheRecordsInMemory) {
    TempFolder folder;
    const std::string path = folder.file("best-times.txt");
    std::filesystem::create_directory(path);
    // Something inside the folder makes the check at the end meaningful: had the folder been
    // replaced or emptied, this file would be gone.
    write_file(path + "/inside", "x");
    Messages messages;
    GameRecords records(folder.path(), messages.stream());
    records.load();
    EXPECT_EQ(records.add_win(20.0f, "2027-01-01T12:00:00", no_run()), 1);
    EXPECT_EQ(records.add_win(10.0f, "2027-01-01T12:01:00", no_run()), 1);
    EXPECT_EQ(records.best().count, 2);
    EXPECT_EQ(messages.lines(), std::vector<std::string>{"frimble: " + path +
                                                         " is a folder; the records are kept in memory for this game"});
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(read_file(path + "/inside"), "x");
    EXPECT_FALSE(exists(path + ".bad"));
}

// The data folder would lie under a plain file: it cannot be made. One
// line, once, and the records live on in memory.
TEST(BestTimes, AFolderThatCannotBeMadeKeepsTheRecordsInMemory) {
    TempFolder folder;
    write_file(folder.file("plain"), "not a folder");
    const std::string data = folder.file("plain") + "/frimble";
    Messages messages;
    GameRecords records(data, messages.stream());
    records.load();
    EXPECT_EQ(records.add_win(20.0f, "2027-01-01T12:00:00", no_run()), 1);
    EXPECT_EQ(records.add_win(30.0f, "2027-01-01T12:01:00", no_run()), 2);
    // The ghost choice is also something to store, so it meets the same unusable folder. It must
    // take effect in memory without adding a second line to the messages.
    records.set_ghost_on(false);
    EXPECT_EQ(records.best().count, 2);
    EXPECT_FALSE(records.ghost_on());
    std::vector<std::string> lines = messages.lines();
    ASSERT_EQ(lines.size(), 1u);
    // The reason in the brackets is not compared; the check covers the text up to the bracket, and
    // the next one looks for the consequence anywhere in the line.
    EXPECT_EQ(lines[0].rfind("frimble: " + data + " cannot be used (", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("the records are kept in memory for this game"), std::string::npos) << lines[0];
    EXPECT_EQ(read_file(folder.file("plain")), "not a folder");
}

// A round over 24 hours would make the file unreadable: it is not recorded.
TEST(BestTimes, ATimeOverADayIsNotRecorded) {
    TempFolder folder;
    GameRecords records(folder.path(), nullptr);
    records.load();
    // 86400.5 seconds is 8640050 centiseconds, over the limit of 8640000, so the win gets no place
    // even in memory and no file is made. 86399.99 comes to 8639999 and is accepted.
    EXPECT_EQ(records.add_win(86400.5f, "2027-01-01T00:00:00", no_run()), 0);
    EXPECT_EQ(records.best().count, 0);
    EXPECT_FALSE(exists(folder.file("best-times.txt")));
    EXPECT_EQ(records.add_win(86399.99f, "2027-01-01T00:00:00", no_run()), 1);
}

#ifndef _WIN32
// The new file cannot be made (a folder has its name): one line, and the
// records stay in memory without another try at every win.
TEST(BestTimes, AFileThatCannotBeWrittenIsReportedOnce) {
    TempFolder folder;
    const std::string path = folder.file("best-times.txt");
    // This must match the name the store gives its new file: the path, the process id and ".new".
    // If that naming changes, the folder blocks nothing, the write succeeds and the expected
    // message never comes.
    std::filesystem::create_directory(path + "." + std::to_string(getpid()) + ".new");
    Messages messages;
    GameRecords records(folder.path(), messages.stream());
    records.load();
    EXPECT_EQ(records.add_win(20.0f, "2027-01-01T12:00:00", no_run()), 1);
    EXPECT_EQ(records.add_win(10.0f, "2027-01-01T12:01:00", no_run()), 1);
    EXPECT_EQ(records.best().count, 2);
    std::vector<std::string> lines = messages.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("frimble: " + path + " cannot write ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("; the records are kept in memory for this game"), std::string::npos) << lines[0];
    EXPECT_FALSE(exists(path));
}
#endif

TEST(BestTimes, MissingFoldersAreMadeOnTheFirstWrite) {
    TempFolder folder;
    // Two levels are missing here, share and frimble below it, so the first write has to make the
    // parent as well. Loading alone must not create either.
    const std::string data = folder.file("share") + "/frimble";
    GameRecords records(data, nullptr);
    records.load();
    EXPECT_FALSE(exists(data));
    records.add_win(20.0f, "2027-01-01T12:00:00", no_run());
    EXPECT_EQ(read_file(data + "/best-times.txt"), "frimble best times 1\n20.00 2027-01-01T12:00:00\n");
}

// Games that started together and win at the same moment: each reads the
// file again under the folder's lock before it writes, so none is lost.
TEST(BestTimes, GamesWritingAtOnceLoseNoRecord) {
    // Keep this at ten or fewer: the table holds ten, so with more games a win would be dropped by
    // the limit and look like a lost one. The list expected at the end is written out for six.
    constexpr int Games = 6;
    TempFolder folder;
    // Each game says nothing: true when it said something.
    auto win = [&](int game) {
        Messages messages;
        GameRecords records(folder.path(), messages.stream());
        records.load();
        char date[24];
        std::snprintf(date, sizeof date, "2027-01-01T12:00:%02d", game);
        // Time and date both come from the game's number, so the final order is known whichever
        // game gets the lock first.
        records.add_win(10.0f + static_cast<float>(game), date, no_run());
        const std::vector<std::string> lines = messages.lines();
        // A child process can't hand its messages to the parent's test, so they are printed here
        // and just the yes or no goes back.
        for (const std::string& line : lines) std::fprintf(stderr, "game %d: %s\n", game, line.c_str());
        return !lines.empty();
    };
#ifndef _WIN32
    // Processes, held back until all of them are ready.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int g = 0; g < Games; g++) {
        pid_t child = fork();
        if (child == 0) {
            // The child's own copy of the write end would keep the pipe open, and its read below
            // would then never see the end of file.
            close(go[1]);
            char byte;
            // Nothing is ever written to the pipe. The read blocks until the parent closes the
            // last write end and then returns 0, so a negative result alone means failure.
            if (read(go[0], &byte, 1) < 0) _exit(2);
            // _exit leaves without running exit handlers or flushing buffers copied from the
            // parent, which would otherwise happen once more per child. Status 0 is a quiet game,
            // 3 one that reported something and 2 a failed wait.
            _exit(win(g) ? 3 : 0);
        }
        children.push_back(child);
    }
    close(go[0]);
    close(go[1]); // end of file for every child at once
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        // The exit status means something only after a normal exit, so a child killed by a signal
        // fails here too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
#else
    std::vector<std::thread> games;
    bool said[Games] = {};
    // g is captured by value because the loop changes it while threads run. Each thread writes its
    // own element of said, which is read after the joins, so no lock is needed.
    for (int g = 0; g < Games; g++) games.emplace_back([&, g] { said[g] = win(g); });
    for (std::thread& t : games) t.join();
    for (int g = 0; g < Games; g++) EXPECT_FALSE(said[g]) << "game " << g;
#endif
    GameRecords after(folder.path(), nullptr);
    after.load();
    EXPECT_EQ(listed(after.best()), "10.00 2027-01-01T12:00:00|11.00 2027-01-01T12:00:01|12.00 2027-01-01T12:00:02|"
                                    "13.00 2027-01-01T12:00:03|14.00 2027-01-01T12:00:04|15.00 2027-01-01T12:00:05|");
}

// Two games started before either won: the later write holds both records,
// although the second game never saw the first one's at its start.
TEST(BestTimes, TheFileIsMergedJustBeforeWriting) {
    TempFolder folder;
    TwoGames games(folder);
    games.first.add_win(30.0f, "2027-01-01T12:00:00", no_run());
    games.second.add_win(40.0f, "2027-01-01T12:05:00", no_run());
    EXPECT_EQ(read_file(folder.file("best-times.txt")),
              "frimble best times 1\n30.00 2027-01-01T12:00:00\n40.00 2027-01-01T12:05:00\n");
    // The second game's table in memory took in the merge as well as the file did: its own 40.00
    // now stands behind the 30.00 it had not loaded.
    EXPECT_EQ(games.second.best().place_of(record(4000, "2027-01-01T12:05:00")), 2);
}

TEST(BestTimes, TheGhostChoiceIsKept) {
    TempFolder folder;
    {
        GameRecords records(folder.path(), nullptr);
        records.load();
        EXPECT_TRUE(records.ghost_on());
        // The choice is written at once, with no win needed, and to a file of its own. Before any
        // choice is stored the ghost is on.
        records.set_ghost_on(false);
    }
    EXPECT_EQ(read_file(folder.file("ghost.txt")), "ghost off\n");
    GameRecords next(folder.path(), nullptr);
    next.load();
    EXPECT_FALSE(next.ghost_on());
}

#ifndef _WIN32
TEST(BestTimes, TheFolderComesFromXdgDataHomeOrHome) {
    const char* saved_data = std::getenv("XDG_DATA_HOME");
    const char* saved_home = std::getenv("HOME");
    // Copied because setenv and unsetenv may invalidate what getenv returned. After this the saved
    // pointers are just tested for null, to tell unset from empty.
    const std::string data = saved_data ? saved_data : "", home = saved_home ? saved_home : "";
    // An empty or relative XDG_DATA_HOME counts as unset and falls back to HOME. With neither
    // usable the folder is the empty string.
    const struct {
        const char* data; // null: unset
        const char* home;
        const char* folder;
    } cases[] = {
        {"/x/data", "/h", "/x/data/frimble"},
        {"", "/h", "/h/.local/share/frimble"},
        {nullptr, "/h", "/h/.local/share/frimble"},
        {"relative/data", "/h", "/h/.local/share/frimble"},
        {nullptr, nullptr, ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        if (c.data)
            setenv("XDG_DATA_HOME", c.data, 1);
        else
            unsetenv("XDG_DATA_HOME");
        if (c.home)
            setenv("HOME", c.home, 1);
        else
            unsetenv("HOME");
        // An EXPECT, not an ASSERT: a failing case must not leave the test before the variables
        // are put back below.
        EXPECT_EQ(DataFolder::user_folder(), c.folder) << (c.data ? c.data : "(unset)");
    }
    // The environment belongs to the whole process, so later tests would see the last case's
    // values. A variable that was unset is removed again rather than left empty.
    if (saved_data)
        setenv("XDG_DATA_HOME", data.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (saved_home)
        setenv("HOME", home.c_str(), 1);
    else
        unsetenv("HOME");
}
#else
TEST(BestTimes, TheFolderIsInAppData) {
    const char* saved = std::getenv("APPDATA");
    const std::string appdata = saved ? saved : "";
    _putenv_s("APPDATA", "C:\\Users\\player\\AppData\\Roaming");
    EXPECT_EQ(DataFolder::user_folder(), "C:\\Users\\player\\AppData\\Roaming\\frimble");
    // On Windows, setting a variable to an empty string removes it, so this also restores an
    // APPDATA that was not set.
    _putenv_s("APPDATA", appdata.c_str());
}
#endif
