#pragma once

// The game's access to data.zip: its members as sources and its textures as cached images.

#include <cstdint>
#include <vector>

#include "mirel/archive/ZipFile.h"
#include "mirel/core/DataSource.h"
#include "mirel/image/Image.h"

// The game's single point of access to its assets: one ZIP archive, members
// looked up by exact path, handed out as decompressing sources or, for
// textures, as images decoded into A8B8G8R8 (bytes R, G, B, A) and cached.
// Every failure is a thrown mirel::BaseError.
class DataLibrary {
public:
    DataLibrary() = default;
    ~DataLibrary();
    DataLibrary(const DataLibrary&) = delete;
    DataLibrary& operator=(const DataLibrary&) = delete;

    // Opens the archive file; only one archive per library.
    void open(const char* path);

    // The member as a new source that the caller owns and deletes; size, when
    // given, receives its uncompressed size. Members share the archive's read
    // position: finish reading one before asking for the next.
    // A size that an int cannot hold (2 GiB or more) throws BaseError; the
    // 64-bit form takes any member.
    mirel::DataSource* get(const char* path, int* size = nullptr);
    mirel::DataSource* get(const char* path, int64_t* size);

    // The member decoded as a PNG in A8B8G8R8 at its own size. A cached image
    // (a path seen before with cache true) is returned whatever cache says and
    // belongs to the library's cache for the rest of the run; an image decoded
    // with cache false belongs to the caller.
    mirel::Image* getImage(const char* path, bool cache);

    // Releases the archive. The archive object stays, so later gets report
    // "file not found" and a later open the "multiple data files" message.
    void close();

    // 33-multiplier XOR hash of the path's bytes, taken as signed chars.
    static uint32_t pathHash(const char* path);

private:
    mirel::ZipEntry* find(const char* path) const;

    struct CachedImage {
        uint32_t hash;
        mirel::Image* image;
    };

    mirel::ZipFile* m_archive = nullptr;
    std::vector<CachedImage> m_cache;
};
