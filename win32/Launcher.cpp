// The launcher dialog: its tables, its procedure and the modal run.

#include "win32/Launcher.h"

#include <windows.h>
#include <commctrl.h>

#include "win32/LauncherIds.h"

// Shows a modal dialog and turns what its controls hold into launch options. The lists are filled
// from constant tables, and the chosen rows lead back to typed values. The dialog procedure takes
// no context pointer, so it shares this global with run_launcher. Opening the dialog sets controls
// and global to the same defaults, OK overwrites the global from the controls, and only then does
// the caller receive a copy.
LaunchOptions launcher_values;

namespace {

struct DisplayMode {
    const char* text;
    uint32_t width, height, depth;
};

const DisplayMode DisplayModes[] = {
    {"640x480 16bpp", 640, 480, 16}, {"800x600 16bpp", 800, 600, 16}, {"1024x768 16bpp", 1024, 768, 16},
    {"640x480 32bpp", 640, 480, 32}, {"800x600 32bpp", 800, 600, 32}, {"1024x768 32bpp", 1024, 768, 32},
};
constexpr int DisplayModeCount = sizeof DisplayModes / sizeof DisplayModes[0];
// An index into DisplayModes, so it depends on the row order: row 3 is 640x480 at 32 bits.
constexpr int DefaultDisplayMode = 3;

struct SoundOutput {
    const char* text;
    SoundDriver driver;
};

const SoundOutput SoundOutputs[] = {
    {"Direct Sound", SoundDirectSound},
    {"Windows Multimedia", SoundWindowsMultimedia},
    {"No sound", SoundNone},
};
constexpr int SoundOutputCount = sizeof SoundOutputs / sizeof SoundOutputs[0];
constexpr int DefaultSoundOutput = 0;

constexpr int DetailPositions = 2; // the trackbar runs 0 (low) to 2 (full)

void centre_on_desktop(HWND dialog) {
    RECT desktop, own;
    GetWindowRect(GetDesktopWindow(), &desktop);
    GetWindowRect(dialog, &own);
    int width = own.right - own.left;
    int height = own.bottom - own.top;
    // For a desktop 1920 wide starting at 0 and a dialog 400 wide, this gives 960 - 200 + 0 = 760.
    int left = desktop.right / 2 - width / 2 + desktop.left;
    int top = desktop.bottom / 2 - height / 2 + desktop.top;
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Each item carries its row of the table as item data.
void fill_list(HWND dialog, int id, const char* const* texts, int count, int selected) {
    for (int row = 0; row < count; ++row) {
        LRESULT item = SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[row]));
        // CB_ADDSTRING returns the position the string was given, which a sorting box picks
        // itself, so the row is stored with the item.
        SendDlgItemMessageA(dialog, id, CB_SETITEMDATA, static_cast<WPARAM>(item), row);
    }
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// The table row of the selected item; -1 when nothing is selected, so that
// no row outside the table is read.
int selected_row(HWND dialog, int id, int count) {
    LRESULT item = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    if (item == CB_ERR) return -1;
    LRESULT row = SendDlgItemMessageA(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(item), 0);
    // A failed CB_GETITEMDATA returns CB_ERR, which is negative, so the range test turns it into
    // -1 too.
    return row >= 0 && row < count ? static_cast<int>(row) : -1;
}

// Indexes the table unchecked: callers pass the default row or one that selected_row has
// validated.
void set_display_mode(int row) {
    launcher_values.width = DisplayModes[row].width;
    launcher_values.height = DisplayModes[row].height;
    launcher_values.depth = DisplayModes[row].depth;
}

void initialise(HWND dialog) {
    centre_on_desktop(dialog);

    const char* modes[DisplayModeCount];
    for (int row = 0; row < DisplayModeCount; ++row) modes[row] = DisplayModes[row].text;
    fill_list(dialog, IDC_DISPLAY_MODE, modes, DisplayModeCount, DefaultDisplayMode);
    set_display_mode(DefaultDisplayMode);

    const char* outputs[SoundOutputCount];
    for (int row = 0; row < SoundOutputCount; ++row) outputs[row] = SoundOutputs[row].text;
    fill_list(dialog, IDC_SOUND_OUTPUT, outputs, SoundOutputCount, DefaultSoundOutput);
    launcher_values.sound_driver = SoundOutputs[DefaultSoundOutput].driver;

    CheckDlgButton(dialog, IDC_FULLSCREEN, BST_CHECKED);
    launcher_values.fullscreen = true;

    // The low word is the minimum and the high word the maximum; FALSE puts off the redraw until
    // the position is set.
    SendDlgItemMessageA(dialog, IDC_DETAIL, TBM_SETRANGE, FALSE, MAKELPARAM(0, DetailPositions));
    SendDlgItemMessageA(dialog, IDC_DETAIL, TBM_SETPOS, TRUE, DetailFull);
    launcher_values.detail = DetailFull;
}

// A list without a valid selection leaves its value as initialise set it.
void read_controls(HWND dialog) {
    int mode = selected_row(dialog, IDC_DISPLAY_MODE, DisplayModeCount);
    if (mode >= 0) set_display_mode(mode);
    int output = selected_row(dialog, IDC_SOUND_OUTPUT, SoundOutputCount);
    if (output >= 0) launcher_values.sound_driver = SoundOutputs[output].driver;
    launcher_values.fullscreen = IsDlgButtonChecked(dialog, IDC_FULLSCREEN) == BST_CHECKED;
    LRESULT position = SendDlgItemMessageA(dialog, IDC_DETAIL, TBM_GETPOS, 0, 0);
    // The cast relies on the DetailLevel values matching the trackbar positions.
    launcher_values.detail = static_cast<DetailLevel>(position);
}

} // namespace

intptr_t __stdcall launcher_dialog_proc(HWND dialog, unsigned int message, uintptr_t wparam, intptr_t) {
    if (message == WM_INITDIALOG) {
        initialise(dialog);
        return TRUE; // the system gives the first control the focus
    }
    if (message != WM_COMMAND) return FALSE;
    // The low word is the control's id; list notifications also arrive as WM_COMMAND and end in
    // the default case.
    switch (LOWORD(wparam)) {
    case IDOK: // "Run it", and Enter
        read_controls(dialog);
        // The second argument becomes DialogBoxParamA's result, and run_launcher accepts only 1.
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL: // "Cancel", Escape and the close box
        EndDialog(dialog, 0);
        return TRUE;
    default: return FALSE;
    }
}

bool run_launcher(LaunchOptions& options) {
    // The trackbar's class must be registered before the dialog is created, or the dialog's
    // creation fails.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    INT_PTR result =
        DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_LAUNCHER), nullptr, launcher_dialog_proc, 0);
    // 0 is Cancel; -1 means the dialog could not be shown, and then nothing
    // was chosen either.
    if (result != 1) return false;
    // Reached only after OK, so a cancelled run leaves the caller's options untouched.
    options = launcher_values;
    return true;
}
