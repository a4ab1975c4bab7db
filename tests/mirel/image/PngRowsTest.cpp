// Tests of the PNG row filters: the vector rows against the filters as PNG defines them.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "mirel/image/PngPaeth.h"
#include "mirel/image/PngRows.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Paeth as the PNG format states it, kept apart from the reader's own form.
int textbookPaeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    if (pb <= pc) return b;
    return c;
}

int textbookPrediction(int filter, int a, int b, int c) {
    switch (filter) {
    case 1: return a;
    case 2: return b;
    case 3: return (a + b) / 2;
    case 4: return textbookPaeth(a, b, c);
    default: return 0;
    }
}

// The row filtered with filter type 0 to 4 that decodes to target below up.
Bytes filterRow(int filter, const Bytes& target, const Bytes& up, int bpp) {
    Bytes in(target.size());
    for (size_t i = 0; i < target.size(); i++) {
        bool first = i < static_cast<size_t>(bpp);
        int a = first ? 0 : target[i - bpp];
        int c = first ? 0 : up[i - bpp];
        in[i] = static_cast<uint8_t>(target[i] - textbookPrediction(filter, a, up[i], c));
    }
    return in;
}

using RowDecoder = std::function<void(uint8_t*, const uint8_t*, const uint8_t*, size_t, int)>;

constexpr uint8_t Canary = 0xA5;
constexpr size_t Margin = 8; // bytes of canary on each side of a row

// Decodes the row both ways the reader lays it out: into a row of its own,
// fenced by canaries, and in place, one byte behind its input with the row
// above right in front, as in the decode buffer. Expects target both times
// and nothing written outside the row.
void expectDecodes(const RowDecoder& row, int filter, const Bytes& up, const Bytes& target, int bpp) {
    const size_t length = target.size();
    const Bytes in = filterRow(filter, target, up, bpp);

    Bytes fenced(length + 2 * Margin, Canary);
    row(fenced.data() + Margin, in.data(), up.data(), length, bpp);
    EXPECT_EQ(Bytes(fenced.begin() + Margin, fenced.end() - Margin), target) << "own row";
    for (size_t i = 0; i < Margin; i++) {
        ASSERT_EQ(fenced[i], Canary) << "written before the row";
        ASSERT_EQ(fenced[Margin + length + i], Canary) << "written after the row";
    }

    // up, then the output row, whose input starts one byte later; canaries behind.
    Bytes buffer(2 * length + 1 + Margin, Canary);
    std::copy(up.begin(), up.end(), buffer.begin());
    std::copy(in.begin(), in.end(), buffer.begin() + static_cast<long>(length) + 1);
    row(buffer.data() + length, buffer.data() + length + 1, buffer.data(), length, bpp);
    EXPECT_EQ(Bytes(buffer.begin() + static_cast<long>(length), buffer.begin() + static_cast<long>(2 * length)), target)
        << "in place";
    if (length > 0) {
        EXPECT_EQ(buffer[2 * length], in.back()) << "the input's last byte was overwritten";
    }
    for (size_t i = 2 * length + 1; i < buffer.size(); i++) ASSERT_EQ(buffer[i], Canary) << "written behind";
}

struct Row {
    RowDecoder decode;
    int filter;
    std::string name;
};

const std::vector<Row> PaethRows = {{mirel::paethRow, 4, "paethRow"}, {mirel::paethRowPlain, 4, "paethRowPlain"}};

// Every filter type through the dispatcher, and both Paeth rows.
std::vector<Row> allRows() {
    std::vector<Row> rows = PaethRows;
    for (int filter = 0; filter <= 4; filter++) {
        rows.push_back({[filter](uint8_t* out, const uint8_t* in, const uint8_t* up, size_t length, int bpp) {
                            ASSERT_TRUE(mirel::unfilterRow(filter, out, in, up, length, bpp));
                        },
                        filter, "unfilterRow filter " + std::to_string(filter)});
    }
    return rows;
}

} // namespace

TEST(PngRowsTest, PredictorIsPaethForEveryByteTriple) {
    for (int a = 0; a < 256; a++)
        for (int b = 0; b < 256; b++)
            for (int c = 0; c < 256; c++)
                if (mirel::paethPredictor(a, b, c) != textbookPaeth(a, b, c))
                    FAIL() << "a " << a << " b " << b << " c " << c;
}

