// The inflater's fast loop, which decodes most of every stream: no bounds
// check per symbol, two table lookups per match, and a BMI2 build of it for
// the machines that have those instructions.

#include <cstddef>
#include <cstring>

#include "mirel/archive/DataInflater.h"
#include "mirel/archive/InflateEntry.h"
#include "mirel/archive/InflateLoop.h"
#include "mirel/core/Error.h"

namespace mirel {

using namespace inflate;

// The hot loop: runs while the input holds two whole 64-bit loads and the
// output has room for a whole match, so it checks neither per symbol.
//
// Each pass starts with at least 56 bits buffered and the entry of the next
// code already looked up: the lookup for the symbol after a match is made
// before the match is copied, so its load overlaps the copy.
//
// The bit count is kept as a running difference: whole entries are
// subtracted from it, and only its low 6 bits (at most 63 bits are held, and
// a step consumes at most 28) mean anything. That spares masking the step's
// bit count out of every entry.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define MIREL_INFLATE_BMI2 1
#define MIREL_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define MIREL_INFLATE_BMI2 0
#define MIREL_ALWAYS_INLINE inline
#endif

#if MIREL_INFLATE_BMI2
// BZHI keeps a step's bits in one instruction, where stepValue spends three.
// It takes its bit count from the entry's low byte, which is the step's
// (bits 6 and 7 are clear).
__attribute__((target("bmi2"))) inline int stepValueBmi2(uint32_t entry, uint64_t before) {
    return valueOfStep(entry, __builtin_ia32_bzhi_si(static_cast<uint32_t>(before), entry));
}
#endif

// A length or a distance in the fast loop, twice a match: BZHI measured 2%
// on text and on fixed codes. The compiler does not choose it by itself, and
// the plain build of the loop cannot take in the BMI2 form: it is left a call
// there, which the plain build never makes.
MIREL_ALWAYS_INLINE int fastStepValue(uint32_t entry, uint64_t before, uint64_t after, bool bmi2) {
#if MIREL_INFLATE_BMI2
    if (bmi2) return stepValueBmi2(entry, before);
#endif
    return stepValue(entry, before, after);
}

MIREL_ALWAYS_INLINE uint8_t* DataInflater::decodeFastLoop(uint8_t* out, uint8_t* end, uint8_t* base, int history,
                                                          bool bmi2) {
    const uint8_t* in = m_input + m_inputPosition;
    const uint8_t* const inEnd = m_input + m_inputEnd;
    uint64_t bits = m_bits;
    uint32_t count = static_cast<uint32_t>(m_bitCount);
    // Both tables from one pointer: the distances sit at DistanceTableOffset.
    const uint32_t* const tables = m_literals;
    const uint32_t* const literals = tables;
    const uint32_t literalMask = (1u << LiteralRootBits) - 1;
    const uint32_t distanceMask = (1u << DistanceRootBits) - 1;
    const int window = m_windowSize;

    // Tops the buffer up to 56 bits or more, reading at most 7 bytes of input.
    auto refill = [&] {
        bits |= load64(in) << (count & StepBitsMask);
        in += 7 - ((count >> 3) & 7);
        count |= 56;
    };
    // Two refills may come between the checks of the input margin.
    static_assert(FastInputMargin >= 8 + 7, "two refills and a load per pass");

    if (inEnd - in < FastInputMargin || end - out < FastOutputMargin) return out;
    refill();
    uint32_t entry = literals[bits & literalMask];
    const uint8_t* const inLimit = inEnd - FastInputMargin;
    uint8_t* const outLimit = end - FastOutputMargin;
    int distance = m_distance;
    // One shift takes a step's code and its extra bits; a length or a
    // distance then comes out of the bits as they were before it. No refill
    // may come between a step and its value: it would fill the top bits the
    // shift cleared, and the value would take them in.
    uint64_t before = bits;
    auto take = [&] {
        before = bits;
        bits >>= entry & StepBitsMask;
        count -= entry;
    };
    while (in <= inLimit && out <= outLimit) {
        // A step is taken before its kind is known: the lookup already
        // says how many bits it has (a sub-table link: the root's width),
        // so the shift need not wait for the branch.
        take();
        if (entry & KindLiteral) {
            // Up to LiteralRun (three) literals without a refill. Of the 56
            // bits held, two literal codes found in the root take at most 22
            // and a third step at most 16 (a length with its extra bits),
            // which leaves the distance lookup 18.
            *out++ = static_cast<uint8_t>(entry >> 16);
            entry = literals[bits & literalMask];
            take();
            if (entry & KindLiteral) {
                *out++ = static_cast<uint8_t>(entry >> 16);
                entry = literals[bits & literalMask];
                take();
                if (entry & KindLiteral) {
                    *out++ = static_cast<uint8_t>(entry >> 16);
                    // The 23 bits left cover the root: the lookup need
                    // not wait for the refill.
                    entry = literals[bits & literalMask];
                    refill();
                    continue;
                }
            }
        }
        if (MIREL_RARELY(entry & KindSubTable)) {
            entry = literals[(entry >> 16) + lowBits(bits, codeBits(entry))];
            take();
            if (entry & KindLiteral) {
                *out++ = static_cast<uint8_t>(entry >> 16);
                entry = literals[bits & literalMask];
                refill();
                continue;
            }
        }
        if (!(entry & KindLength)) {
            if (!(entry & KindEnd)) throw DataInflationError();
            m_state = BlockBoundary;
            break;
        }
        const int length = fastStepValue(entry, before, bits, bmi2);

        // The distance is looked up from the bits left (14 at the least)
        // before any refill, so its load overlaps it. The distance step (28
        // bits at the most) must leave the root's width for the next lookup,
        // which then overlaps the second refill. So a refill comes first only
        // when fewer bits are held, which a length straight after a refill
        // seldom leaves: measured 1 to 2% on text and fixed codes, and 2%
        // slower on the mixed stream.
        entry = tables[DistanceTableOffset + (bits & distanceMask)];
        if ((count & StepBitsMask) < MaxDistanceStep + LiteralRootBits) refill();
        // A distance in the root is the common case: its kind bit alone
        // tells it from a sub-table link and from a slot no code reaches.
        if (MIREL_RARELY(!(entry & KindLength))) {
            if (!(entry & KindSubTable)) throw DataInflationError();
            bits >>= DistanceRootBits;
            count -= DistanceRootBits;
            entry = tables[DistanceTableOffset + (entry >> 16) + lowBits(bits, codeBits(entry))];
            if (!(entry & KindLength)) throw DataInflationError();
        }
        take();
        distance = fastStepValue(entry, before, bits, bmi2);
        entry = literals[bits & literalMask];
        refill();

        const int produced = static_cast<int>(out - base);
        if (MIREL_RARELY(distance > produced)) {
            // Reaches back into the history of earlier calls (or too far).
            // Wholly inside it, it is a plain word copy from there;
            // otherwise the general copy.
            if (distance > window || distance > produced + history) throw DataInflationError();
            const int back = distance - produced;
            if (length <= back) {
                copyFromHistory(out, m_window.get() + m_windowPosition - back, length);
                out += length;
                continue;
            }
            m_remaining = length;
            m_distance = distance;
            m_state = BackReference;
            out = copyMatch(out, end, base);
            continue;
        }
        if (distance > window) throw DataInflationError();
        // Both are positive: widened unsigned, they cost no sign extension.
        copyWithin(out, static_cast<uint32_t>(distance), static_cast<uint32_t>(length));
        out += static_cast<uint32_t>(length);
    }
    m_distance = distance; // a match that passes a read through the window is finished from it
    count &= StepBitsMask;
    m_inputPosition = static_cast<int>(in - m_input);
    m_bits = bits & ((uint64_t(1) << count) - 1);
    m_bitCount = static_cast<int>(count);
    return out;
}

#if MIREL_INFLATE_BMI2
namespace {
// Machines with BMI2 shift by a register without tying up CL and clear high
// bits in one instruction, which the loop's steps do several times per
// match: measured about 4% on text.
const bool CpuHasBmi2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("bmi2") != 0;
}();
} // namespace

