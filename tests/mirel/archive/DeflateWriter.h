#pragma once

// Hand-made DEFLATE streams for the cases no real encoder writes: a bit
// writer, the fixed codes, and dynamic blocks with any code lengths.

#include <cstdint>
#include <vector>

namespace testdeflate {

class BitWriter {
public:
    // Bits in stream order, least significant first (header fields, extra bits).
    void bits(uint32_t value, int count) {
        for (int i = 0; i < count; i++) {
            if (m_used == 0) m_bytes.push_back(0);
            if ((value >> i) & 1) m_bytes.back() |= uint8_t(1 << m_used);
            m_used = (m_used + 1) & 7;
        }
    }
    // A Huffman code, most significant bit first.
    void code(uint32_t code, int length) {
        for (int i = length - 1; i >= 0; i--) bits((code >> i) & 1, 1);
    }
    void align() { m_used = 0; }
    void byte(uint8_t b) {
        align();
        m_bytes.push_back(b);
    }
    std::vector<uint8_t> take() {
        m_used = 0;
        return std::move(m_bytes);
    }

private:
    std::vector<uint8_t> m_bytes;
    int m_used = 0;
};

// Canonical codes from lengths (RFC 1951 3.2.2).
inline std::vector<uint32_t> canonicalCodes(const std::vector<int>& lengths) {
    int count[16] = {};
    for (int l : lengths) count[l]++;
    count[0] = 0;
    uint32_t next[17] = {};
    uint32_t code = 0;
    for (int len = 1; len <= 15; len++) {
        code = (code + count[len - 1]) << 1;
        next[len] = code;
    }
    std::vector<uint32_t> codes(lengths.size());
    for (size_t s = 0; s < lengths.size(); s++)
        if (lengths[s]) codes[s] = next[lengths[s]]++;
    return codes;
}

// The fixed literal/length code.
inline void fixedSymbol(BitWriter& w, int symbol) {
    if (symbol < 144)
        w.code(0x30 + symbol, 8);
    else if (symbol < 256)
        w.code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        w.code(symbol - 256, 7);
    else
        w.code(0xC0 + symbol - 280, 8);
}

// A dynamic block header whose code-length code gives every one of the 19
// code-length symbols 5 bits (an incomplete code), so that every literal and
// distance length is written one symbol at a time, with no runs.
class DynamicBlock {
public:
    DynamicBlock(BitWriter& w, bool final, std::vector<int> literal, std::vector<int> distance)
        : m_w(w), m_literal(std::move(literal)), m_distance(std::move(distance)) {
        m_literalCodes = canonicalCodes(m_literal);
        m_distanceCodes = canonicalCodes(m_distance);
        w.bits(final ? 1 : 0, 1);
        w.bits(2, 2);
        w.bits(uint32_t(m_literal.size() - 257), 5);
        w.bits(uint32_t(m_distance.size() - 1), 5);
        w.bits(19 - 4, 4);
        for (int i = 0; i < 19; i++) w.bits(5, 3);
    }
    // Writes a code-length symbol (0-18) directly; the caller adds extra bits.
    void lengthSymbol(int symbol) { m_w.code(lengthSymbolCode(symbol), 5); }
    void allLengths() {
        for (int l : m_literal) lengthSymbol(l);
        for (int l : m_distance) lengthSymbol(l);
    }
    void literal(int symbol) { m_w.code(m_literalCodes[symbol], m_literal[symbol]); }
    void distance(int symbol) { m_w.code(m_distanceCodes[symbol], m_distance[symbol]); }

private:
    // All 19 symbols have length 5, so the codes are the symbols in order.
    static uint32_t lengthSymbolCode(int symbol) { return uint32_t(symbol); }

    BitWriter& m_w;
    std::vector<int> m_literal, m_distance;
    std::vector<uint32_t> m_literalCodes, m_distanceCodes;
};

} // namespace testdeflate
