#pragma once

// A program a test runs in a process of its own, killed with the test.

#include <sys/types.h>

#include <functional>
#include <string>

namespace tesk_test {

class ChildProcess {
public:
    ChildProcess() = default;
    // Kills and reaps a child that has not been seen to exit.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Forks a child that dies with its parent and runs in_child there, which
    // must end in an exec or in _exit.
    void start(const std::function<void()>& in_child);

    // The exit status (128 + the signal for a killed child), or -1 when it
    // did not end in time.
    int wait_exit(int timeout_ms);
    bool running();
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    bool m_exited = false;
};

// The whole of a file, such as the one a child's output went to; empty when it cannot be read.
std::string read_file(const std::string& path);

} // namespace tesk_test
