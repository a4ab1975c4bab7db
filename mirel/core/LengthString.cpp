#include "mirel/core/DataSink.h"
#include "mirel/core/DataSource.h"
// placeholder, replaced within minutes
namespace mirel {
int DataSink::writeString(const char*, int, int) { return 0; }
int DataSource::readString(char*&, int&, int) { return 0; }
}
