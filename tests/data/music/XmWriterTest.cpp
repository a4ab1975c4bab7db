// Tests of the XM writer: header layout, delta-coded samples, libopenmpt round trip and refusals.

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "data/music/XmWriter.h"
#include "tests/data/music/ModuleProbe.h"

namespace {

// Builds one small valid module in memory, hands it to xm::write_module and checks the result four
// ways: header bytes at fixed offsets, the sample summed back from its differences, the cells
// libopenmpt reads, and the refusal of spoiled copies. Each test starts from a new small_module(),
// so they share no state. The expected numbers in the tests repeat the values set there, so a
// change to the module has to be carried into them. Channels is both the module's width and the
// stride given to Pattern::at.
constexpr int Channels = 2;

// Two patterns over two channels, one looped 16-bit instrument whose sample
// holds the extremes the delta coding must wrap across.
xm::Module small_module() {
    xm::Module m;
    m.name = "probe";
    m.channels = Channels;
    m.restartPosition = 1;
    m.defaultSpeed = 5;
    m.defaultTempo = 140;
    // Three orders over two patterns, with pattern 1 played twice, so the order count and the
    // pattern count can't be mistaken for each other. Valid restart positions are 0 to 2.
    m.orders = {0, 1, 1};

    xm::Pattern first(4, Channels);
    // The fields are note, instrument, volume column, effect and parameter. This cell fills all
    // five; the others leave some at zero.
    first.at(0, 0, Channels) = {49, 1, xm::volume_column(40), xm::EffectSpeedTempo, 3};
    first.at(1, 1, Channels) = {61, 1, 0, 0, 0};
    first.at(2, 0, Channels) = {xm::NoteKeyOff, 0, 0, 0, 0};
    first.at(3, 1, Channels) = {0, 0, xm::volume_column(64), xm::EffectSetPanning, 0x40};
    m.patterns.push_back(first);
    xm::Pattern second(2, Channels);
    // volume_column(0) sets the volume to 0, while a plain 0 in that field means no volume at all.
    // The round trip tells them apart as "v0" and " 0".
    second.at(0, 1, Channels) = {1, 1, xm::volume_column(0), 0, 0};
    m.patterns.push_back(second);

    xm::Instrument ins;
    ins.name = "probe instrument";
    ins.sample.name = "probe sample";
    // From -1000 to 32767 is a step of 33767, too big for 16 signed bits, so it wraps to -31769.
    // From 32767 to -32768 is -65535, which wraps to 1.
    ins.sample.data = {0, 1000, -1000, 32767, -32768, 32767, 5, -5};
    ins.sample.loop = xm::LoopType::Forward;
    // Start 2 plus length 6 ends exactly at the eighth value, the longest loop allowed from here.
    // The refusal test needs only one more to go past the end.
    ins.sample.loopStart = 2;
    ins.sample.loopLength = 6;
    ins.sample.relativeNote = 12;
    ins.sample.finetune = -16;
    // Points are tick and value, and the last number is the index of the sustain point. The valid
    // indexes are 0 to 2.
    ins.volumeEnvelope = {{{0, 0}, {4, 64}, {20, 32}}, 1};
    ins.fadeout = 0x400;
    m.instruments.push_back(ins);
    return m;
}

// Reads low byte first. Nothing checks the range, so callers must know that at + 1 lies inside the
// buffer.
uint16_t u16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
// The high half is widened before the shift: a uint16_t would be promoted to int, and a value of
// 0x8000 or more would overflow it.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) { return u16(b, at) | (uint32_t(u16(b, at + 2)) << 16); }

TEST(XmWriter, HeaderFollowsTheFileLayout) {
    const std::vector<uint8_t> b = xm::write_module(small_module());
    // 336 is the offset 60 of the size field plus the 276 it holds. The assertion stops the test
    // before the reads below could run off the buffer.
    ASSERT_GT(b.size(), 336u);
    // 17 characters of signature and 5 of name. The name field is 20 bytes wide, which puts the
    // 0x1A at 17 + 20 = 37.
    EXPECT_EQ(0, std::memcmp(b.data(), "Extended Module: probe", 22));
    EXPECT_EQ(0x1A, b[37]);
    EXPECT_EQ(0x0104, u16(b, 58));
    // The size counts from its own field: 20 bytes up to the order table at offset 80, plus 256
    // bytes of table.
    EXPECT_EQ(276u, u32(b, 60));
    EXPECT_EQ(3, u16(b, 64));     // orders
    EXPECT_EQ(1, u16(b, 66));     // restart
    EXPECT_EQ(2, u16(b, 68));     // channels
    EXPECT_EQ(2, u16(b, 70));     // patterns
    EXPECT_EQ(1, u16(b, 72));     // instruments
    EXPECT_EQ(1, u16(b, 74) & 1); // linear frequencies
    EXPECT_EQ(5, u16(b, 76));
    EXPECT_EQ(140, u16(b, 78));
    EXPECT_EQ(0, b[80]);
    EXPECT_EQ(1, b[81]);
    EXPECT_EQ(1, b[82]);
    EXPECT_EQ(0, b[83]); // unused orders are zero
}

// The last bytes of the file are the sample, stored as wrapping 16-bit
// differences; summing them back must give every value, extremes included.
TEST(XmWriter, SampleDataIsDeltaCodedAndWraps) {
    const xm::Module m = small_module();
    const std::vector<uint8_t> b = xm::write_module(m);
    const std::vector<int16_t>& values = m.instruments[0].sample.data;
    // This holds because the module has one instrument with one sample, so no other data follows
    // it.
    const size_t start = b.size() - 2 * values.size();
    // Kept unsigned and cut to 16 bits so that the sum wraps as the differences did: 64536 (-1000)
    // + 33767 = 98303, which becomes 32767.
    uint16_t running = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        running = uint16_t(running + u16(b, start + 2 * i));
        EXPECT_EQ(values[i], int16_t(running)) << "sample " << i;
    }
    // Length and loop in the sample header are in bytes: twice the count.
    const size_t sampleHeader = start - 40;
    EXPECT_EQ(2 * values.size(), u32(b, sampleHeader));
    EXPECT_EQ(4u, u32(b, sampleHeader + 4));
    EXPECT_EQ(12u, u32(b, sampleHeader + 8));
    EXPECT_EQ(0x11, b[sampleHeader + 14]);        // forward loop, 16-bit
    EXPECT_EQ(12, int8_t(b[sampleHeader + 16]));  // relative note
    EXPECT_EQ(-16, int8_t(b[sampleHeader + 13])); // finetune
}

