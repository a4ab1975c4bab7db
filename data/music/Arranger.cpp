// Parses the scores and arranges them into XM patterns for the whole band.

#include "data/music/Arranger.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "data/music/Instruments.h"

namespace tune {
namespace {

// The values are column numbers in a Grid row and in the finished patterns. Kick and snare are
// written without panning, because append_patterns() needs their effect fields in a pattern's
// first row.
enum Channel {
    ChannelLead = 0,
    ChannelEcho,
    ChannelBass,
    ChannelPad0, // three pad voices
    ChannelArp = ChannelPad0 + 3,
    ChannelKick,  // also carries the speed command
    ChannelSnare, // also carries the tempo command
    ChannelHat,
    ChannelLateEcho,
    ChannelJingle, // sleigh bells ring on over the hats
};
static_assert(ChannelJingle + 1 == SongChannels, "channel map and count disagree");

constexpr int MidiToXmNote = 11; // MIDI 60 (middle C) is XM note 49, C-4
constexpr int BassLowest = 33;   // A1: bass roots lie in A1..G#2
constexpr int PadLowest = 55;    // G3: pad voices lie in G3..F#4
constexpr int ArpLowest = 67;    // G4
constexpr int DrumPitch = 60;    // middle C: the drums sound as rendered
// The band spreads out from the centre: the echo left and its late repeat
// right, a stand-in for the room's reverb; the broken chords right, the pad's
// voices from left to right.
constexpr int PanEcho = 40;
constexpr int PanLateEcho = 216;
constexpr int PanArp = 208;
constexpr int PadPans[3] = {40, 128, 216};

// Volumes are on the XM scale of 0 to 64, before apply_level() scales the whole song.
constexpr int VolumeBass = 42;
constexpr int VolumeHeldBass = 32; // sustained roots carry more than plucked ones
constexpr int VolumePad = 15;
constexpr int VolumeStab = 20;
constexpr int VolumeArp = 17;
constexpr int VolumeKick = 52;
constexpr int VolumeSnare = 38;
constexpr int VolumeHatAccent = 20;
constexpr int VolumeHat = 12;
constexpr int VolumeJingle = 30;
constexpr int VolumeSoftKick = 34;

[[noreturn]] void fail(const Section& s, const std::string& what) {
    const std::string text = "section \"" + s.name + "\": " + what;
    throw ScoreError(text);
}

// Covers the eighths from start up to, but not including, start + length. The intervals are
// semitones above the root and need not contain the root itself.
struct Chord {
    int start = 0;  // eighths from the section start
    int length = 0; // eighths
    int root = 0;   // pitch class, 0 = C
    int intervals[3] = {0, 4, 7};
};

struct Note {
    int pitch = -1; // MIDI, -1 for a rest
    int start = 0;  // eighths
    int length = 0;
};

// "C#5" -> 73; "r" -> -1. Returns false when the text is not a pitch.
// Bar lines need no blanks around them.
std::string spaced_bars(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The parsers split at blanks, so without this "C5|D5" would reach them as a single token.
        if (c == '|')
            out += " | ";
        else
            out += c;
    }
    return out;
}

// Reads a letter, an optional # or b and one octave digit. "Bb3" gives pc 11 - 1 = 10 and so 12 *
// 4 + 10 = 58; "Cb4" has pc -1 and gives 59, the B below. On false, `pitch` is left unchanged.
bool parse_pitch(const std::string& text, int& pitch) {
    if (text == "r") {
        pitch = -1;
        return true;
    }
    static const int letters[7] = {9, 11, 0, 2, 4, 5, 7}; // A..G
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') return false;
    int pc = letters[text[0] - 'A'];
    size_t i = 1;
    if (text[i] == '#') {
        ++pc;
        ++i;
    } else if (text[i] == 'b') {
        --pc;
        ++i;
    }
    // Just one digit may remain. The size is tested first, so "C#", which has no digit, is refused
    // before text[i] is read.
    if (i + 1 != text.size() || text[i] < '0' || text[i] > '8') return false;
    pitch = 12 * (text[i] - '0' + 1) + pc;
    return true;
}

// Lays the notes end to end, with no gaps: a rest takes up time as a note with pitch -1. A length
// stays in force for the tokens after it and starts at 2, a quarter, so "C5 D5:1 E5" gives the
// starts 0, 2, 3 and the lengths 2, 1, 1.
std::vector<Note> parse_melody(const Section& s, int barEighths, int bars) {
    std::vector<Note> notes;
    std::istringstream in(spaced_bars(s.melody));
    std::string token;
    int length = 2;
    int position = 0;
    while (in >> token) {
        if (token == "|") {
            // Only the end of the last note is compared with the bar grid, so leading, doubled and
            // omitted bar lines pass.
            if (position % barEighths != 0)
                fail(s, "bar line at eighth " + std::to_string(position) + " is not on a bar");
            continue;
        }
        const size_t colon = token.find(':');
        const std::string pitchText = token.substr(0, colon);
        if (colon != std::string::npos) {
            // atoi() returns 0 when no number follows the colon, so "C5:" and "C5:x" fail the test
            // below.
            length = std::atoi(token.c_str() + colon + 1);
            if (length < 1) fail(s, "bad length in \"" + token + "\"");
        }
        Note n;
        if (!parse_pitch(pitchText, n.pitch)) fail(s, "bad pitch \"" + token + "\"");
        // Rests are left out, since adding to -1 could turn them into very low notes.
        if (n.pitch >= 0) n.pitch += s.transpose;
        n.start = position;
        n.length = length;
        notes.push_back(n);
        position += length;
    }
    // The chords decide how long a section is, which is why they are parsed first; a melody that
    // is too short is as much an error as one that is too long.
    if (position != bars * barEighths)
        fail(s,
             "melody lasts " + std::to_string(position) + " eighths, the chords " + std::to_string(bars * barEighths));
    return notes;
}

// Splits the text into a root, with its # or b, and a quality. On false, `chord` may already hold
// a new root, so the caller must not use it.
bool parse_chord(const std::string& text, int transpose, Chord& chord) {
    int pitch = 0;
    if (text.empty()) return false;
    size_t i = 1;
    std::string root = text.substr(0, 1);
    if (text.size() > 1 && (text[1] == '#' || text[1] == 'b')) {
        root += text[1];
        i = 2;
    }
    // Any octave would do, as only the pitch class is kept. "Bb" moved up by 3 is 70 + 3 = 73, and
    // 73 % 12 = 1, a C#. The extra + 12 keeps the class from 0 to 11 when a large downward
    // transposition makes the sum negative.
    if (!parse_pitch(root + "4", pitch)) return false;
    chord.root = ((pitch + transpose) % 12 + 12) % 12;
    const std::string quality = text.substr(i);
    struct Quality {
        const char* name;
        int a, b, c;
    };
    // Three voices each: sevenths drop the fifth, sixths and major sevenths the root.
    static const Quality qualities[] = {
        {"", 0, 4, 7},      {"m", 0, 3, 7}, {"7", 0, 4, 10},   {"m7", 0, 3, 10},
        {"maj7", 4, 7, 11}, {"6", 4, 7, 9}, {"sus4", 0, 5, 7}, {"dim", 0, 3, 6},
    };
    // The whole remainder has to match, so "m7" is not taken for "m" and the order of the table
    // does not matter.
    for (const Quality& q : qualities) {
        if (quality == q.name) {
            chord.intervals[0] = q.a;
            chord.intervals[1] = q.b;
            chord.intervals[2] = q.c;
            return true;
        }
    }
    return false;
}

// Each token other than a bar line makes one bar, so "C | F,G | C" is three bars whether or not
// the lines are written. The chords come out in time order and cover the section without gaps.
// `bars` is an output that parse_melody() and the layout then depend on.
std::vector<Chord> parse_chords(const Section& s, int barEighths, int& bars) {
    std::vector<Chord> chords;
    std::istringstream in(spaced_bars(s.chords));
    std::string token;
    bars = 0;
    while (in >> token) {
        if (token == "|") continue;
        const int barStart = bars * barEighths;
        const size_t comma = token.find(',');
        if (comma == std::string::npos) {
            Chord c;
            if (!parse_chord(token, s.chordTranspose, c)) fail(s, "bad chord \"" + token + "\"");
            c.start = barStart;
            c.length = barEighths;
            chords.push_back(c);
        } else {
            // Split a bar: in 3/4 the first chord takes two beats of three.
            const int first = (s.beatsPerBar == 3) ? 4 : barEighths / 2;
            Chord a, b;
            if (!parse_chord(token.substr(0, comma), s.chordTranspose, a) ||
                !parse_chord(token.substr(comma + 1), s.chordTranspose, b))
                fail(s, "bad chord \"" + token + "\"");
            a.start = barStart;
            a.length = first;
            b.start = barStart + first;
            // A 3/4 bar of 6 eighths splits into 4 and 2, a 4/4 bar of 8 into 4 and 4; taking the
            // remainder keeps the two chords filling the bar exactly.
            b.length = barEighths - first;
            chords.push_back(a);
            chords.push_back(b);
        }
        ++bars;
    }
    if (bars == 0) fail(s, "no chords");
    return chords;
}

// Returns a reference into `chords`, which must not be empty; parse_chords() sees to that. An
// eighth outside all chords gets the last one.
const Chord& chord_at(const std::vector<Chord>& chords, int eighth) {
    for (const Chord& c : chords)
        if (eighth >= c.start && eighth < c.start + c.length) return c;
    return chords.back();
}

// Finds the one note of that pitch class among the twelve from `lowest` up. For C over 33, (0 -
// 33) % 12 is -9, which becomes 3 and gives 36. Classes above 11, as root plus interval can give,
// work as well.
int place(int pitchClass, int lowest) { return lowest + ((pitchClass - lowest) % 12 + 12) % 12; }

// The three chord tones, each in the octave from `lowest`, low to high.
void voice(const Chord& c, int lowest, int out[3]) {
    // Each tone is folded into the octave by itself, which may invert the chord: F major over 55
    // comes out as 65, 57, 60 and is sorted to 57, 60, 65. The voices therefore stay in one
    // register whatever the root.
    for (int k = 0; k < 3; ++k) out[k] = place(c.root + c.intervals[k], lowest);
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            if (out[b] < out[a]) std::swap(out[a], out[b]);
}

// The cells of a whole section, row after row, before it is cut into patterns. Working on the
// whole lets an echo run over a pattern boundary. The section is held by reference for error
// messages and must outlive the grid.
class Grid {
public:
    Grid(const Section& s, int rows) : m_section(s), m_rows(rows), m_cells(size_t(rows) * SongChannels) {}

