#include "mirel/core/DataSink.h"
// placeholder, replaced within minutes by the real writer
namespace mirel {
int DataSink::printf(const char*, ...) { return 0; }
int DataSink::vprintf(const char*, va_list) { return 0; }
}
