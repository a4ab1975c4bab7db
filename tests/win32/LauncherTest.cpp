// The launcher dialog run modally, its controls set and its buttons pressed
// from a timer inside the dialog's own message loop.

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "win32/Launcher.h"
#include "win32/LauncherIds.h"

namespace {

// What the timer does once the dialog is up; its findings land in the test's fields.
using DialogAction = void (*)(HWND dialog);
// A timer procedure gets no user pointer, so the action travels through this one-shot slot:
// run_with fills it before the dialog opens, and act_on_dialog empties it before the action runs.
// Null means nothing is due.
DialogAction pending_action = nullptr;

// Dispatched by whatever message loop runs on the thread, here the dialog's own, so the action
// runs on the test's thread while run_launcher is still blocked. It returns early and waits for
// the next tick until the dialog can be found.
void CALLBACK act_on_dialog(HWND, UINT, UINT_PTR timer, DWORD) {
    // "#32770" is the window class Windows gives its dialog boxes. The title narrows the search to
    // the launcher, so a changed caption would leave the action unrun and the dialog open.
    HWND dialog = FindWindowA("#32770", "Frimble by Brask");
    if (!dialog || !pending_action) return;
    // The timer has no window, so it is killed by the id passed in. A timer left alive would keep
    // ticking after the dialog is gone and could fire the action of a later run_with.
    KillTimer(nullptr, timer);
    DialogAction action = pending_action;
    pending_action = nullptr;
    action(dialog);
}

// Runs the launcher with the action and returns its result; the options
// start from values no dialog row has, so each field shows it was written.
bool run_with(DialogAction action, LaunchOptions& options) {
    options = {};
    options.width = options.height = options.depth = 1;
    options.sound_driver = SoundAlsa;
    pending_action = action;
    // Set before run_launcher, which does not return until the dialog closes. The first tick comes
    // after about 20 ms, and later ones follow until the dialog is found.
    SetTimer(nullptr, 0, 20, act_on_dialog);
    return run_launcher(options);
}

// Sends the notification a real click would send. SendMessageA returns after the dialog has
// handled it, so an action's steps take effect in the order written.
void press(HWND dialog, int button) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); }

// CB_GETLBTEXT takes no buffer size, so a row's text must fit in 64 bytes with its terminator; the
// longest expected one, "Windows Multimedia", has 18 characters.
std::string item_text(HWND dialog, int id, int item) {
    char text[64] = {};
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
    return text;
}

// Controls as the dialog opens, read by the timer.
struct Opened {
    // Texts and item data are pushed in pairs: entry i of modes goes with entry i of mode_data,
    // and likewise for the outputs.
    std::vector<std::string> modes, outputs;
    std::vector<LRESULT> mode_data, output_data;
    // CB_ERR is also -1, so a list with nothing selected and a dialog that was not read both fail
    // a comparison with a real row.
    LRESULT mode_selected = -1, output_selected = -1;
    UINT fullscreen = 0;
    LRESULT detail_min = -1, detail_max = -1, detail = -1;
    RECT rect = {};
    std::string run_text, cancel_text;
} opened;

// Copies the controls into opened, which outlives the dialog, so that the test can compare them
// once run_with has returned. The reset first keeps values of an earlier run from passing for new
// ones.
void read_opened(HWND dialog) {
    opened = Opened();
    for (int i = 0; i < SendDlgItemMessageA(dialog, IDC_DISPLAY_MODE, CB_GETCOUNT, 0, 0); ++i) {
        opened.modes.push_back(item_text(dialog, IDC_DISPLAY_MODE, i));
        opened.mode_data.push_back(SendDlgItemMessageA(dialog, IDC_DISPLAY_MODE, CB_GETITEMDATA, i, 0));
    }
    for (int i = 0; i < SendDlgItemMessageA(dialog, IDC_SOUND_OUTPUT, CB_GETCOUNT, 0, 0); ++i) {
        opened.outputs.push_back(item_text(dialog, IDC_SOUND_OUTPUT, i));
        opened.output_data.push_back(SendDlgItemMessageA(dialog, IDC_SOUND_OUTPUT, CB_GETITEMDATA, i, 0));
    }
    opened.mode_selected = SendDlgItemMessageA(dialog, IDC_DISPLAY_MODE, CB_GETCURSEL, 0, 0);
    opened.output_selected = SendDlgItemMessageA(dialog, IDC_SOUND_OUTPUT, CB_GETCURSEL, 0, 0);
    opened.fullscreen = IsDlgButtonChecked(dialog, IDC_FULLSCREEN);
    opened.detail_min = SendDlgItemMessageA(dialog, IDC_DETAIL, TBM_GETRANGEMIN, 0, 0);
    opened.detail_max = SendDlgItemMessageA(dialog, IDC_DETAIL, TBM_GETRANGEMAX, 0, 0);
    opened.detail = SendDlgItemMessageA(dialog, IDC_DETAIL, TBM_GETPOS, 0, 0);
    GetWindowRect(dialog, &opened.rect);
    char text[32] = {};
    GetDlgItemTextA(dialog, IDOK, text, sizeof text);
    opened.run_text = text;
    GetDlgItemTextA(dialog, IDCANCEL, text, sizeof text);
    opened.cancel_text = text;
    // Ends the modal dialog; without a button press run_launcher would go on waiting and the test
    // would hang.
    press(dialog, IDCANCEL);
}

} // namespace

