// Walks an XM module's header, patterns and instruments to see that none runs past its end.

#include "sound/XmCheck.h"

#include <cstring>

namespace {

const char XmSignature[] = "Extended Module: ";
const size_t SignatureLength = 17;
const size_t FixedHeader = 80; // up to the order table
const uint32_t XmVersion = 0x0104;
const size_t PatternFields = 9;        // length, packing, rows, packed size
const size_t InstrumentSamplesAt = 27; // number of samples, 2 bytes
const size_t SampleHeaderSizeAt = 29;  // 4 bytes, when there are samples
const uint64_t DefaultSampleHeader = 40;
const size_t SampleTypeAt = 14;     // bit 4: 16-bit samples
const size_t SampleReservedAt = 17; // 0xAD: ModPlug's 4-bit ADPCM
const uint8_t Adpcm = 0xad;
const uint64_t AdpcmTable = 16; // bytes before the packed nibbles

// Bytes a sample occupies in the file.
uint64_t stored_bytes(const uint8_t* header, uint64_t headerSize) {
    const uint64_t length = header[0] | (header[1] << 8) | (header[2] << 16) | (static_cast<uint64_t>(header[3]) << 24);
    const bool sixteenBit = headerSize > SampleTypeAt && (header[SampleTypeAt] & 0x10);
    if (!sixteenBit && headerSize > SampleReservedAt && header[SampleReservedAt] == Adpcm)
        return AdpcmTable + (length + 1) / 2;
    return length;
}

uint32_t u16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t u32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

} // namespace

bool xm_is_complete(const uint8_t* data, size_t size) {
    if (size < SignatureLength || std::memcmp(data, XmSignature, SignatureLength) != 0) return true;
    if (size < FixedHeader) return false;
    if (u16(data + 58) != XmVersion) return true;

    // 64-bit positions: sizes read from the file may add up past 4 GiB.
    const uint64_t end = size;
    uint64_t pos = 60 + static_cast<uint64_t>(u32(data + 60));
    const uint32_t patterns = u16(data + 70);
    const uint32_t instruments = u16(data + 72);

    for (uint32_t i = 0; i < patterns; ++i) {
        if (pos + PatternFields > end) return false;
        uint64_t headerLength = u32(data + pos);
        uint64_t packedSize = u16(data + pos + 7);
        if (headerLength < PatternFields) headerLength = PatternFields;
        pos += headerLength + packedSize;
        if (pos > end) return false;
    }

    for (uint32_t i = 0; i < instruments; ++i) {
        if (pos + 4 > end) return false;
        const uint64_t start = pos;
        const uint64_t headerSize = u32(data + pos);
        if (start + headerSize > end) return false;
        uint32_t samples = 0;
        uint64_t sampleHeader = DefaultSampleHeader;
        if (headerSize >= InstrumentSamplesAt + 2) samples = u16(data + start + InstrumentSamplesAt);
        if (samples > 0 && headerSize >= SampleHeaderSizeAt + 4) sampleHeader = u32(data + start + SampleHeaderSizeAt);
        if (sampleHeader == 0) sampleHeader = DefaultSampleHeader;
        pos = start + (headerSize >= 4 ? headerSize : 4);

        uint64_t sampleBytes = 0;
        for (uint32_t s = 0; s < samples; ++s) {
            if (pos + 4 > end || pos + sampleHeader > end) return false;
            sampleBytes += stored_bytes(data + pos, sampleHeader);
            pos += sampleHeader;
        }
        pos += sampleBytes;
        if (pos > end) return false;
    }
    return true;
}