TEST(XmWriter, LoadsInLibopenmptWithEveryCellIntact) {
    const LoadedModule loaded = load_module(xm::write_module(small_module()));
    // Loading alone would not be enough, as a reader may accept a file and still complain about
    // it.
    EXPECT_EQ("", loaded.log);
    EXPECT_EQ("", loaded.warnings);
    openmpt::module& m = *loaded.module;
    ASSERT_EQ(3, m.get_num_orders());
    EXPECT_EQ(1, m.get_order_pattern(2));
    ASSERT_EQ(2, m.get_num_patterns());
    EXPECT_EQ(4, m.get_pattern_num_rows(0));
    EXPECT_EQ(2, m.get_pattern_num_rows(1));
    EXPECT_EQ(1, m.get_num_instruments());
    EXPECT_EQ(2, m.get_num_channels());

    // libopenmpt names notes one octave above FastTracker: XM note 49 (C-4)
    // shows as C-5. Each cell reads back as note, instrument, volume column
    // and effect with its parameter.
    struct Expected {
        int pattern, row, channel;
        const char* text;
    };
    const Expected cells[] = {
        {0, 0, 0, "C-5 1 v40 F3"},                            // all five fields: the unpacked form
        {0, 1, 1, "C-6 1  0 .0"},   {0, 2, 0, "=== 0  0 .0"}, // key off
        {0, 3, 1, "... 0 v64 864"},                           // volume and effect only
        {0, 3, 0, "... 0  0 .0"},                             // empty slot
        {1, 0, 1, "C-1 1 v0 .0"},                             // lowest note, volume 0
    };
    for (const Expected& e : cells) {
        using M = openmpt::module;
        auto text = [&](int c) { return m.format_pattern_row_channel_command(e.pattern, e.row, e.channel, c); };
        auto value = [&](int c) {
            const int v = m.get_pattern_row_channel_command(e.pattern, e.row, e.channel, c);
            return std::to_string(v);
        };
        // The first cell is joined as "C-5", "1", "v" with "40", and "F" with "3". Values print in
        // decimal, so the panning parameter 0x40 shows as 64 in "864".
        const std::string got = text(M::command_note) + " " + value(M::command_instrument) + " " +
                                text(M::command_volumeffect) + value(M::command_volume) + " " +
                                text(M::command_effect) + value(M::command_parameter);
        EXPECT_EQ(e.text, got) << "pattern " << e.pattern << " row " << e.row << " channel " << e.channel;
    }
}

