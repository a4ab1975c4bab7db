// Tests of the text writer's integer, fixed, exponent and string directives.

#include <string>

#include <gtest/gtest.h>

#include "mirel/core/MemoryDataSink.h"

using namespace mirel;

namespace {

std::string text(const MemoryDataSink& sink) {
    return std::string(reinterpret_cast<const char*>(sink.data()),
                       static_cast<size_t>(const_cast<MemoryDataSink&>(sink).position()));
}

template <typename... Args>
std::string format(const char* fmt, Args... args) {
    // Some expected outputs are longer than 16 bytes, so the sink has to take more than these
    // numbers.
    MemoryDataSink sink(16, 16);
    int count = sink.printf(fmt, args...);
    std::string out = text(sink);
    EXPECT_EQ(count, static_cast<int>(out.size())) << fmt;
    return out;
}

struct IntCase {
    const char* format;
    int value;
    const char* expected;
};

struct DoubleCase {
    const char* format;
    double value;
    const char* expected;
};

} // namespace

TEST(TextWriter, Integers) {
    const IntCase cases[] = {
        {"%d", 0, "0"},           {"%d", -42, "-42"},        {"%d", -2147483647 - 1, "-2147483648"},
        {"%5d|", 42, "   42|"},   {"%-5d|", 42, "42   |"},   {"%05d|", 42, "   42|"}, // '0' does not pad integers
        {"%+d", 5, "+5"},         {"% d", 5, " 5"},          {"%+d", -5, "-5"},
        {"%.3d", 7, "007"},       {"%6.3d|", -7, "  -007|"}, {"%-6.3d|", 7, "007   |"},
        {"%u", -1, "4294967295"}, {"%+u", 3, "+3"},          {"%x", 0, "0"},
        {"%x", 255, "FF"},        {"%#x", 255, "0xFF"},      {"%#6x|", 255, "  0xFF|"},
        {"%.4x", 10, "000A"},     {"%c", 'A', "A"},          {"%5c|", 'A', "A|"}, // width and flags are ignored
    };
    for (const IntCase& c : cases) EXPECT_EQ(format(c.format, c.value), c.expected) << c.format;
}

TEST(TextWriter, ThreeFieldsOfFive) { EXPECT_EQ(format("%5d|%-5d|%05d", 42, 42, 42), "   42|42   |   42"); }

TEST(TextWriter, StarWidths) {
    EXPECT_EQ(format("%*d|", 4, 7), "   7|");
    EXPECT_EQ(format("%-*d|", 4, 7), "7   |");
    // A '*' after width digits ends the directive but still takes its argument.
    EXPECT_EQ(format("%3*d|%d", 9, 8), "d|8");
    // A digit after '*' also ends it.
    EXPECT_EQ(format("%*3d|%d", 9, 8), "d|8");
}

TEST(TextWriter, Fixed) {
    // Zero padding goes between sign and digits: "-3.50" has 5 characters, so %08.2f adds three
    // zeros after the minus. 0.25 and 2.5 are exact in binary, which makes them true halves.
    const DoubleCase cases[] = {
        {"%f", 0.0, "0.000000"},
        {"%f", 1.5, "1.500000"},
        {"%.0f", 2.5, "2"}, // exactly one half does not round up
        {"%.0f", 2.7, "3"},
        {"%.1f", 0.25, "0.2"},
        {"%.2f", 9.999, "10.00"}, // carry into a new leading digit
        {"%.0f", 9.6, "10"},
        {"%.0f", 0.6, "1"},
        {"%#.0f", 3.0, "3."},
        {"%8.2f|", -3.5, "   -3.50|"},
        {"%-8.2f|", -3.5, "-3.50   |"},
        {"%08.2f|", -3.5, "-0003.50|"},
        {"%+.1f", 2.0, "+2.0"},
        {"% .1f", 2.0, " 2.0"},
        {"%.3f", 123456789.0, "123456789.000"},
        {"%.1f", 1e20, "100000000000000000000.0"},
    };
    for (const DoubleCase& c : cases) EXPECT_EQ(format(c.format, c.value), c.expected) << c.format << " " << c.value;
}

