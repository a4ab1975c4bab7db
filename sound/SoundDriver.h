#pragma once

// The sound output chosen at launch: by the Linux command line (0, 3, 4, 5)
// or the Windows launcher (0, 1, 2).
enum SoundDriver : int {
    SoundNone = 0,
    SoundWindowsMultimedia = 1,
    SoundDirectSound = 2,
    SoundOss = 3,
    SoundEsd = 4,
    SoundAlsa = 5,
};
