// The best-times list, its order, and the parsing and writing of its text file.

#include "app/records/BestTimes.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Keeps a short sorted list of won rounds and turns it into text and back. Reading checks the size
// and the header first, then parses line by line and passes each good record through insert, so
// the list comes out sorted and cut to BestTimesKept whatever the order in the file. Merging adds
// records through the same insert, and the order rests on better throughout. The problem text is
// shared down the whole parse: parse_best_times clears it, and the first message written stays.
const char* const BestTimesHeader = "frimble best times 1";

namespace {

constexpr const char* HeaderStem = "frimble best times ";
constexpr int FormatVersion = 1;
constexpr size_t MaxLineLength = 64; // a record line is 25 characters; far longer is no record

// Every format holds one %d, or none.
void set_problem(char* problem, size_t size, const char* format, int value) {
    if (problem[0] != '\0') return; // the first problem is the one reported
    std::snprintf(problem, size, format, value);
}

// True for n of 0 as well, so callers that need at least one digit check the length themselves.
bool digits(const char* s, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// The characters must already have passed digits. Callers hand over six at most, which an int
// holds.
int number(const char* s, size_t n) {
    int v = 0;
    for (size_t i = 0; i < n; i++) v = v * 10 + (s[i] - '0');
    return v;
}

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table; valid_date checks that before it calls.
int days_in(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : days[month - 1];
}

// "41.37": digits, a point and two digits, at most 24 hours.
bool parse_time(const char* s, size_t n, long& centiseconds) {
    // Four characters is the shortest form, "0.00", and eight the longest, "86400.00".
    if (n < 4 || n > 8 || s[n - 3] != '.') return false;
    if (!digits(s, n - 3) || !digits(s + n - 2, 2)) return false;
    centiseconds = static_cast<long>(number(s, n - 3)) * 100 + number(s + n - 2, 2);
    // "86400.00" gives 8640000, just the limit, and passes; "86400.01" does not.
    return centiseconds <= MaxCentiseconds;
}

// One record line without its line end; the problem's line number is given.
bool parse_line(const char* s, size_t n, int line, BestTime& out, char* problem, size_t size) {
    if (n == 0) {
        set_problem(problem, size, "line %d is empty", line);
        return false;
    }
    if (n > MaxLineLength) {
        set_problem(problem, size, "line %d is too long for a record", line);
        return false;
    }
    const char* space = static_cast<const char*>(std::memchr(s, ' ', n));
    if (!space) {
        set_problem(problem, size, "line %d is cut short", line);
        return false;
    }
    const size_t time_length = static_cast<size_t>(space - s);
    if (!parse_time(s, time_length, out.centiseconds)) {
        set_problem(problem, size, "line %d: the time is not a number of seconds from 0 to 24 hours", line);
        return false;
    }
    const char* date = space + 1;
    // For "41.37 2024-05-01T10:00:00" n is 25 and the time takes 5, which leaves 19 for the date.
    // A second space would count as part of the date and make it fail.
    const size_t date_length = n - time_length - 1;
    if (!valid_date(date, date_length)) {
        set_problem(problem, size, "line %d: the date does not parse", line);
        return false;
    }
    std::memcpy(out.date, date, DateLength);
    out.date[DateLength] = '\0';
    return true;
}

} // namespace

bool better(const BestTime& a, const BestTime& b) {
    if (a.centiseconds != b.centiseconds) return a.centiseconds < b.centiseconds;
    // Dates have fixed width with the largest unit first, so text order is also time order.
    return std::strcmp(a.date, b.date) < 0;
}

bool same_record(const BestTime& a, const BestTime& b) {
    return a.centiseconds == b.centiseconds && std::strcmp(a.date, b.date) == 0;
}

int BestTimes::insert(const BestTime& record) {
    int at = 0;
    // Equal records keep their order: the new one goes after those as good.
    while (at < count && !better(record, records[at])) at++;
    // The list is full and the record beats none of it.
    if (at >= BestTimesKept) return 0;
    // In a full list the shift starts at the last slot and so drops the worst record; otherwise it
    // opens a new slot at the end.
    const int last = count < BestTimesKept ? count : BestTimesKept - 1;
    // Runs from the end down so that each record is copied before it is overwritten. With 40, 42
    // and 45 held, 43 gets index 2: 45 moves to index 3 and the place returned is 3.
    for (int i = last; i > at; i--) records[i] = records[i - 1];
    records[at] = record;
    if (count < BestTimesKept) count++;
    return at + 1;
}

void BestTimes::merge(const BestTimes& other) {
    // Marks the records here already paired with one of the other list. Each pairs only once, so a
    // record held once here and twice there is inserted one more time.
    bool used[BestTimesKept] = {};
    for (int i = 0; i < other.count; i++) {
        bool held = false;
        for (int j = 0; j < count && !held; j++) {
            if (used[j] || !same_record(records[j], other.records[i])) continue;
            used[j] = true;
            held = true;
        }
        if (held) continue;
        const int at = insert(other.records[i]);
        // Nothing was inserted, so nothing shifted and the marks still fit.
        if (at == 0) continue;
        // The shift moved the marks of the records after the new one.
        for (int j = BestTimesKept - 1; j >= at; j--) used[j] = used[j - 1];
        // The new record stands for the one just merged, so a later duplicate must not pair with
        // it.
        used[at - 1] = true;
    }
}

int BestTimes::place_of(const BestTime& record) const {
    for (int i = 0; i < count; i++)
        if (same_record(records[i], record)) return i + 1;
    return 0;
}

long to_centiseconds(float seconds) {
    char text[32];
    // Rounding is left to the same two-decimal formatting that a shown time gets: 41.366 becomes
    // "41.37", then 41 * 100 + 37 = 4137.
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(seconds));
    long whole = 0, hundredths = 0;
    // Infinity and NaN print without digits and end up one past the limit, a value parse_time
    // would refuse.
    if (std::sscanf(text, "%ld.%ld", &whole, &hundredths) != 2) return MaxCentiseconds + 1;
    return whole * 100 + hundredths;
}

