#pragma once

// The utility library's exception family. Errors are small values that carry
// their message inside the object, so they can be built on the stack, thrown
// by value and caught by reference without touching the heap.

namespace mirel {

class BaseError {
public:
    static constexpr int MaxMessage = 1024; // characters, without the terminator

    BaseError();
    explicit BaseError(const char* text);

    virtual const char* name() const;
    const char* message() const { return m_message; }

    // "name: message" on standard output; on Windows a system-modal message
    // box captioned with the name.
    void print() const;
    [[noreturn]] void printAndExit(int status) const;

protected:
    // Sets the message from a printf-style format, cut at MaxMessage.
    void format(const char* fmt, ...);

private:
    char m_message[MaxMessage + 1];
};

class Assertion : public BaseError {
public:
    Assertion(const char* expression, const char* reason, const char* file, int line);
    const char* name() const override;
};

// Throws Assertion when the condition is false.
void checkCondition(bool condition, const char* expression, const char* reason, const char* file, int line);

class PosixError : public BaseError {
public:
    // Both read the error number at once, so build them straight after the failing call.
    explicit PosixError(const char* context);
    PosixError(int error, const char* context);

protected:
    PosixError() = default;
    void compose(int error, const char* context);
};

class FileOpenError : public PosixError {
public:
    explicit FileOpenError(const char* path);
};

class DataInflationError : public BaseError {
public:
    DataInflationError();
    explicit DataInflationError(const char* text);
    const char* name() const override;
};

class WriteStringError : public BaseError {
public:
    WriteStringError();
    const char* name() const override;
};

class ReadStringError : public BaseError {
public:
    ReadStringError();
};

class DataSourceSeekError : public BaseError {
public:
    DataSourceSeekError();
};

class MemoryDataSinkFullError : public BaseError {
public:
    MemoryDataSinkFullError();
};

} // namespace mirel
