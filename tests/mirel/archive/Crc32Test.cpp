// The CRC-32 against zlib's, over every length and alignment the 64-byte folds,
// the eight-byte steps and the byte tail can meet, and continued across pieces.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "mirel/archive/Crc32.h"
#include "tests/mirel/archive/ArchiveFixtures.h"

using Crc32Function = uint32_t (*)(uint32_t, const void*, size_t);

// Both paths: the one this processor takes, and the table path of processors
// without carry-less multiplication.
class Crc32 : public ::testing::TestWithParam<Crc32Function> {};

TEST_P(Crc32, AgreesWithZlib) {
    const Crc32Function crc32 = GetParam();
    const std::vector<uint8_t> data = testarchive::mixedCorpus(5000, 41);
    EXPECT_EQ(crc32(0, data.data(), 0), 0u);
    EXPECT_EQ(crc32(0, "123456789", 9), 0xCBF43926u); // the check value of the CRC catalogue
    for (size_t offset = 0; offset < 16; offset++) {
        for (size_t length = 0; length < 300; length++) {
            uLong expected = ::crc32(0, data.data() + offset, uInt(length));
            ASSERT_EQ(crc32(0, data.data() + offset, length), expected) << offset << " " << length;
        }
    }
    uint32_t pieces = 0;
    for (size_t at = 0, step = 1; at < data.size(); at += step, step = step * 3 % 1001 + 1)
        pieces = crc32(pieces, data.data() + at, std::min(step, data.size() - at));
    EXPECT_EQ(pieces, ::crc32(0, data.data(), uInt(data.size())));
}

INSTANTIATE_TEST_SUITE_P(Paths, Crc32, ::testing::Values(&mirel::crc32, &mirel::crc32Tables),
                         [](const ::testing::TestParamInfo<Crc32Function>& info) {
                             return info.param == &mirel::crc32 ? "Chosen" : "Tables";
                         });
