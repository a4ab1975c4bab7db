#pragma once

// The ten best won rounds and their text file: a first line naming the
// format, then one line a record, best first: the time in seconds with two
// decimals, one space, the local date and time of the win.

#include <cstddef>

constexpr int BestTimesKept = 10;
constexpr int DateLength = 19; // YYYY-MM-DDTHH:MM:SS
constexpr long MaxCentiseconds = 24L * 3600 * 100;
constexpr size_t BestTimesMaxBytes = 1024 * 1024;
extern const char* const BestTimesHeader; // the first line, without its newline

struct BestTime {
    long centiseconds = 0;          // as the HUD shows the time, rounded to two decimals
    char date[DateLength + 1] = {}; // local time of the win
};

// Best first; among equal times the earlier win first.
bool better(const BestTime& a, const BestTime& b);
bool same_record(const BestTime& a, const BestTime& b);

struct BestTimes {
    BestTime records[BestTimesKept];
    int count = 0;

    // Puts the record in its place; returns that place (1 the best), or 0
    // when it does not make the ten.
    int insert(const BestTime& record);
    // Every record of the other list that this one does not hold yet (a
    // record held twice there is kept twice).
    void merge(const BestTimes& other);
    // 1 the best, 0 when the record is not among them.
    int place_of(const BestTime& record) const;
};

// The time the HUD shows for a number of seconds, in hundredths.
long to_centiseconds(float seconds);

// "41.37" from 4137; at least 8 bytes.
void format_time(long centiseconds, char* out, size_t size);

// Reads the text of a file. Every record that parses goes into out (the ten
// best of them); the first problem is described in problem (empty when the
// file is sound). Returns false when the file is not in this format at all
// (nothing parsed).
bool parse_best_times(const char* text, size_t size, BestTimes& out, char* problem, size_t problem_size);

// The file's text; returns its length, or 0 when it does not fit.
size_t format_best_times(const BestTimes& times, char* out, size_t size);

// Whether text is a date of the form YYYY-MM-DDTHH:MM:SS that exists.
bool valid_date(const char* text, size_t length);
