#pragma once

// Resource and control numbers of the launcher dialog, shared by its
// resource script and its procedure.

#define IDD_LAUNCHER 101
#define IDC_DISPLAY_MODE 1000
#define IDC_FULLSCREEN 1001
#define IDC_SOUND_OUTPUT 1002
#define IDC_DETAIL 1005