void format_time(long centiseconds, char* out, size_t size) {
    std::snprintf(out, size, "%ld.%02ld", centiseconds / 100, centiseconds % 100);
}

bool valid_date(const char* s, size_t n) {
    // The length comes first because the separator tests index up to 16 without looking for an
    // end.
    if (n != DateLength) return false;
    if (s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':') return false;
    // Offset and length of year, month, day, hour, minute and second.
    const size_t fields[6][2] = {{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}};
    int v[6];
    for (int i = 0; i < 6; i++) {
        if (!digits(s + fields[i][0], fields[i][1])) return false;
        v[i] = number(s + fields[i][0], fields[i][1]);
    }
    if (v[0] < 1 || v[1] < 1 || v[1] > 12) return false;
    if (v[2] < 1 || v[2] > days_in(v[0], v[1])) return false;
    return v[3] <= 23 && v[4] <= 59 && v[5] <= 59;
}

bool parse_best_times(const char* text, size_t size, BestTimes& out, char* problem, size_t problem_size) {
    out.count = 0;
    problem[0] = '\0';
    if (size == 0) {
        set_problem(problem, problem_size, "is empty", 0);
        return false;
    }
    if (size > BestTimesMaxBytes) {
        set_problem(problem, problem_size, "is larger than 1 MiB", 0);
        return false;
    }
    const char* end = text + size;
    const char* nl = static_cast<const char*>(std::memchr(text, '\n', size));
    size_t first = static_cast<size_t>((nl ? nl : end) - text);
    if (first > 0 && text[first - 1] == '\r') first--;
    const size_t stem = std::strlen(HeaderStem);
    // At least one version digit must follow the stem, and six at most, so that number cannot
    // overflow.
    if (first <= stem || std::memcmp(text, HeaderStem, stem) != 0 || !digits(text + stem, first - stem) ||
        first - stem > 6) {
        set_problem(problem, problem_size, "is not a best-times file", 0);
        return false;
    }
    const int version = number(text + stem, first - stem);
    if (version != FormatVersion) {
        set_problem(problem, problem_size, "is in format %d, which this game does not know", version);
        return false;
    }
    if (!nl) {
        set_problem(problem, problem_size, "line %d is cut short", 1);
        // The header was recognised, so this counts as a best-times file with no records, and the
        // problem is still reported.
        return true;
    }
    int line = 1;
    for (const char* s = nl + 1; s < end;) {
        line++;
        const char* e = static_cast<const char*>(std::memchr(s, '\n', static_cast<size_t>(end - s)));
        // A last line without its newline is not read even if it would parse, since the missing
        // part cannot be known.
        if (!e) {
            set_problem(problem, problem_size, "line %d is cut short", line);
            break;
        }
        size_t n = static_cast<size_t>(e - s);
        if (n > 0 && s[n - 1] == '\r') n--;
        BestTime record;
        // A bad line costs only itself; the lines after it are still read.
        if (parse_line(s, n, line, record, problem, problem_size)) out.insert(record);
        s = e + 1;
    }
    return true;
}

size_t format_best_times(const BestTimes& times, char* out, size_t size) {
    size_t used = 0;
    int n = std::snprintf(out, size, "%s\n", BestTimesHeader);
    // snprintf returns the length it needed, so a value equal to the room left already means the
    // text was cut to fit the terminator.
    if (n < 0 || static_cast<size_t>(n) >= size) return 0;
    used = static_cast<size_t>(n);
    for (int i = 0; i < times.count; i++) {
        const BestTime& r = times.records[i];
        n = std::snprintf(out + used, size - used, "%ld.%02ld %s\n", r.centiseconds / 100, r.centiseconds % 100,
                          r.date);
        if (n < 0 || static_cast<size_t>(n) >= size - used) return 0;
        used += static_cast<size_t>(n);
    }
    return used;
}