TEST(Launcher, OpensCentredWithItsListsAndDefaults) {
    LaunchOptions options;
    EXPECT_FALSE(run_with(read_opened, options));

    const std::vector<std::string> modes = {"640x480 16bpp", "800x600 16bpp", "1024x768 16bpp",
                                            "640x480 32bpp", "800x600 32bpp", "1024x768 32bpp"};
    EXPECT_EQ(opened.modes, modes);
    // The data equals the row number, so a choice can be traced from either one.
    EXPECT_EQ(opened.mode_data, (std::vector<LRESULT>{0, 1, 2, 3, 4, 5}));
    const std::vector<std::string> outputs = {"Direct Sound", "Windows Multimedia", "No sound"};
    EXPECT_EQ(opened.outputs, outputs);
    EXPECT_EQ(opened.output_data, (std::vector<LRESULT>{0, 1, 2}));
    // The three 16bpp rows come first, so row 3 is 640x480 32bpp.
    EXPECT_EQ(opened.mode_selected, 3);
    EXPECT_EQ(opened.output_selected, 0);
    EXPECT_EQ(opened.fullscreen, static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(opened.detail_min, 0);
    EXPECT_EQ(opened.detail_max, 2);
    EXPECT_EQ(opened.detail, 2);
    EXPECT_EQ(opened.run_text, "Run it");
    EXPECT_EQ(opened.cancel_text, "Cancel");

    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    const int width = opened.rect.right - opened.rect.left;
    const int height = opened.rect.bottom - opened.rect.top;
    // Each half is rounded down by itself, which matters for odd sizes: a dialog 301 wide on a
    // desktop 1024 wide starts at 512 - 150 = 362, where (1024 - 301) / 2 would give 361.
    EXPECT_EQ(opened.rect.left, desktop.right / 2 - width / 2 + desktop.left);
    EXPECT_EQ(opened.rect.top, desktop.bottom / 2 - height / 2 + desktop.top);
}

TEST(Launcher, CancelLeavesTheOptionsAlone) {
    LaunchOptions options;
    EXPECT_FALSE(run_with([](HWND dialog) { press(dialog, IDCANCEL); }, options));
    // 1 and SoundAlsa are the marks run_with put in, so finding them again shows that cancelling
    // wrote neither field.
    EXPECT_EQ(options.width, 1u);
    EXPECT_EQ(options.sound_driver, SoundAlsa);
}

TEST(Launcher, RunItTakesTheValuesFromTheControls) {
    // An action changes just the controls it names, so a row also checks that the others still
    // give their defaults.
    struct Case {
        DialogAction action;
        LaunchOptions expected;
    } cases[] = {
        // At once: the defaults.
        {[](HWND dialog) { press(dialog, IDOK); }, {640, 480, 32, true, SoundDirectSound, DetailFull}},
        {[](HWND dialog) {
             // CB_SETCURSEL raises no CBN_SELCHANGE, so the launcher gets no notice of the new row
             // and has to pick it up from the control itself.
             SendDlgItemMessageA(dialog, IDC_DISPLAY_MODE, CB_SETCURSEL, 0, 0);
             CheckDlgButton(dialog, IDC_FULLSCREEN, BST_UNCHECKED);
             SendDlgItemMessageA(dialog, IDC_SOUND_OUTPUT, CB_SETCURSEL, 1, 0);
             SendDlgItemMessageA(dialog, IDC_DETAIL, TBM_SETPOS, TRUE, 0);
             press(dialog, IDOK);
         },
         {640, 480, 16, false, SoundWindowsMultimedia, DetailLow}},
        {[](HWND dialog) {
             // Row 5 is the last mode, 1024x768 32bpp, and row 2 the last output. The check box is
             // left alone and stays set.
             SendDlgItemMessageA(dialog, IDC_DISPLAY_MODE, CB_SETCURSEL, 5, 0);
             SendDlgItemMessageA(dialog, IDC_SOUND_OUTPUT, CB_SETCURSEL, 2, 0);
             SendDlgItemMessageA(dialog, IDC_DETAIL, TBM_SETPOS, TRUE, 1);
             press(dialog, IDOK);
         },
         {1024, 768, 32, true, SoundNone, DetailMedium}},
        {[](HWND dialog) {
             SendDlgItemMessageA(dialog, IDC_DISPLAY_MODE, CB_SETCURSEL, 1, 0);
             press(dialog, IDOK);
         },
         {800, 600, 16, true, SoundDirectSound, DetailFull}},
    };
    int row = 0;
    for (const Case& c : cases) {
        LaunchOptions options;
        ASSERT_TRUE(run_with(c.action, options)) << "case " << row;
        EXPECT_EQ(options.width, c.expected.width) << "case " << row;
        EXPECT_EQ(options.height, c.expected.height) << "case " << row;
        EXPECT_EQ(options.depth, c.expected.depth) << "case " << row;
        EXPECT_EQ(options.fullscreen, c.expected.fullscreen) << "case " << row;
        EXPECT_EQ(options.sound_driver, c.expected.sound_driver) << "case " << row;
        EXPECT_EQ(options.detail, c.expected.detail) << "case " << row;
        ++row;
    }
}

TEST(Launcher, ListWithNothingSelectedKeepsTheDialogsValue) {
    LaunchOptions options;
    ASSERT_TRUE(run_with(
        [](HWND dialog) {
            // -1 clears the selection. The fields must then hold 640, 32 and Direct Sound, the
            // dialog's defaults, and not the marks from run_with.
            SendDlgItemMessageA(dialog, IDC_DISPLAY_MODE, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            SendDlgItemMessageA(dialog, IDC_SOUND_OUTPUT, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            press(dialog, IDOK);
        },
        options));
    EXPECT_EQ(options.width, 640u);
    EXPECT_EQ(options.depth, 32u);
    EXPECT_EQ(options.sound_driver, SoundDirectSound);
}
