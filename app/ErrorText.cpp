// The process-wide failure message sink and the read-back of what it holds.

#include "app/ErrorText.h"

namespace {
constexpr int ErrorTextCapacity = 256; // bytes
constexpr int ErrorTextStep = 256;     // bytes
} // namespace

mirel::MemoryDataSink error_text(ErrorTextCapacity, ErrorTextStep);

std::string last_error() {
    return std::string(reinterpret_cast<const char*>(error_text.data()), static_cast<size_t>(error_text.position()));
}
