// The inflater's symbol-at-a-time decoding, for the ends of the input and
// of the output where the fast loop may not run: bit input, single codes
// and the careful loop.

#include <cstddef>
#include <cstring>

#include "mirel/archive/DataInflater.h"
#include "mirel/archive/InflateEntry.h"
#include "mirel/archive/InflateLoop.h"
#include "mirel/core/Error.h"
#include "mirel/core/ReadBytes.h"

namespace mirel {

using namespace inflate;

// Buffers at least n bits (n <= 56) unless the input ends first.
void DataInflater::ensureBits(int n) {
    while (m_bitCount < n) {
        if (m_inputPosition == m_inputEnd && !fillInput()) return;
        m_bits |= uint64_t(m_input[m_inputPosition++]) << m_bitCount;
        m_bitCount += 8;
    }
}

// With eight bytes of input at hand, fills the bit buffer to 56 bits or more
// in one load, so the decodes that follow find their bits without a byte
// loop. Nothing is asked of the source.
void DataInflater::topUpBits() {
    if (m_bitCount >= 32 || m_inputEnd - m_inputPosition < 8) return;
    m_bits |= load64(m_input + m_inputPosition) << m_bitCount;
    m_inputPosition += (63 - m_bitCount) >> 3;
    m_bitCount |= 56;
    m_bits &= (uint64_t(1) << m_bitCount) - 1;
}

uint32_t DataInflater::takeBits(int n) {
    ensureBits(n);
    if (m_bitCount < n) throw BaseError(OutOfData);
    uint32_t value = lowBits(m_bits, uint32_t(n));
    m_bits >>= n;
    m_bitCount -= n;
    return value;
}

// The entry the buffered bits lead to, and the code bits it takes (for a
// code behind the root whose root bits are not all buffered yet: the link,
// and at least one more bit than the root). Nothing is consumed.
uint32_t DataInflater::peekCode(const uint32_t* table, int rootBits, int& used) const {
    uint32_t entry = table[lowBits(m_bits, uint32_t(rootBits))];
    used = static_cast<int>(codeBits(entry));
    if (!(entry & KindSubTable)) return entry;
    used = rootBits + 1;
    if (m_bitCount < rootBits) return entry;
    const uint32_t width = (entry >> 8) & 15;
    entry = table[(entry >> 16) + lowBits(m_bits >> rootBits, width)];
    used = rootBits + static_cast<int>(codeBits(entry));
    return entry;
}

// One symbol, near the end of the input. Bytes are pulled in only while the
// code found so far is longer than the bits held, so nothing past the last
// code of a stream is asked of the source.
uint32_t DataInflater::decodeSlow(const uint32_t* table, int rootBits) {
    for (;;) {
        int used;
        uint32_t entry = peekCode(table, rootBits, used);
        if (used <= m_bitCount) {
            m_bits >>= used;
            m_bitCount -= used;
            return entry;
        }
        if (m_inputPosition == m_inputEnd && !fillInput()) throw BaseError(OutOfData);
        m_bits |= uint64_t(m_input[m_inputPosition++]) << m_bitCount;
        m_bitCount += 8;
    }
}

// Moves what the input block still holds into the bit buffer, up to 56
// bits or more, without asking the source for more.
void DataInflater::bufferInputBits() {
    while (m_bitCount <= 55 && m_inputPosition < m_inputEnd) {
        m_bits |= uint64_t(m_input[m_inputPosition++]) << m_bitCount;
        m_bitCount += 8;
    }
}

uint8_t* DataInflater::decodeSlowPath(uint8_t* out, uint8_t* end, uint8_t* base, int history) {
    // The few bytes left in the input block go into the bit buffer at once;
    // only the source is asked lazily.
    bufferInputBits();
    uint32_t entry = decodeSlow(m_literals, LiteralRootBits);
    if (entry & KindLiteral) {
        *out++ = static_cast<uint8_t>(entry >> 16);
        return out;
    }
    if (!(entry & KindLength)) {
        if (!(entry & KindEnd)) throw DataInflationError();
        m_state = BlockBoundary;
        return out;
    }
    int length = static_cast<int>(entry >> 16) + static_cast<int>(takeBits(int(extraBits(entry))));
    uint32_t code = decodeSlow(distances(), DistanceRootBits);
    if (!(code & KindLength)) throw DataInflationError();
    int distance = static_cast<int>(code >> 16) + static_cast<int>(takeBits(int(extraBits(code))));
    if (distance > m_windowSize || distance > static_cast<int>(out - base) + history) throw DataInflationError();
    m_remaining = length;
    m_distance = distance;
    m_state = BackReference;
    return copyMatch(out, end, base);
}

// The tail of a read, or of the input block: the output may end at any
// symbol, so every literal and reference is checked against it, and the
// input need only hold the one 64-bit load each symbol starts with.
uint8_t* DataInflater::decodeCareful(uint8_t* out, uint8_t* end, uint8_t* base, int history) {
    const uint8_t* in = m_input + m_inputPosition;
    const uint8_t* const inEnd = m_input + m_inputEnd;
    uint64_t bits = m_bits;
    uint32_t count = static_cast<uint32_t>(m_bitCount);
    const uint32_t literalMask = (1u << LiteralRootBits) - 1;
    const uint32_t distanceMask = (1u << DistanceRootBits) - 1;

    while (out < end && inEnd - in >= CarefulInputMargin) {
        bits |= load64(in) << count;
        in += (63 - count) >> 3;
        count |= 56;

        uint32_t entry = m_literals[bits & literalMask];
        if (entry & KindLiteral) {
            // Up to four literals from the root per refill (11 bits each at
            // most), each against the end of the output. Whatever follows
            // them is decoded after the next refill.
            int run = 0;
            do {
                bits >>= stepBits(entry);
                count -= stepBits(entry);
                *out++ = static_cast<uint8_t>(entry >> 16);
                entry = m_literals[bits & literalMask];
            } while (++run < 4 && out < end && (entry & KindLiteral));
            continue;
        }
        if (MIREL_RARELY(entry & KindSubTable)) {
            bits >>= LiteralRootBits;
            count -= LiteralRootBits;
            entry = m_literals[(entry >> 16) + lowBits(bits, codeBits(entry))];
        }
        uint64_t before = bits;
        bits >>= stepBits(entry);
        count -= stepBits(entry);
        if (entry & KindLiteral) {
            *out++ = static_cast<uint8_t>(entry >> 16);
            continue;
        }
        if (!(entry & KindLength)) {
            if (!(entry & KindEnd)) throw DataInflationError();
            m_state = BlockBoundary;
            break;
        }
        const int length = stepValue(entry, before, bits);

        const uint32_t* const distanceTable = distances();
        entry = distanceTable[bits & distanceMask];
        if (entry & KindSubTable) {
            bits >>= DistanceRootBits;
            count -= DistanceRootBits;
            entry = distanceTable[(entry >> 16) + lowBits(bits, codeBits(entry))];
        }
        before = bits;
        bits >>= stepBits(entry);
        count -= stepBits(entry);
        if (!(entry & KindLength)) throw DataInflationError();
        const int distance = stepValue(entry, before, bits);

        if (distance > m_windowSize || distance > static_cast<int>(out - base) + history) throw DataInflationError();
        if (distance <= out - base && end - out >= length + CopyOvershoot) {
            copyWithin(out, static_cast<uint32_t>(distance), static_cast<uint32_t>(length));
            out += length;
            continue;
        }
        m_remaining = length;
        m_distance = distance;
        m_state = BackReference;
        out = copyMatch(out, end, base); // stops early only when the output is full
    }
    m_inputPosition = static_cast<int>(in - m_input);
    m_bits = bits & ((uint64_t(1) << count) - 1);
    m_bitCount = static_cast<int>(count);
    return out;
}

} // namespace mirel
