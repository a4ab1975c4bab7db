// Whether the inflater allocates its window: only when a read leaves a stream
// that later references may still reach back into.

#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mirel/archive/DataInflater.h"
#include "mirel/core/MemoryDataSource.h"
#include "tests/mirel/archive/DeflateWriter.h"

namespace {
bool g_counting = false;
int g_arrayNews = 0;
} // namespace

// The inflater allocates through new (std::nothrow) T[]; this binary's
// replacement counts those calls while a test asks it to. It allocates as
// the standard one does, through the throwing form, so delete[] (and a
// sanitizer's check of it) sees the memory it expects.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (g_counting) g_arrayNews++;
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}

namespace mirel {
namespace {

using testdeflate::BitWriter;
using testdeflate::DynamicBlock;
using testdeflate::fixedSymbol;

struct WindowCase {
    const char* name;
    int endCodeLength; // bits: above 11 the end code sits behind the table's root
    bool finalBlock;   // otherwise a fixed block with one more literal follows
    int windows;       // allocations the read to the first block's end makes
};

TEST(InflaterWindow, AllocatedOnlyWhenTheStreamGoesOn) {
    const WindowCase cases[] = {
        {"final block, short end code", 2, true, 0},
        {"final block, end code behind the root", 12, true, 0},
        {"final block, longest end code", 15, true, 0},
        {"more blocks to come", 12, false, 1},
    };
    const std::string text = "abbabaabba";
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> literal(257, 0);
        literal['a'] = 1;
        literal['b'] = 2;
        literal[256] = c.endCodeLength;
        BitWriter w;
        DynamicBlock block(w, c.finalBlock, literal, {1});
        block.allLengths();
        for (char ch : text) block.literal(ch);
        block.literal(256);
        if (!c.finalBlock) {
            w.bits(1, 1);
            w.bits(1, 2);
            fixedSymbol(w, 'z');
            fixedSymbol(w, 256);
        }
        std::vector<uint8_t> stream = w.take();
        MemoryDataSource source(stream.data(), int(stream.size()), false);
        DataInflater inflater(source, false);

        std::string out(text.size(), '\0');
        g_arrayNews = 0;
        g_counting = true;
        const int got = inflater.read(&out[0], int(out.size()));
        g_counting = false;
        EXPECT_EQ(got, int(text.size()));
        EXPECT_EQ(out, text);
        EXPECT_EQ(g_arrayNews, c.windows);

        char rest[4] = {};
        EXPECT_EQ(inflater.read(rest, 4), c.finalBlock ? 0 : 1);
        if (!c.finalBlock) {
            EXPECT_EQ(rest[0], 'z');
        }
    }
}

} // namespace
} // namespace mirel
