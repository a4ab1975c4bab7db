#pragma once

// X servers of the tests' own and the display they share.

#include <memory>
#include <string>

struct _XDisplay;

namespace tesk_test {

// An X server started by a test on a display number the server picks itself
// (-displayfd), so tests running in parallel never collide. It dies with the
// test process, and the destructor stops it.
class XServer {
public:
    // Xvfb with one screen, for example "1024x768x24"; extra arguments are
    // appended as given. Null when it did not start; *why says why.
    static std::unique_ptr<XServer> start_xvfb(const std::string& screen, const char* const* extra = nullptr,
                                               std::string* why = nullptr);
    // Xorg with the dummy video driver and the given configuration file (needs root).
    static std::unique_ptr<XServer> start_xorg(const std::string& config, std::string* why = nullptr);

    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& name() const { return m_name; }
    // Points DISPLAY at this server for everything the test opens from now on.
    void use() const;

private:
    XServer() = default;
    static std::unique_ptr<XServer> start(const char* const* argv, int fd_slot, std::string* why);

    int m_pid = -1;
    std::string m_name;
    std::string m_logFile;
};

// The display a test that only needs a GL context should use: the shared one
// in DISPLAY when set (scripts/check), else a server of its own.
class SharedDisplay {
public:
    // Returns false (and a reason) when no display can be had.
    bool acquire(std::string* why);

private:
    std::unique_ptr<XServer> m_own;
};

} // namespace tesk_test
