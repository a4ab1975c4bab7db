// The ghost's samples: quantising poses, interpolating between them, and the best-run.ghost file.

#include "app/records/GhostTrack.h"

#include <cmath>
#include <cstring>

#include "assets/SceneShapes.h"
#include "mirel/archive/Crc32.h"

namespace {

// Packs car poses into small fixed-size samples, plays them back and moves them to and from a
// file. append writes each part as three 16-bit positions and one 32-bit quaternion into a single
// buffer; sample reverses that, and pose_at blends two neighbouring samples with slerp. write_file
// puts the same bytes behind a header and read_file copies them back after its checks, so saving
// and loading lose no further precision. ghost_scene_stamp supplies the number by which a file
// from a different room or car is refused.
const unsigned char Magic[8] = {'F', 'R', 'G', 'H', 'O', 'S', 'T', 0x1a};
constexpr float InvRoot2 = 0.70710678f;
constexpr int QuaternionBits = 10;
constexpr int QuaternionSteps = (1 << QuaternionBits) - 1;
constexpr float MaxPositionUnits = 32767;

// Low byte first whatever the machine's own order. Higher bits of v are dropped, which put32
// relies on when it passes its whole value.
void put16(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}
uint32_t get16(const unsigned char* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }
uint32_t get32(const unsigned char* p) { return get16(p) | get16(p + 2) << 16; }

int16_t quantise_position(float v) {
    float units = std::round(v * GhostPositionScale);
    // Written as a negated comparison because every comparison with NaN is false: NaN lands here
    // and not in the cast, where it would be undefined.
    if (!(units > -MaxPositionUnits)) units = -MaxPositionUnits; // NaN too
    if (units > MaxPositionUnits) units = MaxPositionUnits;
    return static_cast<int16_t>(units);
}

// The three smaller components in 10 bits each and the largest one's index
// in the top two bits; the largest is made positive, as q and -q are the
// same rotation, and follows from the others since the quaternion is a unit.
uint32_t pack_quaternion(const float q[4]) {
    float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // The identity rotation stands in when the length is zero or not finite, so no division by it
    // takes place.
    float u[4] = {1, 0, 0, 0};
    if (n > 0 && std::isfinite(n))
        for (int i = 0; i < 4; i++) u[i] = q[i] / n;
    int largest = 0;
    for (int i = 1; i < 4; i++)
        if (std::fabs(u[i]) > std::fabs(u[largest])) largest = i;
    // Flips all components together when the largest is negative; only its index is stored, so its
    // sign would be lost.
    const float sign = u[largest] < 0 ? -1.0f : 1.0f;
    uint32_t packed = static_cast<uint32_t>(largest) << 30;
    int shift = 20;
    for (int i = 0; i < 4; i++) {
        if (i == largest) continue;
        // In a unit quaternion no component but the largest can exceed 1/√2 in size, so dividing
        // by that uses the full range of the 10 bits. The clamp below catches rounding just past
        // the ends.
        float v = u[i] * sign / InvRoot2; // -1 to 1
        if (v < -1) v = -1;
        if (v > 1) v = 1;
        // Maps -1..1 to 0..1023. Zero gives 511.5 and rounds to 512, so the identity packs as
        // index 0 and three times 512, and its zeros read back as about 0.0007.
        const uint32_t steps = static_cast<uint32_t>(std::lround((v + 1) * 0.5f * QuaternionSteps));
        packed |= steps << shift;
        shift -= QuaternionBits;
    }
    return packed;
}

// Must walk the components in the same order and with the same shifts as pack_quaternion, skipping
// the largest, or the values land in the wrong places.
void unpack_quaternion(uint32_t packed, float q[4]) {
    const int largest = static_cast<int>(packed >> 30);
    int shift = 20;
    float sum = 0;
    for (int i = 0; i < 4; i++) {
        if (i == largest) continue;
        const uint32_t steps = (packed >> shift) & QuaternionSteps;
        q[i] = (static_cast<float>(steps) / QuaternionSteps * 2 - 1) * InvRoot2;
        sum += q[i] * q[i];
        shift -= QuaternionBits;
    }
    // The root is taken only of a positive number; otherwise the result would be NaN. With all
    // three fields at 1023 the sum is 1.5, the largest becomes 0 and the others are scaled below
    // from 0.707 to 0.577.
    q[largest] = sum < 1 ? std::sqrt(1 - sum) : 0;
    // Three components of a file made elsewhere may square to more than
    // one: a unit quaternion all the same, or the car would be drawn scaled.
    if (sum <= 1) return;
    const float n = std::sqrt(sum);
    for (int i = 0; i < 4; i++) q[i] /= n;
}

void put_shape(std::vector<double>& out, const double* values, int count) {
    for (int i = 0; i < count; i++) out.push_back(values[i]);
}

} // namespace

