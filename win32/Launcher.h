#pragma once

#include <cstdint>

#include "app/LaunchOptions.h"

struct HWND__;

// The launcher dialog of the Windows program: it asks for the launch options
// before the game window opens.

// Runs dialog 101 modally and copies its values into options; false when the
// player cancelled (or the dialog could not be shown).
bool run_launcher(LaunchOptions& options);

// The dialog's procedure; the system calls it for dialog 101.
intptr_t __stdcall launcher_dialog_proc(HWND__* dialog, unsigned int message, uintptr_t wparam, intptr_t lparam);

// The dialog's values: filled by its procedure, copied out by run_launcher.
extern LaunchOptions launcher_values;
