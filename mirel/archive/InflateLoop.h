#pragma once

// What the inflater's decode loops share: the room they keep from the ends
// of their buffers, word loads, match copies and the branch hint.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mirel {
namespace inflate {

constexpr int MaxMatchLength = 258;
// Room the fast loop wants in the output: one whole match plus the overshoot
// of its word copies.
constexpr int CopyOvershoot = 48; // bytes past a match that its word copies may write
constexpr int FastOutputMargin = MaxMatchLength + CopyOvershoot;
constexpr int FastInputMargin = 16;   // bytes two unaligned 64-bit loads may read
constexpr int CarefulInputMargin = 8; // bytes the careful loop's one load per symbol reads
constexpr size_t HistorySlack = 24;   // bytes behind the history that a word copy out of it may read

inline uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

inline void copyWord(uint8_t* to, const uint8_t* from) {
    uint64_t word;
    std::memcpy(&word, from, 8);
    std::memcpy(to, &word, 8);
}

// 16 bytes at once: the widest copy every x86-64 and ARM64 machine has.
inline void copyPair(uint8_t* to, const uint8_t* from) {
    uint8_t pair[16];
    std::memcpy(pair, from, 16);
    std::memcpy(to, pair, 16);
}

// Copies a match that lies wholly in this call's output, in whole 8- or
// 16-byte pieces that may run up to 45 bytes past its end (the fast loop
// keeps that room). The first 24 or 48 bytes go unconditionally, so most
// matches take no loop branch at all (48 rather than 32 bytes took nearly
// half of the copy's mispredicted branches away on text); long ones (runs
// in image data) move 16 bytes a step once the distance allows it. A word
// read from less than 8 bytes back holds distance good bytes and garbage
// behind them; stepping by the distance overwrites the garbage with the
// next word, which repeats the pattern as a byte-wise copy would.
inline void copyWithin(uint8_t* out, size_t distance, size_t length) {
    const uint8_t* from = out - distance;
    uint8_t* const stop = out + length;
    uint64_t word;
    if (distance >= 16) {
        copyPair(out, from);
        copyPair(out + 16, from + 16);
        copyPair(out + 32, from + 32);
        if (length <= 48) return;
        out += 48;
        from += 48;
        do {
            copyPair(out, from);
            out += 16;
            from += 16;
        } while (out < stop);
        return;
    }
    if (distance >= 8) {
        copyWord(out, from);
        copyWord(out + 8, from + 8);
        copyWord(out + 16, from + 16);
        if (length <= 24) return;
        out += 24;
        from += 24;
        do {
            std::memcpy(&word, from, 8);
            std::memcpy(out, &word, 8);
            out += 8;
            from += 8;
        } while (out < stop);
        return;
    }
    if (distance == 1 || distance == 2 || distance == 4) {
        // A period that divides 8 repeats whole in every word: one word of
        // the pattern, stored again and again.
        if (distance == 1) {
            word = 0x0101010101010101ull * from[0];
        } else if (distance == 2) {
            uint16_t pair;
            std::memcpy(&pair, from, 2);
            word = 0x0001000100010001ull * pair;
        } else {
            uint32_t quad;
            std::memcpy(&quad, from, 4);
            word = 0x0000000100000001ull * quad;
        }
        std::memcpy(out, &word, 8);
        std::memcpy(out + 8, &word, 8);
        std::memcpy(out + 16, &word, 8);
        for (out += 24; out < stop; out += 16) {
            std::memcpy(out, &word, 8);
            std::memcpy(out + 8, &word, 8);
        }
        return;
    }
    do {
        std::memcpy(&word, from, 8);
        std::memcpy(out, &word, 8);
        out += distance;
        from += distance;
    } while (out < stop);
}

// Copies a match from the history (another buffer) in 8-byte words; reads and
// writes may run up to 23 bytes past its end, which its slack and the
// fast loop's output room allow.
inline void copyFromHistory(uint8_t* out, const uint8_t* from, int length) {
    uint8_t* const stop = out + length;
    copyWord(out, from);
    copyWord(out + 8, from + 8);
    copyWord(out + 16, from + 16);
    if (length <= 24) return;
    out += 24;
    from += 24;
    do {
        uint64_t word;
        std::memcpy(&word, from, 8);
        std::memcpy(out, &word, 8);
        out += 8;
        from += 8;
    } while (out < stop);
}

} // namespace inflate
} // namespace mirel

// Marks the rare side of a branch, so that the common path runs straight
// through: left to itself, the compiler laid out a distance found in the root
// as a jump away and back on every match. Measured 1 to 2% on text and fixed
// codes, with less than half as many jumps taken in the loop.
#if defined(__GNUC__)
#define MIREL_RARELY(condition) __builtin_expect(!!(condition), 0)
#else
#define MIREL_RARELY(condition) (condition)
#endif
