// Reads the player's mapping file line by line into SDL's controller database.

#include "app/input/MappingFile.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

// Finds the player's mapping file and feeds it to SDL one line at a time. Each line that is not
// blank or a comment is first tested for its platform, then offered to SDL, and the counts in
// MappingLoad record how each one ended. Nothing here starts SDL's controller part: the caller
// does that before loading.
constexpr const char* FileName = "gamecontrollerdb.txt";
constexpr const char* PlatformField = "platform:";

const char* environment(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, so the caller's fallback applies to both.
    return value && *value ? value : nullptr;
}

// SDL's own file loader passes over lines meant for other systems; adding a
// line at a time, that test is ours.
bool for_other_platform(const std::string& line) {
    size_t at = line.find(PlatformField);
    // A line that names no platform is meant for every system.
    if (at == std::string::npos) return false;
    size_t start = at + std::strlen(PlatformField);
    size_t end = line.find(',', start);
    std::string platform = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // On Linux "platform:Windows," gives "Windows", which differs from SDL's "Linux", so the line
    // is skipped; the comparison is exact, case included.
    return platform != SDL_GetPlatform();
}

bool blank_or_comment(const std::string& line) {
    for (char c : line) {
        if (c == '#') return true;
        if (c != ' ' && c != '\t' && c != '\r') return false;
    }
    return true;
}

} // namespace

std::string mapping_file_path() {
#ifdef _WIN32
    const char* appdata = environment("APPDATA");
    if (!appdata) return std::string();
    return std::string(appdata) + "\\frimble\\" + FileName;
#else
    if (const char* config = environment("XDG_CONFIG_HOME")) return std::string(config) + "/frimble/" + FileName;
    const char* home = environment("HOME");
    if (!home) return std::string();
    return std::string(home) + "/.config/frimble/" + FileName;
#endif
}

MappingLoad load_mapping_file(const std::string& path, std::FILE* errors) {
    MappingLoad load;
    if (path.empty()) return load;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return load;
    load.found = true;
    std::string line;
    int number = 0;
    bool more = true;
    while (more) {
        line.clear();
        int c;
        while ((c = std::fgetc(file)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
        more = c != EOF;
        // The newline that ends the last line starts no further line, so nothing is counted after
        // it.
        if (!more && line.empty()) break;
        number++;
        // The file is opened in binary mode, so a Windows line end leaves its carriage return
        // here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (blank_or_comment(line)) continue;
        if (for_other_platform(line)) {
            load.skipped++;
            continue;
        }
        if (SDL_GameControllerAddMapping(line.c_str()) < 0) {
            load.malformed++;
            std::fprintf(errors, "%s:%d: not a game controller mapping (%s)\n", path.c_str(), number, SDL_GetError());
            continue;
        }
        load.added++;
    }
    std::fclose(file);
    return load;
}