TEST(TextWriter, Exponent) {
    // The width covers the exponent too: "-3.14e+001" has 10 characters, so %012.2e puts two zeros
    // after the sign.
    const DoubleCase cases[] = {
        {"%e", 1250.0, "1.250000e+003"},
        {"%.1e", 0.125, "1.2e-001"},
        {"%.2e", 9.999, "1.00e+001"}, // carry out of the leading digit
        {"%.0e", 5.0, "5e+000"},
        {"%e", -1.0, "-1.000000e+000"},
        {"%12.2e|", 31.4, "   3.14e+001|"},
        {"%-12.2e|", 31.4, "3.14e+001   |"},
        {"%012.2e|", -31.4, "-003.14e+001|"},
        {"%.3e", 1e-300, "1.000e-300"},
        {"%e", 1000.0, "1.000000e+003"},
        {"%e", 0.001, "1.000000e-003"},
        // Subnormals, where 10 to the exponent is itself subnormal or 0.
        {"%e", 4.9406564584124654e-324, "4.940656e-324"},
        {"%e", 2.5e-320, "2.499972e-320"},
        {"%.2e", 2.2250738585072014e-308, "2.23e-308"},
    };
    for (const DoubleCase& c : cases) EXPECT_EQ(format(c.format, c.value), c.expected) << c.format << " " << c.value;
}

TEST(TextWriter, HugeValuesAndPrecisionsStayInsideTheDigitBuffers) {
    // 1e300 has 301 integer digits, more than the writer keeps; what it
    // prints is cut, but it must not write past its buffers.
    std::string big = format("%.100f", 1e300);
    EXPECT_FALSE(big.empty());
    // At most 64 integer digits, the point and 64 decimals.
    EXPECT_LE(big.size(), 64u + 1 + 64u);
    std::string fine = format("%.80e", 1.0);
    // One leading digit, the point, 64 decimals and the five characters of "e+000".
    EXPECT_EQ(fine.size(), 1u + 1 + 64 + 5);
    // Precisions that do not fit an int are cut like any other large one.
    EXPECT_EQ(format("%.2147483648f", 1.0).size(), 1u + 1 + 64);
    // 4294967295 would turn into -1 in a 32-bit int, so it checks another kind of overflow than
    // 2147483648 does.
    EXPECT_EQ(format("%.4294967295e", 1.0).size(), 1u + 1 + 64 + 5);
    EXPECT_EQ(format("%f", 1.0 / 0.0), "inf");
    EXPECT_EQ(format("%e", -1.0 / 0.0), "-inf");
}

TEST(TextWriter, StringsAndOddDirectives) {
    EXPECT_EQ(format("%s", "abc"), "abc");
    EXPECT_EQ(format("%6s|", "abc"), "   abc|");
    EXPECT_EQ(format("%-6s|", "abc"), "abc   |");
    EXPECT_EQ(format("%.2s|", "abc"), "ab|");
    EXPECT_EQ(format("%q"), "");
    EXPECT_EQ(format("100%%"), "100%");
    EXPECT_EQ(format("a%qb"), "ab");
    // Width and precision vanish together with the unknown letter, and no padding is left behind.
    EXPECT_EQ(format("%5.q|"), "|");
    EXPECT_EQ(format("Couldn't set up rendering device: %s", "OK"), "Couldn't set up rendering device: OK");
}

TEST(TextWriter, PrintableObjectsWriteThemselves) {
    struct Tag : Printable {
        int printTo(DataSink& sink) const override { return sink.write("<tag>", 5); }
    };
    Tag tag;
    // A variadic call does not convert to a base pointer by itself, hence the cast. The 5 that
    // printTo reports has to be part of printf's count, as format() expects 1 + 5 + 1 = 7.
    EXPECT_EQ(format("[%O]", static_cast<const Printable*>(&tag)), "[<tag>]");
}
