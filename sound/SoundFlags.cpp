// The text a sample or stream throws when asked to change its flags.

#include "sound/SoundFlags.h"

const char* const SetFlagsNotImplemented = "FmodSample::set_flags - not implemented.  yell at dorn.";
