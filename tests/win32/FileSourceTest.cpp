// The Win32 file source and its errors, on real files under Wine.

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mirel/core/FileDataSource.h"
#include "mirel/core/Win32Error.h"
#include "TempFolder.h"

using mirel::FileDataSource;

namespace {

class FileSourceTest : public ::testing::Test {
protected:
    // Creates or replaces a file in the test's folder and returns its full path. It uses EXPECT
    // because the ASSERT macros only work in functions that return void.
    std::string write(const char* name, const std::vector<uint8_t>& bytes) {
        std::string path = folder.file(name);
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        // The file was opened without sharing, so the handle must be closed before a test can open
        // the path.
        CloseHandle(file);
        EXPECT_EQ(written, bytes.size());
        return path;
    }

    // A new fixture object, and with it a new folder, is made for each test, so file names may
    // repeat between tests.
    TempFolder folder;
};

// The message a Win32Error must carry after the context, straight from the system.
std::string system_text(DWORD code) {
    // Zeroed first, so that a failed lookup gives an empty string.
    char text[1024] = {};
    // No arguments are passed for placeholders such as %1, so inserts have to be ignored.
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
    std::string s = text;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    // System messages end in a line break, which the loop above strips from the end.
    return s;
}

} // namespace

TEST_F(FileSourceTest, MissingArchiveIsNotFoundByName) {
    // The data library opens "data.zip" in the working directory.
    char previous[MAX_PATH];
    // The working directory belongs to the whole process, so it is saved here and put back after
    // the attempt.
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.path().c_str()));
    try {
        FileDataSource source("data.zip");
        ADD_FAILURE() << "opened a missing file";
    } catch (const mirel::FileNotFoundError& error) {
        EXPECT_STREQ(error.message(), "File data.zip not found");
        EXPECT_STREQ(error.name(), "Error");
    }
    // Later tests need the old directory, and Windows does not remove a folder that is still some
    // process's current one.
    SetCurrentDirectoryA(previous);

    try {
        FileDataSource source(nullptr);
        ADD_FAILURE() << "opened a null path";
    } catch (const mirel::FileNotFoundError& error) {
        EXPECT_STREQ(error.message(), "File <unnamed> not found");
    }
}

TEST_F(FileSourceTest, ReadsBytesBlocksAndPositionsThenEnds) {
    // The temporary string from write() lives until the constructor returns, so its c_str() is
    // valid throughout the call.
    FileDataSource source(write("bytes.bin", {10, 20, 30, 40, 50}).c_str());
    EXPECT_TRUE(source.canSeek());
    EXPECT_EQ(source.length(), 5);
    EXPECT_EQ(source.read(), 10);
    EXPECT_EQ(source.position(), 1);

    uint8_t buffer[10] = {};
    EXPECT_EQ(source.read(buffer, 2), 2);
    EXPECT_EQ(buffer[0], 20);
    EXPECT_EQ(buffer[1], 30);
    source.skip(1);
    EXPECT_EQ(source.read(), 50);
    // One byte, then two, one skipped and one more: 1 + 2 + 1 + 1 = 5.
    EXPECT_EQ(source.position(), 5);

    // At the end both reads say so; the position stays.
    EXPECT_EQ(source.read(), -1);
    EXPECT_EQ(source.read(buffer, 10), -1);
    EXPECT_EQ(source.position(), 5);

    source.seek(3);
    // Ten bytes are asked for but only two remain, so the count is short. -1 comes only when
    // nothing is left.
    EXPECT_EQ(source.read(buffer, 10), 2);
    EXPECT_EQ(buffer[0], 40);
    EXPECT_EQ(buffer[1], 50);
    // The position is at the end again, yet a count of 0 returns 0 and not -1.
    EXPECT_EQ(source.read(buffer, 0), 0);
    EXPECT_EQ(source.read(buffer, -4), -4) << "a negative count reads nothing";
}

TEST_F(FileSourceTest, EmptyFileIsAtItsEndAtOnce) {
    FileDataSource source(write("empty.bin", {}).c_str());
    uint8_t buffer[10];
    EXPECT_EQ(source.length(), 0);
    // The first read already reports the end, with no error for the missing data.
    EXPECT_EQ(source.read(), -1);
    EXPECT_EQ(source.read(buffer, 10), -1);
}

