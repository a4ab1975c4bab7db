// Forking, waiting for and killing the programs the tests run.

#include "tests/tesk/support/ChildProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace tesk_test {

namespace {
constexpr int PollMs = 20;
}

void ChildProcess::start(const std::function<void()>& in_child) {
    pid_t parent = getpid();
    // Both processes go on from here. The parent returns with the child's pid, while the child
    // sees 0 and must end inside this function, or a second copy of the test would run on.
    m_pid = fork();
    if (m_pid != 0) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before the death signal was armed.
    if (getppid() != parent) _exit(127);
    in_child();
    // Reached when in_child returns, as after a failed exec. _exit skips the exit handlers and
    // stdio buffers copied from the parent.
    _exit(127);
}

ChildProcess::~ChildProcess() {
    if (m_pid > 0 && !m_exited) {
        kill(m_pid, SIGKILL);
        // SIGKILL cannot be caught, so this blocking wait ends soon and leaves no zombie.
        waitpid(m_pid, nullptr, 0);
    }
}

int ChildProcess::wait_exit(int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // A timeout of 0 gives -1 without looking at the child.
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_exited = true;
            // Exit code 3 gives 3; death by SIGKILL (9) gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(PollMs));
    }
    return -1;
}

bool ChildProcess::running() {
    if (m_exited) return false;
    int status = 0;
    return waitpid(m_pid, &status, WNOHANG) == 0;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace tesk_test
