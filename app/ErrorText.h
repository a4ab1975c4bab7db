#pragma once

// Where a failed run leaves its message for the entry to print.

#include <string>

#include "mirel/core/MemoryDataSink.h"

// The one process-wide failure message: run_game writes it, the entry prints it.
extern mirel::MemoryDataSink error_text;

// The bytes written to error_text so far.
std::string last_error();