    int rows() const { return m_rows; }

    // Rows outside the section are dropped without an error, which lets echoes near the end simply
    // fall away. A second note in the same cell replaces the first, so later calls win.
    void note(int row, int channel, int pitch, int instrument, int volume, int pan = -1) {
        if (row < 0 || row >= m_rows) return;
        const int xmNote = pitch - MidiToXmNote;
        // Tested before the cast below, in which a negative note would wrap round to a large one.
        if (xmNote < 1 || xmNote > xm::MaxNote)
            fail(m_section, "pitch " + std::to_string(pitch) + " is outside the XM range");
        xm::Cell& c = at(row, channel);
        c.note = uint8_t(xmNote);
        c.instrument = uint8_t(instrument);
        c.volume = xm::volume_column(volume);
        if (pan >= 0) {
            // Panning occupies the cell's effect field, so such a note cannot carry another
            // command.
            c.effect = xm::EffectSetPanning;
            c.param = uint8_t(pan);
        }
    }

    void key_off(int row, int channel) {
        if (row < 0 || row >= m_rows) return;
        xm::Cell& c = at(row, channel);
        // A note on the same row wins in either order of calls, because note() overwrites a
        // key-off.
        if (c.note == 0) c.note = xm::NoteKeyOff;
    }

    // A key-off counts as a note here. Unlike note(), this and at() do no range check on the row.
    bool has_note(int row, int channel) const { return m_cells[index(row, channel)].note != 0; }

