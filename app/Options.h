#pragma once

// Reading the launch options from the Linux command line.

#include "app/LaunchOptions.h"

// Fills the options from the command line (defaults first). Complaints go to
// standard error and the parse goes on; returns false only when "-help" was
// met, after printing the usage text.
bool parse_options(LaunchOptions& options, int argc, char** argv);

// The usage text printed by "-help".
extern const char* const UsageText;
