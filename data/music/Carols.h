#pragma once

// Melodies and chords of traditional, public-domain carols, in the score
// text of Arranger.h, arranged here for this game. Eighth notes are the unit.

namespace tune::carols {

// Jingle Bells (J. Pierpont, 1857), in C, 4/4: the verse in its two halves
// of eight bars (the first ends on the tonic), then the chorus.
extern const char* const JingleVerseFirstMelody;
extern const char* const JingleVerseFirstChords;
extern const char* const JingleVerseSecondMelody;
extern const char* const JingleVerseSecondChords;
extern const char* const JingleChorusMelody;
extern const char* const JingleChorusChords;

// Deck the Halls (Welsh, 16th century), in C, 4/4.
extern const char* const DeckMelody;
extern const char* const DeckChords;

// We Wish You a Merry Christmas (English West Country), in G, 3/4, a bar of
// pickup first and a bar of rest last.
extern const char* const WishMelody;
extern const char* const WishChords;

// Good King Wenceslas (Piae Cantiones, 1582), in G, 4/4.
extern const char* const WenceslasMelody;
extern const char* const WenceslasChords;

// Silent Night (F. X. Gruber, 1818), in C, 3/4.
extern const char* const SilentMelody;
extern const char* const SilentChords;

} // namespace tune::carols
