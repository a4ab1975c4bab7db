// Tests of the error classes' names, messages and print.

#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "mirel/core/Error.h"
#include "mirel/core/FileDataSource.h"

using namespace mirel;

TEST(Error, LongMessageIsCutAt1024Characters) {
    std::string text(2000, 'a');
    // Index 1023 is the last character that is kept. A cut one character too early would lose the
    // 'z', and one too late would make the length 1025.
    text[1023] = 'z';
    BaseError error(text.c_str());
    EXPECT_EQ(std::strlen(error.message()), 1024u);
    EXPECT_EQ(error.message()[1023], 'z');

    testing::internal::CaptureStdout();
    error.print();
    std::string printed = testing::internal::GetCapturedStdout();
    // print writes the name, a colon and a space, the message and a newline to standard output,
    // and it shows the cut message, not the original text.
    EXPECT_EQ(printed, "Error: " + text.substr(0, 1024) + "\n");
}

TEST(Error, NamesAndFixedMessages) {
    struct Case {
        // Held by value, so each derived error is sliced down to BaseError. The message survives
        // because the base part carries it.
        BaseError error;
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {BaseError(), "Error", ""},
        {DataInflationError(), "Decompression error", "Corrupt compressed data"},
        {DataInflationError("Out of data"), "Decompression error", "Out of data"},
        {WriteStringError(), "fuckup", "String write failed!"},
        {ReadStringError(), "Error", "Failed to read length-encoded string"},
        {DataSourceSeekError(), "Error", "Data source doesn't support seeking"},
        {MemoryDataSinkFullError(), "Error", "MemoryDataSink full with data still to write"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.error.message(), c.message);
    }
    // name() is virtual: check it through the real types, not the sliced copies above.
    EXPECT_STREQ(DataInflationError().name(), "Decompression error");
    EXPECT_STREQ(WriteStringError().name(), "fuckup");
    EXPECT_STREQ(ReadStringError().name(), "Error");
    // Binding the temporary to a const reference keeps it alive until the end of the test. The
    // call through the base type must still reach the derived name.
    const BaseError& base = Assertion("x", "y", "f", 1);
    EXPECT_STREQ(base.name(), "Assertion failure");
}

TEST(Error, PrintOfDefaultInflationError) {
    testing::internal::CaptureStdout();
    DataInflationError().print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Decompression error: Corrupt compressed data\n");
}

TEST(Error, PosixErrorWithAndWithoutContext) {
    // A null context gives the system's text alone, with no leading colon.
    EXPECT_STREQ(PosixError(ENOENT, nullptr).message(), std::strerror(ENOENT));
    std::string expected = std::string("Reading file: ") + std::strerror(EBADF);
    EXPECT_EQ(PosixError(EBADF, "Reading file").message(), expected);
    // The form without an error number takes it from errno, so errno must be set right before and
    // nothing that could change it may come between.
    errno = EACCES;
    EXPECT_EQ(std::string(PosixError("ctx").message()), std::string("ctx: ") + std::strerror(EACCES));
}

TEST(Error, FileOpenErrorForMissingFile) {
    try {
        // The constructor itself throws, so no half-open source exists. Catching BaseError shows
        // that callers can handle open failures without knowing the exact type; the name is still
        // the plain "Error".
        FileDataSource source("/nonexistent/frimble-file");
        FAIL() << "opened a missing file";
    } catch (const BaseError& error) {
        EXPECT_STREQ(error.name(), "Error");
        std::string expected = std::string("Error opening /nonexistent/frimble-file: ") + std::strerror(ENOENT);
        EXPECT_EQ(error.message(), expected);
    }
    try {
        // A null path must end in the same error type, with a placeholder in the message. Only the
        // prefix is compared, as the system's reason is not fixed here.
        FileDataSource source(nullptr);
        FAIL() << "opened a null path";
    } catch (const FileOpenError& error) {
        EXPECT_EQ(std::string(error.message()).rfind("Error opening <unnamed>: ", 0), 0u);
    }
}

TEST(Error, CheckCondition) {
    // The condition arrives already evaluated and its source text is passed separately, so the
    // strings serve only the message and don't matter when it holds.
    EXPECT_NO_THROW(checkCondition(true, "a == b", "never", "file.cpp", 10));
    try {
        checkCondition(false, "a == b", "they differ", "file.cpp", 42);
        FAIL() << "no throw";
    } catch (const BaseError& error) {
        EXPECT_STREQ(error.name(), "Assertion failure");
        // Lines in the message are separated by "\r\n", and there is none after the reason.
        EXPECT_STREQ(error.message(), "file.cpp, line 42:\r\nExpression: a == b\r\nReason: they differ");
    }
}