// Lists the shapes as doubles and takes the CRC-32 of their bytes. Order and number of the values
// count as much as the values do: adding, removing or reordering one changes the stamp, and
// read_file then refuses the ghosts saved before.
uint32_t ghost_scene_stamp() {
    using namespace scene_shapes;
    std::vector<double> shapes;
    const double room[3] = {RoomExtentX, RoomExtentY, RoomExtentZ};
    put_shape(shapes, room, 3);
    for (const RampBox& box : RampBoxes) {
        put_shape(shapes, box.size, 3);
        put_shape(shapes, box.centre, 3);
        put_shape(shapes, &box.angle, 1);
    }
    const double snowman[4] = {SnowmanBodyRadius, SnowmanBodyY, SnowmanHeadRadius, SnowmanHeadY};
    put_shape(shapes, snowman, 4);
    put_shape(shapes, KeyboardSize, 3);
    put_shape(shapes, ChassisSize, 3);
    put_shape(shapes, &WheelRadius, 1);
    // The position scale is not part of the stamp; read_file compares it separately.
    const double layout[2] = {GhostParts, GhostSampleRate};
    put_shape(shapes, layout, 2);
    // Bytes in a fixed order, so both builds give the same stamp.
    std::vector<unsigned char> bytes;
    for (double v : shapes) {
        uint64_t bits;
        // Copies the exact bit pattern, so even the smallest change to a shape gives other bytes.
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 8; i++) bytes.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    }
    return mirel::crc32(0, bytes.data(), bytes.size());
}

// Room for 18001 samples of 50 bytes, 900050 in all. append, copy_from and read_file write into it
// without resizing, so m_count must not pass GhostMaxSamples.
GhostTrack::GhostTrack() : m_bytes(static_cast<size_t>(GhostMaxSamples) * GhostSampleBytes) {}

// Counts the gaps, not the samples: 31 samples span 30 gaps, or one second.
float GhostTrack::seconds() const { return m_count > 1 ? static_cast<float>(m_count - 1) / GhostSampleRate : 0.0f; }

bool GhostTrack::append(const GhostPose& pose) {
    if (full()) return false;
    unsigned char* p = m_bytes.data() + static_cast<size_t>(m_count) * GhostSampleBytes;
    for (int part = 0; part < GhostParts; part++) {
        for (int i = 0; i < 3; i++) put16(p + 2 * i, static_cast<uint16_t>(quantise_position(pose.position[part][i])));
        put32(p + 6, pack_quaternion(pose.orientation[part]));
        p += 10;
    }
    m_count++;
    return true;
}

// Does not check index; the caller keeps it from 0 to count() - 1.
void GhostTrack::sample(int index, GhostPose& out) const {
    const unsigned char* p = m_bytes.data() + static_cast<size_t>(index) * GhostSampleBytes;
    for (int part = 0; part < GhostParts; part++) {
        // The cast to int16_t brings the sign back: -1 is stored as 0xFFFF, which get16 returns as
        // 65535.
        for (int i = 0; i < 3; i++)
            out.position[part][i] = static_cast<float>(static_cast<int16_t>(get16(p + 2 * i))) / GhostPositionScale;
        unpack_quaternion(get32(p + 6), out.orientation[part]);
        p += 10;
    }
}

void GhostTrack::pose_at(float seconds, GhostPose& out) const {
    // With no samples out is left untouched, so callers check for a ghost first.
    if (m_count == 0) return;
    const float at = seconds * GhostSampleRate;
    // Also takes a NaN time, which would otherwise reach the cast to int below.
    if (!(at > 0)) return sample(0, out);
    if (at >= static_cast<float>(m_count - 1)) return sample(m_count - 1, out);
    // At 0.05 seconds at is 1.5, so samples 1 and 2 are blended half and half. The check above
    // keeps at below the last index, so first + 1 exists.
    const int first = static_cast<int>(at);
    const float t = at - static_cast<float>(first);
    GhostPose next;
    sample(first, out);
    sample(first + 1, next);
    for (int part = 0; part < GhostParts; part++) {
        for (int i = 0; i < 3; i++) out.position[part][i] += (next.position[part][i] - out.position[part][i]) * t;
        float q[4];
        slerp(out.orientation[part], next.orientation[part], t, q);
        std::memcpy(out.orientation[part], q, sizeof q);
    }
}

void GhostTrack::copy_from(const GhostTrack& other) {
    // Only the samples in use are copied; the constructor gives both tracks buffers of the same
    // size, so they fit.
    std::memcpy(m_bytes.data(), other.m_bytes.data(), static_cast<size_t>(other.m_count) * GhostSampleBytes);
    m_count = other.m_count;
    run_centiseconds = other.run_centiseconds;
}