    xm::Cell& at(int row, int channel) { return m_cells[index(row, channel)]; }
    const xm::Cell& at(int row, int channel) const { return m_cells[index(row, channel)]; }

private:
    size_t index(int row, int channel) const { return size_t(row) * SongChannels + size_t(channel); }

    const Section& m_section;
    int m_rows;
    std::vector<xm::Cell> m_cells;
};

// The measures shared by the arranging steps. A beat is always two eighths; `bars` is filled in by
// parse_chords(), and `patternStarts` by arrange_section() before any part is written.
struct Layout {
    int barEighths = 8;
    int rowsPerEighth = 2;
    int bars = 0;
    std::vector<int> patternStarts; // rows at which the section's patterns begin
};

void arrange_lead(Grid& g, const Section& s, const Layout& l, const std::vector<Note>& notes) {
    // Rows per beat are 4 or 8, so the division is exact: the delays are 3 and 6 rows, or 6 and
    // 12.
    const int echoDelay = 3 * s.rowsPerBeat / 4; // a dotted eighth
    const int lateEchoDelay = 2 * echoDelay;     // a dotted quarter
    for (const Note& n : notes) {
        const int row = n.start * l.rowsPerEighth;
        if (n.pitch < 0) {
            // A rest releases the lead alone; echoes already written ring on.
            g.key_off(row, ChannelLead);
            continue;
        }
        // The note's length is not written anywhere: it sounds until the next note or rest on the
        // channel, or until its sample dies away.
        g.note(row, ChannelLead, n.pitch, s.leadInstrument, s.leadVolume);
        if (s.echo) {
            // The echo plays an octave up where XM's top note 96 allows it: pitch 95 echoes at
            // 107, which is XM note 96, while pitch 96 echoes at its own height.
            const int echoPitch = n.pitch + 12 <= 96 + MidiToXmNote ? n.pitch + 12 : n.pitch;
            // A lead volume of 40 gives echoes of 16 and then 8.
            g.note(row + echoDelay, ChannelEcho, echoPitch, InstrumentBells, s.leadVolume * 2 / 5, PanEcho);
            g.note(row + lateEchoDelay, ChannelLateEcho, echoPitch, InstrumentBells, s.leadVolume / 5, PanLateEcho);
        }
    }
}

void arrange_bass(Grid& g, const Section& s, const Layout& l, const std::vector<Chord>& chords) {
    const int beatRows = s.rowsPerBeat;
    auto root_at = [&](int eighth) { return place(chord_at(chords, eighth).root, BassLowest); };
    if (s.bass == Bass::Hold) {
        for (const Chord& c : chords)
            g.note(c.start * l.rowsPerEighth, ChannelBass, place(c.root, BassLowest), InstrumentBass, VolumeHeldBass);
        // A root held over from the pattern before is struck again, so each pattern has its bass
        // from the first row even when playback jumps straight to it.
        for (int row : l.patternStarts)
            if (!g.has_note(row, ChannelBass))
                g.note(row, ChannelBass, root_at(row / l.rowsPerEighth), InstrumentBass, VolumeHeldBass);
        return;
    }
    for (int bar = 0; bar < l.bars; ++bar) {
        const int barEighth = bar * l.barEighths;
        const int barRow = barEighth * l.rowsPerEighth;
        for (int beat = 0; beat < s.beatsPerBar; ++beat) {
            const int eighth = barEighth + 2 * beat;
            const int row = barRow + beat * beatRows;
            // Looked up for each beat, so a bar split between two chords changes its bass halfway.
            const int root = root_at(eighth);
            switch (s.bass) {
            // With 4 rows a beat, a 4/4 bar has the root at row 0, a release at 6, the fifth at 8
            // and a release at 14. A 3/4 bar has just the root and the first release.
            case Bass::RootFifth:
                if (beat == 0) g.note(row, ChannelBass, root, InstrumentBass, VolumeBass);
                if (beat == 2 && s.beatsPerBar == 4) g.note(row, ChannelBass, root + 7, InstrumentBass, VolumeBass - 6);
                if (beat == 1 || beat == 3) g.key_off(row + beatRows / 2, ChannelBass);
                break;
            case Bass::Walk: {
                // Root, fifth, octave and fifth again, in semitones; a 3/4 bar stops at the
                // octave.
                static const int steps[4] = {0, 7, 12, 7};
                g.note(row, ChannelBass, root + steps[beat], InstrumentBass, beat == 0 ? VolumeBass : VolumeBass - 8);
                break;
            }
            case Bass::Bounce:
                g.note(row, ChannelBass, root, InstrumentBass, VolumeBass);
                // The second half of the beat answers an octave higher and more softly: 33 is
                // followed by 45 for an A.
                g.note(row + beatRows / 2, ChannelBass, root_at(eighth + 1) + 12, InstrumentBass, VolumeBass - 10);
                break;
            // Hold has returned before the loop; the case just completes the switch.
            case Bass::Hold: break;
            }
        }
    }
}

// Writes the three voices together, so a test of the first pad channel tells whether a row has a
// chord.
void pad_chord(Grid& g, int row, const Chord& c, int instrument, int volume) {
    int tones[3];
    voice(c, PadLowest, tones);
    for (int k = 0; k < 3; ++k) g.note(row, ChannelPad0 + k, tones[k], instrument, volume, PadPans[k]);
}

void arrange_pad(Grid& g, const Section& s, const Layout& l, const std::vector<Chord>& chords) {
    if (s.pad == Pad::Hold) {
        for (const Chord& c : chords) pad_chord(g, c.start * l.rowsPerEighth, c, InstrumentPad, VolumePad);
        // As with the held bass, a chord that began in an earlier pattern is struck again at the
        // start of the next.
        for (int row : l.patternStarts)
            if (!g.has_note(row, ChannelPad0))
                pad_chord(g, row, chord_at(chords, row / l.rowsPerEighth), InstrumentPad, VolumePad);
        return;
    }
    for (int bar = 0; bar < l.bars; ++bar) {
        const int barEighth = bar * l.barEighths;
        for (int e = 0; e < l.barEighths; ++e) {
            bool stab = false;
            // The even eighths after the first are beats two and three, with beat four added in
            // 4/4; beat one is left to the bass.
            if (s.pad == Pad::Waltz) stab = (e == 2 || e == 4) || (s.beatsPerBar == 4 && e == 6);
            if (s.pad == Pad::Offbeat) stab = (e % 2) == 1;
            if (stab)
                pad_chord(g, (barEighth + e) * l.rowsPerEighth, chord_at(chords, barEighth + e), InstrumentPluck,
                          VolumeStab);
        }
    }
}

void arrange_arp(Grid& g, const Section& s, const Layout& l, const std::vector<Chord>& chords) {
    if (s.arp == Arp::None) return;
    // Goes up through the four tones and down again in six steps. The count is not reset at bar
    // lines: in 3/4 the figure fits the bar, while in 4/4 it starts at a different point from one
    // bar to the next.
    static const int sequence[6] = {0, 1, 2, 3, 2, 1};
    const int step = (s.arp == Arp::Sixteenths) ? s.rowsPerBeat / 4 : s.rowsPerBeat / 2;
    int count = 0;
    for (int row = 0; row < g.rows(); row += step, ++count) {
        const Chord& c = chord_at(chords, row / l.rowsPerEighth);
        int tones[4];
        voice(c, ArpLowest, tones);
        // The lowest tone again an octave up. C major over 67 is voiced 67, 72, 76, so the fourth
        // tone is 79.
        tones[3] = tones[0] + 12;
        const int accent = (row % s.rowsPerBeat == 0) ? 3 : 0;
        g.note(row, ChannelArp, tones[sequence[count % 6]], InstrumentPluck, VolumeArp + accent, PanArp);
    }
}

void arrange_drums(Grid& g, const Section& s, const Layout& l) {
    const bool four = s.beatsPerBar == 4;
    // One row at 4 rows a beat, two at 8. The extra hits between the eighths are played only in
    // the finer grid, hence the tests for more than 1 below.
    const int sixteenth = s.rowsPerBeat / 4;
    // Leaves out the panning, which keeps the effect fields of the kick and snare channels free.
    auto hit = [&](int row, int channel, int instrument, int volume) {
        g.note(row, channel, DrumPitch, instrument, volume);
    };
    for (int bar = 0; bar < l.bars; ++bar) {
        const int barRow = bar * l.barEighths * l.rowsPerEighth;
        const bool last = bar == l.bars - 1;
        for (int e = 0; e < l.barEighths; ++e) {
            const int row = barRow + e * l.rowsPerEighth;
            const bool onBeat = (e % 2) == 0;
            switch (s.drums) {
            case Drums::Soft:
                if (e == 0) hit(row, ChannelKick, InstrumentKick, VolumeSoftKick);
                if (four && e == 4) hit(row, ChannelKick, InstrumentKick, VolumeSoftKick - 6);
                if (onBeat) hit(row, ChannelHat, InstrumentHat, VolumeHat);
                break;
            case Drums::Waltz:
                if (e == 0) hit(row, ChannelKick, InstrumentKick, VolumeKick);
                if (e == 2 || e == 4) hit(row, ChannelSnare, InstrumentSnare, VolumeSnare - 14);
                hit(row, ChannelHat, InstrumentHat, onBeat ? VolumeHatAccent : VolumeHat);
                break;
            case Drums::Rock:
            case Drums::Sleigh: {
                // In 4/4 the kick falls on beats one and three and on the eighth after three, with
                // the snare on two and four. In 3/4 the kick has beat one and the snare the other
                // two.
                const bool kick = four ? (e == 0 || e == 4 || e == 5) : e == 0;
                const bool snare = four ? (e == 2 || e == 6) : (e == 2 || e == 4);
                if (kick) hit(row, ChannelKick, InstrumentKick, VolumeKick);
                if (snare) hit(row, ChannelSnare, InstrumentSnare, VolumeSnare);
                // On the beat the bells take the place of the hat and of its following sixteenth;
                // off the beat Sleigh plays the same hats as Rock.
                if (s.drums == Drums::Sleigh && onBeat) {
                    hit(row, ChannelJingle, InstrumentJingle, VolumeJingle);
                } else {
                    hit(row, ChannelHat, InstrumentHat, onBeat ? VolumeHatAccent : VolumeHat);
                    if (sixteenth > 1) hit(row + sixteenth, ChannelHat, InstrumentHat, VolumeHat - 3);
                }
                break;
            }
            }
        }
        // Every fourth bar ends with a short pick-up on the snare, every
        // eighth begins with a shake of the bells, so long sections still move.
        if (!last && bar % 4 == 3 && s.drums != Drums::Soft) {
            // The last eighth of the bar: with 4 rows a beat in 4/4 that is row 12 + 2 = 14.
            const int start = barRow + (s.beatsPerBar - 1) * s.rowsPerBeat + s.rowsPerBeat / 2;
            hit(start, ChannelSnare, InstrumentSnare, VolumeSnare - 12);
            if (sixteenth > 1) hit(start + sixteenth, ChannelSnare, InstrumentSnare, VolumeSnare - 6);
        }
        // Bar 0 is left out because the section's first row gets its own, louder shake after the
        // loop.
        if (bar > 0 && bar % 8 == 0) hit(barRow, ChannelJingle, InstrumentJingle, VolumeJingle);
        if (last && s.fill) {
            // A snare run over the last two beats, rising, into the next phrase.
            const int start = barRow + (s.beatsPerBar - 2) * s.rowsPerBeat;
            // Sixteenths at 8 rows a beat, eighths at 4, which makes 8 or 4 hits. They replace the
            // snare hits already written in these two beats. Four hits have the volumes 18, 24, 31
            // and 37.
            const int step = sixteenth > 1 ? sixteenth : l.rowsPerEighth;
            const int hits = (2 * s.rowsPerBeat) / step;
            for (int k = 0; k < hits; ++k) hit(start + k * step, ChannelSnare, InstrumentSnare, 18 + (k * 26) / hits);
        }
    }
    // A shake of the sleigh bells marks every phrase start.
    hit(0, ChannelJingle, InstrumentJingle, VolumeJingle + 6);
    // Gives the section an opening kick when its drum style has not placed one.
    if (!g.has_note(0, ChannelKick)) hit(0, ChannelKick, InstrumentKick, VolumeKick);
}

// Cuts the section's grid into `orders` patterns and appends them to the module. The section must
// have passed the checks in arrange_section(), which make each pattern at least one bar long and
// no longer than the format allows.
void append_patterns(xm::Module& m, const Section& s, const Layout& l, const Grid& g) {
    const int barRows = l.barEighths * l.rowsPerEighth;
    for (int i = 0; i < s.orders; ++i) {
        // Whole bars are shared out as evenly as integer division allows: 10 bars in 4 orders
        // begin at 0, 2, 5 and 7. arrange_section() uses the same formula for its length check and
        // pattern starts, so the two must change together.
        const int firstBar = i * l.bars / s.orders;
        const int endBar = (i + 1) * l.bars / s.orders;
        const int rows = (endBar - firstBar) * barRows;
        xm::Pattern p(rows, SongChannels);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < SongChannels; ++c) p.at(r, c, SongChannels) = g.at(firstBar * barRows + r, c);
        // Speed and tempo are repeated in each pattern, so a jump to the restart position also
        // finds the right values. A cell has room for one effect, so the two commands sit in two
        // channels.
        xm::Cell& speed = p.at(0, ChannelKick, SongChannels);
        speed.effect = xm::EffectSpeedTempo;
        speed.param = uint8_t(s.speed);
        xm::Cell& tempo = p.at(0, ChannelSnare, SongChannels);
        tempo.effect = xm::EffectSpeedTempo;
        tempo.param = uint8_t(s.tempo);
        // Taken before the pattern is added, the size is the new pattern's own number.
        m.orders.push_back(uint8_t(m.patterns.size()));
        m.patterns.push_back(std::move(p));
    }
}

