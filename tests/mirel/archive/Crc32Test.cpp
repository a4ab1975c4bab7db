// The CRC-32 against zlib's, over every length and alignment the 64-byte folds,
// the eight-byte steps and the byte tail can meet, and continued across pieces.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "mirel/archive/Crc32.h"
#include "tests/mirel/archive/ArchiveFixtures.h"

TEST(Crc32, AgreesWithZlib) {
    const std::vector<uint8_t> data = testarchive::mixedCorpus(5000, 41);
    EXPECT_EQ(mirel::crc32(0, data.data(), 0), 0u);
    EXPECT_EQ(mirel::crc32(0, "123456789", 9), 0xCBF43926u); // the check value of the CRC catalogue
    for (size_t offset = 0; offset < 16; offset++) {
        for (size_t length = 0; length < 300; length++) {
            uLong expected = ::crc32(0, data.data() + offset, uInt(length));
            ASSERT_EQ(mirel::crc32(0, data.data() + offset, length), expected) << offset << " " << length;
        }
    }
    uint32_t pieces = 0;
    for (size_t at = 0, step = 1; at < data.size(); at += step, step = step * 3 % 1001 + 1)
        pieces = mirel::crc32(pieces, data.data() + at, std::min(step, data.size() - at));
    EXPECT_EQ(pieces, ::crc32(0, data.data(), uInt(data.size())));
}
