#pragma once

// The pixel formats as converters between their rows and internal colours.

#include <cstdint>

namespace mirel {

// Internal colour: one 32-bit word, alpha in bits 31-24, red 23-16, green
// 15-8, blue 7-0 (the A8R8G8B8 layout).
//
// One object per pixel format turns a row of its pixels into internal colours
// and back. The objects are shared by every converter and have no state except
// the palette of P8.
class ConverterFormat {
public:
    virtual int code() const = 0;
    virtual int rowBytes(int width) const = 0;
    // Row start = row x rowBytes(width).
    virtual void readRow(uint32_t* colours, const uint8_t* image, int row, int width) = 0;
    virtual void writeRow(uint8_t* image, const uint32_t* colours, int row, int width) = 0;
    // One pixel at the pointer, which then moves on by one pixel.
    virtual uint32_t readPixel(const uint8_t*& pixel) = 0;
    virtual void writePixel(uint8_t*& pixel, uint32_t colour) = 0;
    virtual bool canRead() const = 0;
    virtual bool canWrite() const = 0;

protected:
    ~ConverterFormat() = default; // shared objects, never deleted through a base pointer
};

#define MIREL_CONVERTER_FORMAT(Name, formatCode)                                                                       \
    class Name final : public ConverterFormat {                                                                        \
    public:                                                                                                            \
        static constexpr int Code = formatCode;                                                                        \
        int code() const override { return Code; }                                                                     \
        int rowBytes(int width) const override;                                                                        \
        void readRow(uint32_t* colours, const uint8_t* image, int row, int width) override;                            \
        void writeRow(uint8_t* image, const uint32_t* colours, int row, int width) override;                           \
        uint32_t readPixel(const uint8_t*& pixel) override;                                                            \
        void writePixel(uint8_t*& pixel, uint32_t colour) override;                                                    \
        bool canRead() const override;                                                                                 \
        bool canWrite() const override;                                                                                \
    }

MIREL_CONVERTER_FORMAT(A8R8G8B8, 1);     // bytes B, G, R, A
MIREL_CONVERTER_FORMAT(A8B8G8R8, 2);     // bytes R, G, B, A
MIREL_CONVERTER_FORMAT(R8G8B8A8, 3);     // bytes A, B, G, R
MIREL_CONVERTER_FORMAT(B8G8R8A8, 4);     // bytes A, R, G, B
MIREL_CONVERTER_FORMAT(R8G8B8, 5);       // bytes B, G, R
MIREL_CONVERTER_FORMAT(B8G8R8, 6);       // bytes R, G, B
MIREL_CONVERTER_FORMAT(R8G8B8_DWORD, 7); // bytes B, G, R; rows padded to 4 bytes
MIREL_CONVERTER_FORMAT(B8G8R8_DWORD, 8); // bytes R, G, B; rows padded to 4 bytes
MIREL_CONVERTER_FORMAT(A1R5G5B5, 9);     // write only
MIREL_CONVERTER_FORMAT(R5G6B5, 10);      // write only
MIREL_CONVERTER_FORMAT(A4R4G4B4, 11);    // write only
MIREL_CONVERTER_FORMAT(A8L8, 12);        // bytes L, A
MIREL_CONVERTER_FORMAT(A8R3G3B2, 13);    // write only
MIREL_CONVERTER_FORMAT(R3G3B2, 14);      // write only
MIREL_CONVERTER_FORMAT(L8, 15);
MIREL_CONVERTER_FORMAT(A8, 16);
MIREL_CONVERTER_FORMAT(I8, 17);
MIREL_CONVERTER_FORMAT(A4L4, 18); // write only

#undef MIREL_CONVERTER_FORMAT

// Palette indices, read through the palette of the last setPalette. An index
// at or beyond the palette's entry count reads as transparent black, so a
// short palette is never read past its end. Cannot be written.
class P8 final : public ConverterFormat {
public:
    static constexpr int Code = 19;
    int code() const override { return Code; }
    int rowBytes(int width) const override { return width; }
    void readRow(uint32_t* colours, const uint8_t* image, int row, int width) override;
    void writeRow(uint8_t* image, const uint32_t* colours, int row, int width) override;
    uint32_t readPixel(const uint8_t*& pixel) override;
    void writePixel(uint8_t*& pixel, uint32_t colour) override;
    bool canRead() const override { return true; }
    bool canWrite() const override { return false; }

    void setPalette(const uint32_t* palette, int count);

private:
    const uint32_t* m_palette = nullptr;
    int m_count = 0;
};

// The shared format object for codes 1 to 18, otherwise null.
ConverterFormat* formatFor(int code);
// The shared P8 object.
P8* paletteFormat();
// 32 for codes 1-4, 24 for 5-8, 16 for 9-13, 8 for 14-19, 0 for any other code.
int formatBitsPerPixel(int code);

} // namespace mirel