void GhostTrack::write_file(uint32_t stamp, std::vector<char>& out) const {
    const size_t samples = static_cast<size_t>(m_count) * GhostSampleBytes;
    // Sized exactly to header and samples, as read_file refuses both missing and extra bytes.
    out.assign(GhostHeaderBytes + samples, 0);
    auto* h = reinterpret_cast<unsigned char*>(out.data());
    std::memcpy(h, Magic, sizeof Magic);
    put16(h + 8, GhostVersion);
    put16(h + 10, GhostHeaderBytes);
    put32(h + 12, stamp);
    put16(h + 16, GhostSampleRate);
    h[18] = GhostParts;
    h[19] = static_cast<unsigned char>(GhostPositionScale);
    put32(h + 20, static_cast<uint32_t>(m_count));
    put32(h + 24, static_cast<uint32_t>(run_centiseconds));
    put32(h + 28, mirel::crc32(0, m_bytes.data(), samples));
    std::memcpy(h + GhostHeaderBytes, m_bytes.data(), samples);
}

bool GhostTrack::read_file(const char* data, size_t size, uint32_t stamp, std::string& problem) {
    // Emptied first, so each early return below leaves no samples. The checks run in order: a
    // field is read only once size is known to cover it.
    m_count = 0;
    const auto* h = reinterpret_cast<const unsigned char*>(data);
    if (size < sizeof Magic || std::memcmp(h, Magic, sizeof Magic) != 0) {
        problem = "is not a ghost file";
        return false;
    }
    if (size < GhostHeaderBytes) {
        problem = "is cut short in its header";
        return false;
    }
    const uint32_t version = get16(h + 8);
    if (version != GhostVersion) {
        problem = "is in ghost format " + std::to_string(version) + ", which this game does not know";
        return false;
    }
    // The samples start where the file says its header ends, so a longer header is accepted and
    // its extra bytes are skipped.
    const size_t header = get16(h + 10);
    if (header < GhostHeaderBytes || header > size) {
        problem = "has a header of a wrong size";
        return false;
    }
    if (get32(h + 12) != stamp) {
        problem = "was driven in another room or car";
        return false;
    }
    if (get16(h + 16) != GhostSampleRate || h[18] != GhostParts || h[19] != GhostPositionScale) {
        problem = "has a sample layout this game does not know";
        return false;
    }
    const uint32_t count = get32(h + 20);
    // Bounds the copy into m_bytes below, which is made for GhostMaxSamples and does not grow.
    if (count == 0 || count > static_cast<uint32_t>(GhostMaxSamples)) {
        problem = "holds " + std::to_string(count) + " samples, outside 1 to " + std::to_string(GhostMaxSamples);
        return false;
    }
    const size_t samples = static_cast<size_t>(count) * GhostSampleBytes;
    // Cannot wrap round, since header was found to be no larger than size. Equality also keeps the
    // CRC and the copy inside data.
    if (size - header != samples) {
        problem = size - header < samples ? "is cut short" : "has bytes beyond its samples";
        return false;
    }
    if (mirel::crc32(0, h + header, samples) != get32(h + 28)) {
        problem = "is damaged (its samples do not match their CRC-32)";
        return false;
    }
    const uint32_t time = get32(h + 24);
    std::memcpy(m_bytes.data(), h + header, samples);
    m_count = static_cast<int>(count);
    run_centiseconds = static_cast<long>(time);
    return true;
}

// Expects unit quaternions, as the dot product is used as the cosine of the angle between them.
void slerp(const float a[4], const float b[4], float t, float out[4]) {
    float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    float sign = 1;
    // q and -q are the same rotation, so b is negated through sign when it lies on the far side.
    if (dot < 0) { // the shorter way round
        dot = -dot;
        sign = -1;
    }
    float wa = 1 - t, wb = t;
    // Close to 1 the sine of the angle nears zero and the division loses accuracy, so the linear
    // weights stay. Otherwise, for a dot of 0.7071 and t of 0.5, the angle is 45 degrees and both
    // weights are about 0.541.
    if (dot < 0.9995f) {
        const float angle = std::acos(dot);
        const float s = std::sin(angle);
        wa = std::sin((1 - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    float n = 0;
    for (int i = 0; i < 4; i++) {
        out[i] = wa * a[i] + wb * sign * b[i];
        n += out[i] * out[i];
    }
    // Linear weights give a result slightly shorter than one; this brings it back to unit length.
    n = std::sqrt(n);
    for (int i = 0; i < 4; i++) out[i] /= n;
}
