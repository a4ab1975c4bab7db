// Walks a RIFF WAVE image's chunks to its 16-bit mono PCM samples.

#include "sound/WavData.h"

#include <cstring>

namespace {

// Chunks are visited in file order by a position that only moves forward, and the rate from "fmt "
// is kept until "data" ends the search. Lengths read from the image are held against the bytes
// left before they are used. pcm is written only on success and borrows the image, which must
// outlive it.
const size_t RiffHeader = 12;   // "RIFF", size, "WAVE"
const size_t ChunkHeader = 8;   // id, size
const size_t FormatFields = 16; // the PCM part of "fmt "
const uint32_t FormatPcm = 1;
const uint32_t MonoChannels = 1;
const uint32_t SampleBits = 16;
const size_t BytesPerSample = 2;
const uint32_t MaxFrames = 0x7fffffff; // frame counts are int

uint32_t u16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t u32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

bool is_id(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

} // namespace

bool parse_wav(const uint8_t* data, size_t size, PcmData& pcm) {
    if (!data || size < RiffHeader || !is_id(data, "RIFF") || !is_id(data + 8, "WAVE")) return false;

    bool haveFormat = false;
    uint32_t rate = 0;
    size_t pos = RiffHeader;
    // pos never passes size, so the unsigned subtraction cannot wrap.
    while (size - pos >= ChunkHeader) {
        const uint8_t* chunk = data + pos;
        const size_t length = u32(chunk + 4);
        const size_t body = pos + ChunkHeader;
        const size_t available = size - body;

        if (is_id(chunk, "fmt ")) {
            if (length < FormatFields || available < FormatFields) return false;
            const uint8_t* f = data + body;
            if (u16(f) != FormatPcm || u16(f + 2) != MonoChannels || u16(f + 14) != SampleBits) return false;
            rate = u32(f + 4);
            if (rate == 0) return false;
            haveFormat = true;
        } else if (is_id(chunk, "data")) {
            if (!haveFormat) return false;
            // A 5-byte body gives 2 frames and drops the odd byte; a 1-byte body gives none and
            // fails.
            size_t bytes = length < available ? length : available;
            size_t frames = bytes / BytesPerSample;
            if (frames == 0 || frames > MaxFrames) return false;
            pcm.bytes = data + body;
            pcm.frames = static_cast<int>(frames);
            // The field is 32-bit unsigned; the cap keeps a huge rate from turning negative as an
            // int.
            pcm.rate = static_cast<int>(rate > 0x7fffffff ? 0x7fffffff : rate);
            return true;
        }

        // Chunks are padded to an even length.
        const size_t padded = length + (length & 1);
        // Comparing before adding keeps pos inside the image. A length of 5 moves on by 6.
        if (padded >= available) break;
        pos = body + padded;
    }
    return false;
}
