#pragma once

// Finding a program's top-level window by its title, as a user would see it.

struct _XDisplay;

namespace tesk_test {

class ChildProcess;

// The first window at or below `window`, depth first, whose name is title; 0 when none is.
unsigned long find_titled_window(_XDisplay* display, unsigned long window, const char* title);

// Waits while the process runs for a window of that title to be viewable;
// 0 when the time runs out or the process ends first.
unsigned long wait_titled_window(_XDisplay* display, const char* title, ChildProcess& process, int timeout_ms);

} // namespace tesk_test
