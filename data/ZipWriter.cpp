// Builds the archive bytes through libzip with fixed times and attributes.

#include "data/ZipWriter.h"

#include <zip.h>

#include <cstdio>

#include "data/GeneratorError.h"

namespace datagen {

namespace {

// 24 December 2026, 18:00:00, in MS-DOS form (no time zone involved).
constexpr uint16_t DosDate = ((2026 - 1980) << 9) | (12 << 5) | 24;
constexpr uint16_t DosTime = (18 << 11) | (0 << 5) | 0;
// Octal for a regular file that all may read and its owner may write; build() shifts it into the
// upper half of the external attributes, where Unix modes go.
constexpr uint32_t UnixFileMode = 0100644;
constexpr uint32_t DeflateLevel = 9;

[[noreturn]] void fail(const std::string& what, zip_error_t* error) {
    std::string message = "writing the archive: " + what;
    if (error) message += std::string(": ") + zip_error_strerror(error);
    throw GeneratorError(message);
}

} // namespace

// A name added twice is accepted here, but zip_file_add() in build() then refuses it, as no
// overwrite flag is given.
void ZipWriter::add(const std::string& name, std::vector<uint8_t> bytes) {
    members_.push_back(Member{name, std::move(bytes)});
}

std::vector<uint8_t> ZipWriter::build() const {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* image = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!image) fail("creating the buffer", &error);
    // The archive takes over one reference when it opens and drops it when it closes; this second
    // one lets the finished image be read back.
    zip_source_keep(image); // survives zip_close, which writes into it

    zip_t* archive = zip_open_from_source(image, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(image);
        fail("opening the buffer", &error);
    }

    for (const Member& member : members_) {
        // The source points at the member's own bytes without copying them, and libzip reads them
        // only in zip_close().
        zip_source_t* data = zip_source_buffer(archive, member.bytes.data(), member.bytes.size(), 0);
        if (!data) fail("adding " + member.name, zip_get_error(archive));
        zip_int64_t index = zip_file_add(archive, member.name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The archive owns the source only once zip_file_add() has succeeded.
            zip_source_free(data);
            fail("adding " + member.name, zip_get_error(archive));
        }
        const zip_uint64_t i = zip_uint64_t(index);
        // Left alone, the member would carry the time of the run, and equal contents would no
        // longer give equal bytes.
        if (zip_set_file_compression(archive, i, ZIP_CM_DEFLATE, DeflateLevel) != 0 ||
            zip_file_set_dostime(archive, i, DosTime, DosDate, 0) != 0 ||
            zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, UnixFileMode << 16) != 0)
            fail("setting the attributes of " + member.name, zip_get_error(archive));
    }

    if (zip_close(archive) != 0) {
        zip_error_t* close_error = zip_get_error(archive);
        // The text is copied first because zip_discard() frees the archive together with its
        // error.
        std::string message = zip_error_strerror(close_error);
        zip_discard(archive);
        zip_source_free(image);
        throw GeneratorError("writing the archive: " + message);
    }

    std::vector<uint8_t> bytes;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(image, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(image) != 0) {
        zip_source_free(image);
        fail("reading back the buffer", nullptr);
    }
    bytes.resize(size_t(stat.size));
    zip_int64_t got = bytes.empty() ? 0 : zip_source_read(image, bytes.data(), bytes.size());
    zip_source_close(image);
    zip_source_free(image);
    // A short read counts as a failure too, so a truncated image is not returned.
    if (got < 0 || zip_uint64_t(got) != stat.size) fail("reading back the buffer", nullptr);
    return bytes;
}

// The image is complete before write_file() opens the path, so a libzip failure leaves an existing
// file as it was.
void ZipWriter::write(const std::string& path) const { write_file(path, build()); }

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw GeneratorError("cannot create " + path);
    size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Closing flushes what is still buffered, so a full disk may show up only here; both results
    // are tested after the file is closed.
    bool closed = std::fclose(file) == 0;
    if (written != bytes.size() || !closed) throw GeneratorError("cannot write " + path);
}

} // namespace datagen