TEST_F(FileSourceTest, SeekBeforeTheStartIsASystemError) {
    FileDataSource source(write("seek.bin", {1, 2, 3}).c_str());
    const std::string expected = "Seeking in file: " + system_text(ERROR_NEGATIVE_SEEK);
    try {
        source.seek(-1);
        ADD_FAILURE() << "seek(-1) succeeded";
    } catch (const mirel::Win32Error& error) {
        EXPECT_EQ(error.message(), expected);
    }
    try {
        // The failed seek left the position at 0, so skipping by -4 aims at -4 and meets the same
        // system error.
        source.skip(-4);
        ADD_FAILURE() << "skip(-4) from 0 succeeded";
    } catch (const mirel::Win32Error& error) {
        EXPECT_EQ(error.message(), expected);
    }
    // Neither failed call may move the position.
    EXPECT_EQ(source.position(), 0);
}

// A pipe whose writer has gone fails the next read; a pipe cannot seek.
TEST(FileSourcePipe, ReadAfterTheWriterLeftIsAReadingError) {
    // The process id keeps test runs at the same time from sharing a pipe name.
    const std::string name = "\\\\.\\pipe\\frimble-" + std::to_string(GetCurrentProcessId());
    HANDLE server =
        CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 64, 64, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    FileDataSource source(name.c_str());
    EXPECT_FALSE(source.canSeek());

    DWORD written = 0;
    const uint8_t byte = 42;
    // Written before the read, because both ends are in one thread and reading an empty pipe would
    // block for ever.
    ASSERT_TRUE(WriteFile(server, &byte, 1, &written, nullptr));
    EXPECT_EQ(source.read(), 42);

    // Closing the writing end turns the next read into a broken pipe, which must be thrown and not
    // reported as -1 like the end of a file.
    CloseHandle(server);
    try {
        source.read();
        ADD_FAILURE() << "read from a pipe with no writer";
    } catch (const mirel::Win32Error& error) {
        EXPECT_EQ(error.message(), "Reading file: " + system_text(ERROR_BROKEN_PIPE));
    }
}

TEST_F(FileSourceTest, ShareFlagsDecideWhoElseMayOpen) {
    std::string path = write("shared.bin", {7});
    struct Case {
        // What the source lets others do while it holds the file; other_access is what the second
        // opener then asks for.
        int share;
        DWORD other_access;
        bool other_opens;
    } cases[] = {
        {0, GENERIC_READ, false}, // the data library's way: nobody else
        {FileDataSource::ShareRead, GENERIC_READ, true},
        {FileDataSource::ShareRead, GENERIC_WRITE, false},
        {FileDataSource::ShareWrite, GENERIC_WRITE, true},
        {FileDataSource::ShareRead | FileDataSource::ShareWrite, GENERIC_READ | GENERIC_WRITE, true},
    };
    for (const Case& c : cases) {
        FileDataSource source(path.c_str(), c.share);
        // The second opener shares everything itself, so a refusal can only come from the source's
        // share flags.
        HANDLE other = CreateFileA(path.c_str(), c.other_access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(other != INVALID_HANDLE_VALUE, c.other_opens) << "share " << c.share;
        if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
        // The source must still read its byte, whether or not the other open succeeded.
        EXPECT_EQ(source.read(), 7);
    }
    // With delete sharing the file can go while it is open.
    {
        // Kept for last because it removes the file that the cases above open.
        FileDataSource source(path.c_str(), FileDataSource::ShareDelete);
        EXPECT_TRUE(DeleteFileA(path.c_str()));
    }
}

TEST(Win32Error, WithoutContextIsTheSystemTextAlone) {
    // Set right before the constructor, which picks up the thread's last error; a system call in
    // between could replace it.
    SetLastError(ERROR_FILE_NOT_FOUND);
    mirel::Win32Error error(nullptr);
    EXPECT_EQ(error.message(), system_text(ERROR_FILE_NOT_FOUND));
    // system_text() gives an empty string when its lookup fails, so the comparison above could
    // pass with two empty texts.
    EXPECT_FALSE(error.message()[0] == 0);
    EXPECT_STREQ(error.name(), "Error");
}

TEST(FileNotFoundError, LongPathStaysInsideTheMessage) {
    std::string path(3000, 'x');
    mirel::FileNotFoundError error(path.c_str());
    std::string message = error.message();
    // The path alone is longer than the limit, so the message must fill it exactly.
    EXPECT_EQ(message.size(), static_cast<size_t>(mirel::BaseError::MaxMessage));
    // rfind with position 0 matches only at the start, so this shows that the beginning is kept
    // and the end cut off.
    EXPECT_EQ(message.rfind("File xxx", 0), 0u);
}
