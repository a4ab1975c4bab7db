#pragma once

// The base of the image readers.

#include <cstdint>

#include "mirel/core/CountedRef.h"
#include "mirel/core/DataSource.h"

namespace mirel {

inline constexpr const char* OutOfMemoryReadingImage = "Out of memory reading image";

// The common base of the image readers. A reader is attached to a source,
// reads the file header on demand, and on load() decodes the whole picture in
// its file's own pixel layout and converts it to the format and size asked
// for. The converted picture stays in the object until the next load.
class Image {
public:
    Image() = default;
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Takes ownership of the source (unless it is the one already attached).
    void open(DataSource* source);
    // Shares the source.
    void open(const CountedRef<DataSource>& source);
    void close();

    // Reads the header when it has not been read yet; any pointer may be null.
    void getInfo(int* width, int* height, int* bitsPerPixel, int* format);
    // Decodes and converts; a width or height of 0 means the picture's own.
    void load(int format, int width = 0, int height = 0);
    // The converted pixels and the palette (A8R8G8B8 words, paletteBytes =
    // 4 x entries); any pointer may be null. Nothing is read here.
    void getData(uint8_t** pixels, int* pixelSize, uint32_t** palette, int* paletteBytes);
    void freePixels();

    // The largest picture load() decodes, in pixels (width x height); a larger
    // one is refused before anything is allocated for it, so a small file
    // cannot ask for gigabytes.
    static constexpr int64_t DefaultPixelLimit = int64_t(4096) * 4096;
    void setPixelLimit(int64_t pixels) { m_pixelLimit = pixels; }
    int64_t pixelLimit() const { return m_pixelLimit; }

    // Format code and size of the pixels of the last successful load (0 when
    // nothing is loaded).
    int loadedFormat() const { return m_loadedFormat; }
    int loadedWidth() const { return m_loadedWidth; }
    int loadedHeight() const { return m_loadedHeight; }

protected:
    // Fills width, height, bits per pixel, source format, raw size and guard
    // size; throws on a bad or unsupported file.
    virtual void readHeader() = 0;
    // Decodes the whole picture into buffer (raw size bytes, guard size zeroed
    // bytes in front of it) in the source format, rows top to bottom.
    virtual void readPixels(uint8_t* buffer, int format) = 0;

    // A byte count that does not fit the int fields becomes -1, which load()
    // reports as out of memory.
    static int sizeOrInvalid(int64_t bytes);

    CountedRef<DataSource> m_source;
    int m_startPosition = 0;
    int m_width = 0;
    int m_height = 0;
    int m_bitsPerPixel = 0;
    int m_sourceFormat = 0;
    int m_rawSize = 0;
    int m_guardSize = 0;
    uint8_t* m_pixels = nullptr;
    int m_pixelSize = 0;
    bool m_headerRead = false;
    int m_paletteCount = 0;
    uint32_t* m_palette = nullptr;

private:
    void readHeaderOnce();
    void rewindToPictureData();

    uint8_t* m_pixelBlock = nullptr; // the allocation m_pixels points into
    int m_dataStart = 0;             // source position where the picture data begin
    bool m_dataRead = false;         // readPixels has consumed the picture data
    int m_loadedFormat = 0;
    int m_loadedWidth = 0;
    int m_loadedHeight = 0;
    int64_t m_pixelLimit = DefaultPixelLimit;
};

// Picks a reader by the file name's extension (.png, .pcx, .gif, .tga, any
// letter case) and attaches it to the file, mapped or read through the POSIX
// calls. Null for any other name. Nothing is read yet.
Image* openImage(const char* path, bool mapped);

} // namespace mirel
