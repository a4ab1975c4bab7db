// Picks an image reader by the file's extension and attaches the file to it.

#include <cstring>
#include <strings.h>

#include "mirel/core/FileDataSource.h"
#ifndef _WIN32
#include "mirel/core/MappedFileDataSource.h"
#endif
#include "mirel/image/GIF.h"
#include "mirel/image/Image.h"
#include "mirel/image/PCX.h"
#include "mirel/image/PNG.h"
#include "mirel/image/TGA.h"

namespace mirel {

// Only the first four characters from the last dot are compared, so a longer
// extension that starts with one of the four matches too.
Image* openImage(const char* path, bool mapped) {
    if (!path) return nullptr;
    const char* dot = std::strrchr(path, '.');
    if (!dot) return nullptr;

    Image* image = nullptr;
    if (strncasecmp(dot, ".png", 4) == 0)
        image = new PNG;
    else if (strncasecmp(dot, ".pcx", 4) == 0)
        image = new PCX;
    else if (strncasecmp(dot, ".gif", 4) == 0)
        image = new GIF;
    else if (strncasecmp(dot, ".tga", 4) == 0)
        image = new TGA;
    else
        return nullptr;

    DataSource* source = nullptr;
    try {
#ifdef _WIN32
        // The Windows build has no mapped source: it reads every file.
        static_cast<void>(mapped);
        source = new FileDataSource(path);
#else
        if (mapped)
            source = new MappedFileDataSource(path, 0, 0);
        else
            source = new FileDataSource(path);
#endif
    } catch (...) {
        delete image;
        throw;
    }
    image->open(source);
    return image;
}

} // namespace mirel
