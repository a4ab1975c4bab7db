// Starts and stops Xvfb or Xorg servers for the tests, and shares one display.

#include "XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <X11/Xlib.h>

namespace tesk_test {

namespace {

constexpr int StartTimeoutMs = 20000;
constexpr int StopTimeoutMs = 5000;

// A full connection is opened and closed again, so true means that the server accepts clients, not
// merely that its socket exists.
bool reachable(const std::string& name) {
    Display* display = XOpenDisplay(name.c_str());
    if (!display) return false;
    XCloseDisplay(display);
    return true;
}

} // namespace

// argv must end with a null pointer, and argv[fd_slot] is a placeholder that gets overwritten with
// the pipe's write end. The server writes its display number there, and the parent reads it before
// it tries to connect.
std::unique_ptr<XServer> XServer::start(const char* const* argv, int fd_slot, std::string* why) {
    int fds[2];
    if (pipe(fds) != 0) {
        if (why) *why = "pipe failed";
        return nullptr;
    }
    std::vector<std::string> args;
    for (const char* const* a = argv; *a; ++a) args.push_back(*a);
    // If pipe() gives 3 and 4, the server is told "-displayfd 4". The descriptor has no
    // close-on-exec flag, so it is still open after execvp.
    args[fd_slot] = std::to_string(fds[1]);

    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        if (why) *why = "fork failed";
        close(fds[0]);
        close(fds[1]);
        return nullptr;
    }
    if (pid == 0) {
        // The server must not outlive a test that crashed or timed out.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died between fork and prctl, its death signal would never come, so the
        // changed parent id is checked as well.
        if (getppid() != parent) _exit(127);
        close(fds[0]);
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        std::vector<char*> cargs;
        // These pointers borrow the strings in args, which must stay untouched until execvp.
        for (std::string& s : args) cargs.push_back(&s[0]);
        cargs.push_back(nullptr);
        execvp(cargs[0], cargs.data());
        // Reached only when execvp failed. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // The parent must drop its own write end, or a server that dies early would never show up as
    // end of file below.
    close(fds[1]);

    // From here the object owns the process, so each early return stops it through the destructor.
    std::unique_ptr<XServer> server(new XServer);
    server->m_pid = pid;
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(StartTimeoutMs);
    while (true) {
        // Recomputed on every round, so the limit covers the whole wait, including the connection
        // attempts below, and not each byte.
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0) break;
        pollfd p = {fds[0], POLLIN, 0};
        if (poll(&p, 1, left) <= 0) break;
        char c;
        ssize_t n = read(fds[0], &c, 1);
        // The number ends at the newline: "99\n" gives the name ":99". A read of 0 means the
        // server closed the pipe.
        if (n <= 0 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        if (why) *why = std::string(args[0]) + " did not report a display number";
        return nullptr; // the destructor stops it
    }
    server->m_name = ":" + number;
    while (std::chrono::steady_clock::now() < deadline) {
        if (reachable(server->m_name)) return server;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (why) *why = args[0] + " on " + server->m_name + " did not accept connections";
    return nullptr;
}

// extra may be null, otherwise it ends with a null pointer. -noreset matters because the probe in
// reachable() may be the first client to leave, and a server without it resets at that point.
std::unique_ptr<XServer> XServer::start_xvfb(const std::string& screen, const char* const* extra, std::string* why) {
    std::vector<const char*> argv = {"Xvfb",         "-displayfd", "FD",  "-screen", "0",
                                     screen.c_str(), "-nolisten",  "tcp", "-noreset"};
    for (const char* const* e = extra; e && *e; ++e) argv.push_back(*e);
    argv.push_back(nullptr);
    return start(argv.data(), 2, why);
}

std::unique_ptr<XServer> XServer::start_xorg(const std::string& config, std::string* why) {
    if (geteuid() != 0) {
        if (why) *why = "Xorg with the dummy driver needs root";
        return nullptr;
    }
    if (access("/usr/lib/xorg/modules/drivers/dummy_drv.so", R_OK) != 0) {
        if (why) *why = "the Xorg dummy video driver is not installed";
        return nullptr;
    }
    char log_template[] = "/tmp/tesk-xorg-XXXXXX";
    // mkstemp creates the file to reserve a unique name. The descriptor is not needed, as Xorg
    // opens the log by its path.
    int log_fd = mkstemp(log_template);
    if (log_fd >= 0) close(log_fd);
    std::string log = log_template;
    const char* argv[] = {"Xorg", "-displayfd", "FD",        "-config",     config.c_str(), "-noreset", "-nolisten",
                          "tcp",  "-logfile",   log.c_str(), "-novtswitch", "-sharevts",    nullptr};
    std::unique_ptr<XServer> server = start(argv, 2, why);
    // On success the destructor deletes the log. On failure no server object is left to do it, so
    // it is removed here.
    if (server)
        server->m_logFile = log;
    else
        unlink(log.c_str());
    return server;
}

XServer::~XServer() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(StopTimeoutMs);
        int status = 0;
        // waitpid returns 0 while the child still runs. It also reaps the child, so no zombie
        // stays behind.
        while (waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    if (!m_logFile.empty()) {
        unlink(m_logFile.c_str());
        // Xorg renames a log that already exists to ".old", and mkstemp has created one.
        unlink((m_logFile + ".old").c_str());
    }
}

void XServer::use() const { setenv("DISPLAY", m_name.c_str(), 1); }

bool SharedDisplay::acquire(std::string* why) {
    const char* shared = std::getenv("DISPLAY");
    // A DISPLAY that is set but does not answer is passed over, and a private server is started
    // instead.
    if (shared && *shared && reachable(shared)) return true;
    m_own = XServer::start_xvfb("1024x768x24", nullptr, why);
    if (!m_own) return false;
    m_own->use();
    return true;
}

} // namespace tesk_test
