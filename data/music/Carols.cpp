// The melodies and chord charts of the carols both tunes play.

#include "data/music/Carols.h"

namespace tune::carols {

// Lengths carry over: G4:6 G4:1 G4 is 6+1+1, the 8 eighths of a 4/4 bar. Each bar in these
// melodies opens with an explicit length, so changing one bar's rhythm can't alter the next.
const char* const JingleVerseFirstMelody = "G4:2 E5 D5 C5 | G4:6 G4:1 G4 | G4:2 E5 D5 C5 | A4:8 |"
                                           "A4:2 F5 E5 D5 | B4:8 | G5:2 G5 F5 D5 | E5:8 |";
// One chord token per melody bar, eight here; the bar line only groups them in fours.
const char* const JingleVerseFirstChords = "C C C F | F G G7 C";
const char* const JingleVerseSecondMelody = "G4:2 E5 D5 C5 | G4:6 G4:2 | G4:2 E5 D5 C5 | A4:6 A4:2 |"
                                            "A4:2 F5 E5 D5 | G5:2 G5 G5 G5 | A5:2 G5 F5 D5 | C5:4 G5:4 |";
// The last bar splits so that C carries C5:4 and G7 carries G5:4, leading on instead of resting on
// the tonic.
const char* const JingleVerseSecondChords = "C C C F | F G G7 C,G7";

// Sixteen bars in two halves that differ only in their last two: the first stops on G7, the second
// closes on C.
const char* const JingleChorusMelody = "E5:2 E5 E5:4 | E5:2 E5 E5:4 | E5:2 G5 C5:3 D5:1 | E5:8 |"
                                       "F5:2 F5 F5:3 F5:1 | F5:2 E5 E5 E5:1 E5 | E5:2 D5 D5 E5 | D5:4 G5:4 |"
                                       "E5:2 E5 E5:4 | E5:2 E5 E5:4 | E5:2 G5 C5:3 D5:1 | E5:8 |"
                                       "F5:2 F5 F5:3 F5:1 | F5:2 E5 E5 E5:1 E5 | G5:2 G5 F5 D5 | C5:8 |";
const char* const JingleChorusChords = "C C C C | F C D7 G7 | C C C C | F C G7 C";

const char* const DeckMelody = "G5:3 F5:1 E5:2 D5 | C5:2 D5 E5 C5 | D5:1 E5 F5 D5 E5:3 D5:1 | C5:2 B4 C5:4 |"
                               "G5:3 F5:1 E5:2 D5 | C5:2 D5 E5 C5 | D5:1 E5 F5 D5 E5:3 D5:1 | C5:2 B4 C5:4 |"
                               "D5:3 E5:1 F5:2 D5 | E5:3 F5:1 G5:2 D5 | E5:1 F#5 G5:2 A5:1 B5 C6:2 | B5:2 A5 G5:4 |"
                               "G5:3 F5:1 E5:2 D5 | C5:2 D5 E5 C5 | A5:1 A5 A5 A5 G5:3 F5:1 | E5:2 D5 C5:4 |";
// A split bar changes chord after four eighths: in bar 3, G7 takes D5 E5 F5 D5 and C takes E5:3
// D5:1.
const char* const DeckChords = "C C,G G7,C G7,C | C C,G G7,C G7,C | G7 C,G Em,D7 G | C F,C F,C G7,C";

// Bars hold 6 eighths, so the pickup is padded with r:4 before D4:2 to keep the bar lines true.
const char* const WishMelody = "r:4 D4:2 |"
                               "G4:2 G4:1 A4 G4 F#4 | E4:2 E4 E4 | A4:2 A4:1 B4 A4 G4 | F#4:2 D4 D4 |"
                               "B4:2 B4:1 C5 B4 A4 | G4:2 E4 D4:1 D4 | E4:2 A4 F#4 | G4:4 D4:2 |"
                               "G4:2 G4 G4 | F#4:4 F#4:2 | G4:2 F#4 E4 | D4:4 A4:2 |"
                               "B4:2 A4 G4 | D5:2 D4 D4:1 D4 | E4:2 A4 F#4 | G4:6 | r:6";
// The rest bar needs a chord too: 1+16+1 tokens match 18 melody bars.
const char* const WishChords = "G | G C A7 D | B7 C,D Am,D7 G | G D Em D | G D Am,D7 G | G";

const char* const WenceslasMelody = "G4:2 G4 G4 A4 | G4:2 G4 D4:4 | E4:2 D4 E4 F#4 | G4:4 G4:4 |"
                                    "G4:2 G4 G4 A4 | G4:2 G4 D4:4 | E4:2 D4 E4 F#4 | G4:4 G4:4 |"
                                    "D5:2 C5 B4 A4 | B4:2 A4 G4:4 | E4:2 D4 E4 F#4 | G4:4 G4:4 |"
                                    "D4:2 D4 E4 F#4 | G4:2 G4 A4:4 | D5:2 C5 B4 A4 | G4:4 C5:4 | G4:8";
// Seventeen bars, not sixteen: G,C under G4:4 C5:4 delays the close, and the lone G holds the
// final G4:8.
const char* const WenceslasChords = "G G C,D G | G G C,D G | G,D G C,D G | D G,D G,D G,C | G";

const char* const SilentMelody = "G4:3 A4:1 G4:2 | E4:6 | G4:3 A4:1 G4:2 | E4:6 |"
                                 "D5:4 D5:2 | B4:6 | C5:4 C5:2 | G4:6 |"
                                 "A4:4 A4:2 | C5:3 B4:1 A4:2 | G4:3 A4:1 G4:2 | E4:6 |"
                                 "A4:4 A4:2 | C5:3 B4:1 A4:2 | G4:3 A4:1 G4:2 | E4:6 |"
                                 "D5:4 D5:2 | F5:3 D5:1 B4:2 | C5:6 | E5:6 |"
                                 "C5:2 G4 E4 | G4:3 F4:1 D4:2 | C4:6 | r:6";
// Six groups of four cover 24 bars of 6 eighths; the last C sounds under the melody's closing
// rest.
const char* const SilentChords = "C C C C | G G C C | F F C C | F F C C | G G7 C C | C G7 C C";

} // namespace tune::carols
