/*
 * Holds the text that set_flags throws for modules, samples and streams.
 */
#include "sound/SoundFlags.h"

const char* const SetFlagsNotImplemented = "FmodSample::set_flags - not implemented.  yell at dorn.";