// Checks the section, parses it, lays all parts into one grid and only then cuts that into
// patterns. Any error throws before this section has added a pattern to the module.
void arrange_section(xm::Module& m, const Section& s) {
    if (s.beatsPerBar != 3 && s.beatsPerBar != 4) fail(s, "only 3/4 and 4/4 bars are arranged");
    // Both values divide by 4, which keeps sixteenths and dotted eighths on whole rows.
    if (s.rowsPerBeat != 4 && s.rowsPerBeat != 8) fail(s, "4 or 8 rows a beat");
    // XM has one command for both settings and reads a parameter below 32 as speed and anything
    // from 32 up as tempo, so the two ranges must not overlap.
    if (s.speed < 1 || s.speed > 31) fail(s, "speed out of range");
    if (s.tempo < 32 || s.tempo > 255) fail(s, "tempo out of range");
    Layout l;
    l.barEighths = 2 * s.beatsPerBar;
    l.rowsPerEighth = s.rowsPerBeat / 2;
    // Has to come before the melody, because it sets `l.bars`.
    const std::vector<Chord> chords = parse_chords(s, l.barEighths, l.bars);
    const std::vector<Note> notes = parse_melody(s, l.barEighths, l.bars);
    // With no more orders than bars, no pattern comes out empty, so there is always a first row
    // for the speed and tempo commands.
    if (s.orders < 1 || s.orders > l.bars) fail(s, "needs between 1 and one order per bar");
    const int barRows = l.barEighths * l.rowsPerEighth;
    for (int i = 0; i < s.orders; ++i) {
        const int firstBar = i * l.bars / s.orders;
        const int endBar = (i + 1) * l.bars / s.orders;
        // In 4/4 with 8 rows a beat a bar takes 32 rows, so a pattern holds at most 8 bars.
        if ((endBar - firstBar) * barRows > xm::MaxRows)
            fail(s, "a pattern would be longer than 256 rows; use more orders");
        l.patternStarts.push_back(firstBar * barRows);
    }

    Grid g(s, l.bars * barRows);
    // Each part writes to channels of its own, so these five calls do not overwrite one another;
    // cutting into patterns must stay last.
    arrange_drums(g, s, l);
    arrange_bass(g, s, l, chords);
    arrange_pad(g, s, l, chords);
    arrange_arp(g, s, l, chords);
    arrange_lead(g, s, l, notes);
    append_patterns(m, s, l, g);
}

