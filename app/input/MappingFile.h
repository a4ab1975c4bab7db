#pragma once

// The player's own controller mappings: gamecontrollerdb.txt in the user's
// config folder, one SDL mapping a line.

#include <cstdio>
#include <string>

// $XDG_CONFIG_HOME/frimble/gamecontrollerdb.txt (~/.config/frimble/ when
// unset or empty) on Linux, %APPDATA%\frimble\gamecontrollerdb.txt on
// Windows; empty when neither the variable nor a home folder is known.
std::string mapping_file_path();

struct MappingLoad {
    bool found = false; // the file could be opened
    int added = 0;      // mappings SDL took (new or replacing one)
    int skipped = 0;    // lines for another platform
    int malformed = 0;  // lines SDL could not parse, each reported
};

// Adds each mapping of the file to SDL (its controller part started), line
// by line so that a line SDL refuses is reported to errors as
// "FILE:LINE: ..." while the others still load. Blank lines and # comments
// are passed over. A missing file is no error.
MappingLoad load_mapping_file(const std::string& path, std::FILE* errors);
