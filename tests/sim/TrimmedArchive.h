#pragma once

// The build's data.zip with a member taken out, for set-ups that must fail halfway.

#include <string>

// A copy of the build's data.zip without one member, as data.zip in a folder
// of this process's own under the test's temporary folder; the folder goes
// with the object. ok() is false when the copy could not be made.
class TrimmedArchive {
public:
    explicit TrimmedArchive(const std::string& member);
    ~TrimmedArchive();

    bool ok() const { return m_ok; }
    const std::string& folder() const { return m_folder; }
    std::string path() const { return m_folder + "/data.zip"; }

    // One owner removes the folder.
    TrimmedArchive(const TrimmedArchive&) = delete;
    TrimmedArchive& operator=(const TrimmedArchive&) = delete;

private:
    std::string m_folder;
    bool m_ok = false;
};

// A member a set-up reads, and where the set-up stops without it.
struct MissingMember {
    const char* member;
    const char* stops_at;
};