// Scales the volume column of every note, rounding to the nearest step.
void apply_level(xm::Module& m, int percent) {
    constexpr int FirstVolume = 0x10; // the volume column byte of volume 0
    constexpr int Loudest = 64;
    for (xm::Pattern& p : m.patterns) {
        for (xm::Cell& c : p.cells) {
            // Smaller bytes mean that the cell sets no volume, as in empty cells and key-offs, and
            // they must stay as they are.
            if (c.volume < FirstVolume) continue;
            // Adding 50 rounds to the nearest step: volume 15 at 130 percent is (1950 + 50) / 100
            // = 20. The cap at 64 matters because larger bytes in this column are effects, not
            // volumes.
            const int scaled = ((c.volume - FirstVolume) * percent + 50) / 100;
            c.volume = xm::volume_column(std::min(scaled, Loudest));
        }
    }
}

} // namespace

Section make_section(const char* name, int beatsPerBar, int speed, int tempo, int orders, const char* melody,
                     const char* chords) {
    Section s;
    s.name = name;
    s.beatsPerBar = beatsPerBar;
    s.speed = speed;
    // Speed is the number of ticks in a row, so 3 ticks by 8 rows last as long as 6 ticks by 4
    // rows, 24 a beat. Any speed other than 3 gets 4 rows.
    s.rowsPerBeat = speed == 3 ? 8 : 4;
    s.tempo = tempo;
    s.orders = orders;
    s.melody = melody;
    s.chords = chords;
    return s;
}

xm::Module arrange(const Song& song) {
    // Tested first because the defaults below are read from the first section.
    if (song.sections.empty()) throw ScoreError("a song needs at least one section");
    xm::Module m;
    m.name = song.name;
    m.channels = SongChannels;
    m.restartPosition = song.restartOrder;
    m.defaultSpeed = song.sections.front().speed;
    m.defaultTempo = song.sections.front().tempo;
    m.instruments = make_instruments();
    // Sections are appended in song order, so `restartOrder` counts patterns across all of them.
    for (const Section& s : song.sections) arrange_section(m, s);
    // Runs once over the finished module, so the balance between the parts is kept except where a
    // note reaches the loudest step.
    if (song.levelPercent != 100) apply_level(m, song.levelPercent);
    return m;
}

} // namespace tune
