// Opening data.zip, finding members by path, handing out their sources and caching decoded images.

#include "assets/DataLibrary.h"

#include <climits>
#include <memory>

#include "mirel/core/Error.h"
#include "mirel/core/FileDataSource.h"
#include "mirel/image/PNG.h"
#include "mirel/image/PixelFormat.h"

namespace {

constexpr uint32_t HashSeed = 5381;
constexpr uint32_t HashMultiplier = 33;

} // namespace

DataLibrary::~DataLibrary() {
    // Cached images outlive the library on purpose: the textures made from
    // them are still in use when the set-up that owns the library is done.
    delete m_archive;
}

void DataLibrary::open(const char* path) {
    if (m_archive) throw mirel::BaseError("DataLibrary::open - multiple data files not needed/supported yet.");
    // The archive takes the file as soon as it exists, so a parse failure
    // closes it again.
    m_archive = new mirel::ZipFile(new mirel::FileDataSource(path));
}

mirel::ZipEntry* DataLibrary::find(const char* path) const {
    if (!m_archive) throw mirel::BaseError("DataLibrary::get - library has not been opened.  Panic.");
    mirel::ZipEntry* entry = m_archive->lookup(path);
    if (!entry) throw mirel::BaseError("DataLibrary::get - file not found. Panic.");
    return entry;
}

mirel::DataSource* DataLibrary::get(const char* path, int* size) {
    mirel::ZipEntry* entry = find(path);
    if (size) {
        // A member of 2 GiB or more would read as a negative size.
        if (entry->uncompressedSize() > static_cast<uint32_t>(INT_MAX))
            throw mirel::BaseError("DataLibrary::get - file too large for its reader. Panic.");
        *size = static_cast<int>(entry->uncompressedSize());
    }
    return m_archive->openSource(entry);
}

mirel::DataSource* DataLibrary::get(const char* path, int64_t* size) {
    mirel::ZipEntry* entry = find(path);
    if (size) *size = entry->uncompressedSize();
    return m_archive->openSource(entry);
}

mirel::Image* DataLibrary::getImage(const char* path, bool cache) {
    uint32_t hash = pathHash(path);
    for (const CachedImage& record : m_cache)
        if (record.hash == hash) return record.image;

    mirel::DataSource* source = get(path);
    auto image = std::make_unique<mirel::PNG>();
    image->open(source);
    image->load(mirel::A8B8G8R8::Code);
    // The pixels are all in; the member source would otherwise keep data.zip
    // open as long as the image lives, which is past the library's end. The
    // Windows build opens the archive without sharing, so it could not be
    // opened again meanwhile.
    image->close();
    if (cache) m_cache.push_back({hash, image.get()});
    return image.release();
}

void DataLibrary::close() {
    if (m_archive) m_archive->close();
}

uint32_t DataLibrary::pathHash(const char* path) {
    uint32_t h = HashSeed;
    if (!path) return h;
    for (const char* p = path; *p; p++)
        h = (h * HashMultiplier) ^ static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    return h;
}