TEST(XmWriter, RefusesWhatTheFormatCannotHold) {
    struct Case {
        const char* what;
        std::function<void(xm::Module&)> spoil;
    };
    // Each case breaks one rule and keeps the rest valid, so that a refusal points to that rule.
    // The 257 orders all name pattern 0, which exists, and the loop of 7 from value 2 ends at 9 in
    // a sample of 8.
    const Case cases[] = {
        {"one channel", [](xm::Module& m) { m.channels = 1; }},
        {"no orders", [](xm::Module& m) { m.orders.clear(); }},
        {"257 orders", [](xm::Module& m) { m.orders.assign(257, 0); }},
        {"an order naming a missing pattern", [](xm::Module& m) { m.orders[1] = 2; }},
        {"restart past the orders", [](xm::Module& m) { m.restartPosition = 3; }},
        {"speed 0", [](xm::Module& m) { m.defaultSpeed = 0; }},
        {"tempo 31", [](xm::Module& m) { m.defaultTempo = 31; }},
        {"a pattern of 257 rows", [](xm::Module& m) { m.patterns[1] = xm::Pattern(257, Channels); }},
        {"cells not rows times channels", [](xm::Module& m) { m.patterns[1].cells.pop_back(); }},
        {"note 98", [](xm::Module& m) { m.patterns[0].cells[0].note = 98; }},
        {"a missing instrument", [](xm::Module& m) { m.patterns[0].cells[0].instrument = 2; }},
        {"volume byte 0x55", [](xm::Module& m) { m.patterns[0].cells[0].volume = 0x55; }},
        {"sample volume 65", [](xm::Module& m) { m.instruments[0].sample.volume = 65; }},
        {"a loop past the end", [](xm::Module& m) { m.instruments[0].sample.loopLength = 7; }},
        {"a loop of nothing", [](xm::Module& m) { m.instruments[0].sample.loopLength = 0; }},
        {"13 envelope points",
         [](xm::Module& m) {
             m.instruments[0].volumeEnvelope.points.clear();
             // Ticks 0 to 12 rise and the sustain index 1 still exists, so only the number of
             // points is wrong.
             for (int i = 0; i < 13; ++i) m.instruments[0].volumeEnvelope.points.push_back({i, 10});
         }},
        {"envelope ticks not rising", [](xm::Module& m) { m.instruments[0].volumeEnvelope.points[2].tick = 4; }},
        {"sustain past the envelope", [](xm::Module& m) { m.instruments[0].volumeEnvelope.sustainPoint = 3; }},
        {"fadeout 0x1000", [](xm::Module& m) { m.instruments[0].fadeout = 0x1000; }},
        {"129 instruments", [](xm::Module& m) { m.instruments.resize(129, m.instruments[0]); }},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that no earlier damage can cause the refusal.
        xm::Module m = small_module();
        c.spoil(m);
        EXPECT_THROW(xm::write_module(m), xm::XmWriteError) << c.what;
    }
}

} // namespace
