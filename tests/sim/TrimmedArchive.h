#pragma once

// The build's data.zip with a member taken out, for set-ups that must fail halfway.

#include <string>

// A copy of the build's data.zip without one member, in the test's
// temporary folder; empty when it cannot be written.
std::string archive_without(const std::string& member);

// A member a set-up reads, and where the set-up stops without it.
struct MissingMember {
    const char* member;
    const char* stops_at;
};