__attribute__((target("bmi2"))) uint8_t* DataInflater::decodeFastBmi2(uint8_t* out, uint8_t* end, uint8_t* base,
                                                                      int history) {
    return decodeFastLoop(out, end, base, history, true);
}
#endif

uint8_t* DataInflater::decodeFast(uint8_t* out, uint8_t* end, uint8_t* base, int history) {
#if MIREL_INFLATE_BMI2
    if (CpuHasBmi2) return decodeFastBmi2(out, end, base, history);
#endif
    return decodeFastLoop(out, end, base, history, false);
}

// Copies as much of the back-reference under way as the output takes. The
// part that lies before this call's output comes from the history; the rest is
// copied forward byte by byte, so an overlapping reference repeats. It lives
// beside the fast loop so the loop takes it in, as it did when the inflater
// was one file; the other decoders call it.
uint8_t* DataInflater::copyMatch(uint8_t* out, uint8_t* end, uint8_t* base) {
    int n = m_remaining < end - out ? m_remaining : static_cast<int>(end - out);
    int distance = m_distance;
    int inCall = static_cast<int>(out - base);
    int done = 0;
    if (distance > inCall) {
        int back = distance - inCall;
        done = n < back ? n : back;
        std::memcpy(out, m_window.get() + m_windowPosition - back, static_cast<size_t>(done));
    }
    // Forward in steps of at most the distance: each step reads only bytes
    // already written, so an overlapping reference repeats as it should.
    for (int left = n - done, at = done; left > 0;) {
        int step = left < distance ? left : distance;
        std::memcpy(out + at, out + at - distance, static_cast<size_t>(step));
        at += step;
        left -= step;
    }
    m_remaining -= n;
    if (m_remaining == 0) m_state = HuffmanBlock;
    return out + n;
}

} // namespace mirel
