// The uploads every texture shares: pixel conversion, resizing and mipmap levels.

#include "tesk/Texture.h"

#include <cstdint>

#include "mirel/image/PixelConverter.h"
#include "tesk/Trace.h"

// The uploads common to every device: convert and resize the caller's pixels
// to what the texture stores, then hand each level to upload_data.

namespace {

// A new block of width x height in to_format, resampled from the pixels.
uint8_t* convert_block(mirel::PixelConverter& converter, int to_format, const void* pixels, int from_width,
                       int from_height, int width, int height) {
    // The source format is left as the caller set it, so it must be set on the converter before
    // this call.
    converter.setDestinationFormat(to_format);
    // The block comes back through this pointer and belongs to the caller, who frees it with
    // delete[].
    uint8_t* result = nullptr;
    converter.convert(&result, width, height, static_cast<const uint8_t*>(pixels), from_width, from_height);
    return result;
}

} // namespace

namespace Tesk {

int Texture::trace_mask = 0;

Texture::~Texture() = default;

int Texture::level_size(int size, int level) {
    // A side of 256 at level 3 gives 32, and a side of 4 at level 5 shifts to 0 and is raised to
    // 1. Negative levels count as level 0.
    int shifted = level > 0 ? size >> level : size;
    return shifted > 0 ? shifted : 1;
}

Status Texture::upload(const void* pixels, int first_level, int last_level) {
    trace(trace_mask, TraceUpload, "Tesk::Texture(%x)::upload(%x, %d, %d)  (mipmap range upload)\n", trace_id(this),
          trace_id(pixels), first_level, last_level);
    mirel::PixelConverter converter;
    converter.setSourceFormat(m_format);

    const void* base = pixels;
    uint8_t* converted = nullptr;
    // Conversion is skipped when size and format already match, and the caller's own pixels then
    // serve as the base.
    if (m_width != m_textureWidth || m_height != m_textureHeight || m_format != m_effectiveFormat) {
        converted =
            convert_block(converter, m_effectiveFormat, pixels, m_width, m_height, m_textureWidth, m_textureHeight);
        base = converted;
    }
    // From here on the source is the base image, which is in the stored format whether or not it
    // was converted.
    converter.setSourceFormat(m_effectiveFormat);

    // The first level is uploaded before the range is tested, so a first
    // level above the last still uploads that one level.
    Status status = Ok;
    int level = first_level;
    do {
        int w = level_size(m_textureWidth, level);
        int h = level_size(m_textureHeight, level);
        uint8_t* scaled = nullptr;
        // Level 0 is the base itself and needs no resampling.
        if (level > 0) {
            try {
                // Each level is scaled from the full-size base rather than from the level before
                // it, so resampling losses do not add up.
                scaled = convert_block(converter, m_effectiveFormat, base, m_textureWidth, m_textureHeight, w, h);
            } catch (...) {
                // The converted base is held by a plain pointer, so it has to be freed by hand
                // before the exception goes on.
                delete[] converted;
                throw;
            }
        }
        // A null scaled block means level 0, where the base goes up directly.
        status = upload_data(scaled ? scaled : base, 0, 0, w, h, level);
        delete[] scaled;
        if (status != Ok) break;
        // A stored size of 8 x 2 sends 8 x 2 and 4 x 1 and then stops, even if last_level is
        // higher.
        if (w == 1 || h == 1) break;
        level++;
    } while (level <= last_level);
    delete[] converted;

    trace(trace_mask, TraceUpload, "Tesk::Texture(%x)::upload() exit, status: %s\n", trace_id(this),
          status_message(status));
    return status;
}

Status Texture::upload(const void* pixels, int width, int height, int level) {
    trace(trace_mask, TraceUpload, "Tesk::Texture(%x)::upload(%x, %d, %d, %d) - single mipmap level upload\n",
          trace_id(this), trace_id(pixels), width, height, level);
    int shift = level > 0 ? level : 0;
    // Levels past the end of the chain are accepted and ignored. For a stored size of 8 x 2, level
    // 3 still goes up as 1 x 1 because the width shifts to 1, but at level 4 both sides shift to
    // 0.
    if ((m_textureWidth >> shift) == 0 && (m_textureHeight >> shift) == 0) return Ok;
    int w = level_size(m_textureWidth, level);
    int h = level_size(m_textureHeight, level);

    uint8_t* converted = nullptr;
    // The given size is compared with the size of this level, not of level 0, so an image already
    // scaled for the level needs no resampling.
    if (w != width || h != height || m_format != m_effectiveFormat) {
        mirel::PixelConverter converter;
        converter.setSourceFormat(m_format);
        converted = convert_block(converter, m_effectiveFormat, pixels, width, height, w, h);
    }
    Status status = upload_data(converted ? converted : pixels, 0, 0, w, h, level);
    delete[] converted;

    trace(trace_mask, TraceUpload, "Tesk::Texture(%x)::upload() exit, status %s\n", trace_id(this),
          status_message(status));
    return status;
}

Status Texture::upload(const void* pixels, int x, int y, int width, int height, int level) {
    trace(trace_mask, TraceUpload, "Tesk::Texture(%x)::upload(%x, %d, %d, %d, %d, %d) - texture area update\n",
          trace_id(this), trace_id(pixels), x, y, width, height, level);
    int shift = level > 0 ? level : 0;
    // Scales an image coordinate to the stored level-0 size, then shifts it down to the level.
    // With an image 100 wide stored as 128, x = 10 becomes 12 at level 0 and 6 at level 1. The
    // product is formed in 64 bits so that large coordinates do not overflow.
    auto map = [&](int v, int stored, int image) {
        // An image side of 0 would divide by zero; the mapped size of 0 then ends the upload as an
        // empty rectangle.
        if (image <= 0) return 0;
        return static_cast<int>(static_cast<int64_t>(v) * stored / image) >> shift;
    };
    int tx = map(x, m_textureWidth, m_width);
    int ty = map(y, m_textureHeight, m_height);
    int tw = map(width, m_textureWidth, m_width);
    int th = map(height, m_textureHeight, m_height);
    // An empty rectangle changes nothing; resampling to no pixels would only
    // invite the converter's edge cases.
    if (tw <= 0 || th <= 0) {
        trace(trace_mask, TraceUpload, "Tesk::Texture(%x)::upload() - exit: nothing to do\n", trace_id(this));
        return Ok;
    }

    uint8_t* converted = nullptr;
    // Only the size and format decide on conversion; the position affects just where the block
    // lands.
    if (tw != width || th != height || m_format != m_effectiveFormat) {
        mirel::PixelConverter converter;
        converter.setSourceFormat(m_format);
        converted = convert_block(converter, m_effectiveFormat, pixels, width, height, tw, th);
    }
    Status status = upload_data(converted ? converted : pixels, tx, ty, tw, th, level);
    delete[] converted;

    trace(trace_mask, TraceUpload, "Tesk::Texture(%x)::upload() - exit, status %s\n", trace_id(this),
          status_message(status));
    return status;
}

} // namespace Tesk