// Every (a, b, c) of the values where the predictor's distances tie, where
// p = a + b - c leaves 0..255 (down to -255, up to 510) or where x + the
// prediction wraps, in every channel of every pixel size: rows whose odd
// pixels see the triple (a left, b above, c above left) and whose even
// pixels give it. Each channel walks the triples from another start, so a
// channel mixed up with its neighbour shows.
TEST(PngRowsTest, VectorRowsMatchPredictorOnEdgeTriples) {
    const int values[] = {0, 1, 2, 63, 64, 127, 128, 129, 191, 192, 253, 254, 255};
    struct Triple {
        uint8_t a, b, c;
    };
    std::vector<Triple> triples;
    for (int a : values)
        for (int b : values)
            for (int c : values) triples.push_back({uint8_t(a), uint8_t(b), uint8_t(c)});
    const size_t n = triples.size();

    for (int bpp = 1; bpp <= 4; bpp++) {
        Bytes up(2 * n * bpp), target(2 * n * bpp);
        for (size_t m = 0; m < n; m++) {
            for (int k = 0; k < bpp; k++) {
                const Triple& t = triples[(m + k * (n / 4 + 7)) % n];
                size_t even = 2 * m * bpp + k, odd = even + bpp;
                up[even] = t.c, target[even] = t.a;
                up[odd] = t.b, target[odd] = static_cast<uint8_t>(m * 37 + k); // its own output: any byte
            }
        }
        for (const Row& row : PaethRows) {
            SCOPED_TRACE(row.name + " bpp " + std::to_string(bpp));
            expectDecodes(row.decode, row.filter, up, target, bpp);
        }
    }
}

// Every filter type at every row end: widths from none to past a few vector
// steps (16 bytes for Up, a pair of pixels for Paeth), with bytes that
// include the extremes, so sums wrap and averages of 255 and 255 show.
TEST(PngRowsTest, RowsMatchTheFiltersAtEveryWidth) {
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        uint8_t byte = static_cast<uint8_t>(seed >> 24);
        return (seed >> 8 & 3) == 0 ? static_cast<uint8_t>(byte & 1 ? 255 : 0) : byte;
    };
    const std::vector<Row> rows = allRows();
    for (int bpp = 1; bpp <= 4; bpp++) {
        for (size_t width = 0; width <= 70; width++) {
            Bytes up(width * bpp), target(width * bpp);
            for (auto& byte : up) byte = next();
            for (auto& byte : target) byte = next();
            for (const Row& row : rows) {
                SCOPED_TRACE(row.name + " bpp " + std::to_string(bpp) + " width " + std::to_string(width));
                expectDecodes(row.decode, row.filter, up, target, bpp);
            }
        }
    }
}

// Each filter type on a hand-worked row; any type past 4 is refused, writing nothing
// for it.
TEST(PngRowsTest, UnfilterRowDecodesEachTypeAndRefusesUnknownOnes) {
    const Bytes in = {10, 20, 30, 40, 50, 60};
    const Bytes up = {1, 2, 3, 4, 5, 6};
    struct Case {
        int filter;
        Bytes expected;
    } cases[] = {
        {0, {10, 20, 30, 40, 50, 60}}, {1, {10, 20, 30, 50, 70, 90}}, {2, {11, 22, 33, 44, 55, 66}},
        {3, {10, 21, 31, 47, 63, 78}}, {4, {11, 22, 33, 51, 72, 93}},
    };
    for (const Case& c : cases) {
        Bytes out(in.size(), Canary);
        EXPECT_TRUE(mirel::unfilterRow(c.filter, out.data(), in.data(), up.data(), in.size(), 3));
        EXPECT_EQ(out, c.expected) << "filter " << c.filter;
    }
    for (int filter : {5, 255, -1}) {
        Bytes out(in.size(), Canary);
        EXPECT_FALSE(mirel::unfilterRow(filter, out.data(), in.data(), up.data(), in.size(), 3));
        EXPECT_EQ(out, Bytes(in.size(), Canary)) << "filter " << filter;
    }
}
