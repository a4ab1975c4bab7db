// The ghost: a run recorded, written and read back within its quantisation,
// poses interpolated between samples, and damaged, oversize and foreign
// ghost files refused with one line and kept aside.

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordsFolder.h"
#include "app/records/GameRecords.h"
#include "app/records/GhostTrack.h"

using namespace records_test;

namespace {

// Rounding to the nearest step is off by at most half a step, and GhostPositionScale is the number
// of steps per unit; the 1e-5 leaves room for float arithmetic.
constexpr float PositionTolerance = 0.5f / GhostPositionScale + 1e-5f;
constexpr float AngleTolerance = 0.004f; // radians: 10 bits over each smaller component

// A quaternion (w, x, y, z) of an angle about an axis.
void axis_angle(float x, float y, float z, float angle, float q[4]) {
    // The axis may have any length but not zero, which would divide by zero below.
    const float n = std::sqrt(x * x + y * y + z * z);
    q[0] = std::cos(angle / 2);
    q[1] = x / n * std::sin(angle / 2);
    q[2] = y / n * std::sin(angle / 2);
    q[3] = z / n * std::sin(angle / 2);
}

// The angle between two rotations.
float rotation_between(const float a[4], const float b[4]) {
    // q and -q are the same rotation, so the sign of the dot product is dropped; without that,
    // equal rotations of opposite sign would measure a full turn apart.
    float dot = std::fabs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]);
    // Rounding can lift the dot product of two unit quaternions just above 1, where acos gives NaN
    // and every comparison with it fails.
    if (dot > 1) dot = 1;
    return 2 * std::acos(dot);
}

// A car driving round a circle, rolling over now and then, wheels spinning.
GhostPose pose_at_sample(int i) {
    // The pose depends on i alone, so a test can work out the expected pose again instead of
    // keeping it. Each part has its own offset and turning speed, which makes swapped parts show
    // up as a mismatch.
    GhostPose p;
    const float t = static_cast<float>(i) / GhostSampleRate;
    for (int part = 0; part < GhostParts; part++) {
        p.position[part][0] = 40 * std::cos(t * 0.3f) + static_cast<float>(part) * 0.9f;
        p.position[part][1] = 3 + 20 * std::fabs(std::sin(t * 0.7f));
        p.position[part][2] = -60 * std::sin(t * 0.3f) - static_cast<float>(part) * 0.7f;
        // The y component of the axis is at least 1, so the axis never has zero length.
        axis_angle(std::sin(t), 1 + static_cast<float>(part), std::cos(t * 1.3f), t * (1.5f + static_cast<float>(part)),
                   p.orientation[part]);
    }
    return p;
}

// A failed ASSERT returns from this helper only; the calling test goes on with its next sample.
void expect_near_pose(const GhostPose& got, const GhostPose& want, int sample) {
    for (int part = 0; part < GhostParts; part++) {
        for (int i = 0; i < 3; i++)
            ASSERT_NEAR(got.position[part][i], want.position[part][i], PositionTolerance)
                << "sample " << sample << " part " << part;
        // Rotations are compared by angle, not component by component, because a stored quaternion
        // may come back with its sign flipped.
        ASSERT_LT(rotation_between(got.orientation[part], want.orientation[part]), AngleTolerance)
            << "sample " << sample << " part " << part;
    }
}

// The bytes are copied out, so the result stays valid when the track is refilled. Passing another
// stamp makes a file that looks foreign to this game.
std::string file_of(const GhostTrack& track, uint32_t stamp = ghost_scene_stamp()) {
    std::vector<char> bytes;
    track.write_file(stamp, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// Every call refills and returns the same static track, so a reference from an earlier call then
// shows the new run. Use the result, or copy from it, before calling again.
GhostTrack& recorded(int samples) {
    static GhostTrack track;
    track.clear();
    for (int i = 0; i < samples; i++) track.append(pose_at_sample(i));
    // n samples span n - 1 intervals, hence the minus one; the division drops any part of a
    // centisecond.
    track.run_centiseconds = (samples - 1) * 100 / GhostSampleRate;
    return track;
}

} // namespace

TEST(Ghost, ARunReadsBackFromItsFileWithinTheQuantisation) {
    // One sample more than the intervals in a minute, so that both the start and the end are
    // recorded and seconds() gives exactly 60.
    const int samples = 60 * GhostSampleRate + 1; // a minute
    const GhostTrack& run = recorded(samples);
    const std::string bytes = file_of(run);
    // The file is the header and the samples with nothing after them, so the checksum has no room
    // at the end.
    EXPECT_EQ(bytes.size(), GhostHeaderBytes + static_cast<size_t>(samples) * GhostSampleBytes);
    EXPECT_LE(bytes.size(), 100u * 1000); // about 100 kB a minute at most
    // The length is given so that exactly eight bytes are compared: seven letters and the byte
    // 0x1a.
    EXPECT_EQ(bytes.substr(0, 8), std::string("FRGHOST\x1a", 8));

    GhostTrack back;
    std::string problem;
    ASSERT_TRUE(back.read_file(bytes.data(), bytes.size(), ghost_scene_stamp(), problem)) << problem;
    EXPECT_EQ(back.count(), samples);
    EXPECT_EQ(back.run_centiseconds, run.run_centiseconds);
    EXPECT_FLOAT_EQ(back.seconds(), 60.0f);
    for (int i = 0; i < samples; i += 7) {
        GhostPose got;
        back.sample(i, got);
        expect_near_pose(got, pose_at_sample(i), i);
    }
}

// Positions beyond what 16 bits hold stop at the edge rather than wrap round.
TEST(Ghost, PositionsOutsideTheRangeAreClamped) {
    GhostTrack track;
    GhostPose far = pose_at_sample(0);
    far.position[0][0] = 1e6f;
    far.position[0][1] = -1e6f;
    // NaN has no place in the range, and converting it to an integer is undefined; all that is
    // asked is that a finite number comes back.
    far.position[0][2] = std::nanf("");
    track.append(far);
    GhostPose got;
    track.sample(0, got);
    EXPECT_NEAR(got.position[0][0], 32767 / GhostPositionScale, 1e-3);
    // The lower edge is -32767, not -32768, so the range is the same on both sides of zero.
    EXPECT_NEAR(got.position[0][1], -32767 / GhostPositionScale, 1e-3);
    EXPECT_TRUE(std::isfinite(got.position[0][2]));
}

TEST(Ghost, TheBufferHoldsTenMinutesAndNoMore) {
    // Only an empty track is wanted here; the loop below fills it until append returns false,
    // which is what ends the loop.
    GhostTrack& track = recorded(0);
    const GhostPose p = pose_at_sample(3);
    int appended = 0;
    while (track.append(p)) appended++;
    EXPECT_EQ(appended, GhostMaxSamples);
    EXPECT_TRUE(track.full());
    // The last sample falls exactly on the ten-minute mark, so the buffer holds one sample more
    // than there are intervals.
    EXPECT_FLOAT_EQ(track.seconds(), static_cast<float>(GhostMaxSeconds));
}

// Positions linearly, rotations along the shorter arc at an even pace; the
// first pose before the start, the last after the end.
TEST(Ghost, PosesAreInterpolatedBetweenSamples) {
    GhostTrack track;
    GhostPose a = {}, b = {};
    for (int part = 0; part < GhostParts; part++) {
        a.position[part][0] = 0;
        b.position[part][0] = 3;
        a.position[part][2] = 10;
        // Each part moves by a different amount, so mixing up parts is caught: part 2 goes from 10
        // to 8 and must be at 9 halfway.
        b.position[part][2] = 10 - static_cast<float>(part);
        axis_angle(0, 1, 0, 0, a.orientation[part]);
        axis_angle(0, 1, 0, 1.2f, b.orientation[part]);
        // The dot product with the first orientation becomes -cos(0.6), about -0.83. The
        // interpolation has to notice the negative sign and flip one end, or part 1 would turn the
        // long way and miss the angles expected below.
        if (part == 1)
            for (float& q : b.orientation[part]) q = -q; // the same rotation the long way round
    }
    track.append(a);
    track.append(b);
    const float step = 1.0f / GhostSampleRate;
    // The times -1 and 5 lie outside the track and must give the first and last pose. A quarter of
    // a step must give x = 0.75 and a turn of 0.3 radians.
    const struct {
        float seconds;
        float fraction;
    } cases[] = {{-1, 0}, {0, 0}, {step * 0.25f, 0.25f}, {step * 0.5f, 0.5f}, {step, 1}, {5, 1}};
    for (const auto& c : cases) {
        GhostPose got;
        track.pose_at(c.seconds, got);
        for (int part = 0; part < GhostParts; part++) {
            SCOPED_TRACE(part);
            EXPECT_NEAR(got.position[part][0], 3 * c.fraction, PositionTolerance) << c.seconds;
            EXPECT_NEAR(got.position[part][2], 10 - static_cast<float>(part) * c.fraction, PositionTolerance);
            float want[4];
            axis_angle(0, 1, 0, 1.2f * c.fraction, want);
            EXPECT_LT(rotation_between(got.orientation[part], want), AngleTolerance) << c.seconds;
        }
    }
}

TEST(Ghost, SlerpKeepsAUnitQuaternionAndAnEvenPace) {
    float a[4], b[4];
    axis_angle(1, 2, 3, 0.3f, a);
    axis_angle(-1, 0.5f, 2, 2.5f, b);
    // The ends are about 2.29 radians apart. Checking the distance to both of them at each t
    // proves more than the pace: the two add up to the whole, so q lies on the arc between a and b
    // and not beside it.
    const float whole = rotation_between(a, b);
    for (float t : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) {
        float q[4];
        slerp(a, b, t, q);
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1, 1e-5);
        EXPECT_NEAR(rotation_between(a, q), whole * t, 1e-4) << t;
        EXPECT_NEAR(rotation_between(q, b), whole * (1 - t), 1e-4) << t;
    }
}

TEST(Ghost, DamagedAndForeignFilesAreRefused) {
    const std::string good = file_of(recorded(31));
    // Copies the good file and changes one byte, so that each damaged case built with it has a
    // single fault.
    auto with = [&](size_t at, unsigned char byte) {
        std::string b = good;
        b[at] = static_cast<char>(byte);
        return b;
    };
    // The numbers are stored low byte first. The count starts at byte 20 and is 31, so clearing
    // that byte gives 0, and setting byte 22 to 0x7f gives 0x7f001f, which is 8323103. That case
    // also shows that the count is checked before the length, or the file would be called cut
    // short. The changed sample keeps the length right and flips one bit, leaving only the CRC-32
    // to catch it.
    const struct {
        const char* kind;
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"empty", "", "is not a ghost file"},
        {"another format", "frimble best times 1\n41.37 2026-12-24T18:05:00\n", "is not a ghost file"},
        {"a cut header", good.substr(0, 20), "is cut short in its header"},
        {"a newer version", with(8, 2), "is in ghost format 2, which this game does not know"},
        {"another room", file_of(recorded(31), ghost_scene_stamp() ^ 1), "was driven in another room or car"},
        {"another sample rate", with(16, 60), "has a sample layout this game does not know"},
        {"a wrong header size", with(10, 16), "has a header of a wrong size"},
        {"no samples", with(20, 0), "holds 0 samples, outside 1 to 18001"},
        {"a count past ten minutes", with(22, 0x7f), "holds 8323103 samples, outside 1 to 18001"},
        {"cut samples", good.substr(0, good.size() - 1), "is cut short"},
        {"bytes beyond", good + "x", "has bytes beyond its samples"},
        {"a changed sample", with(GhostHeaderBytes + 77, static_cast<unsigned char>(good[GhostHeaderBytes + 77] ^ 4)),
         "is damaged (its samples do not match their CRC-32)"},
    };
    for (const auto& c : cases) {
        GhostTrack track;
        std::string problem;
        EXPECT_FALSE(track.read_file(c.bytes.data(), c.bytes.size(), ghost_scene_stamp(), problem)) << c.kind;
        EXPECT_EQ(problem, c.problem) << c.kind;
        // A refused file must leave no samples behind, even when the fault is found only after the
        // header was accepted.
        EXPECT_EQ(track.count(), 0) << c.kind;
    }
}

// Through the game's records: one line, no ghost, and the file aside once a
// new ghost is saved; the records themselves are not touched.
TEST(Ghost, ABadGhostFileMeansNoGhostAndGoesAside) {
    const std::string good = file_of(recorded(31));
    // One byte over the limit, with a valid ghost copied to the front, so the header gives no
    // reason for refusal and the size alone decides.
    std::string oversize(GhostMaxFileBytes + 1, '\0');
    std::memcpy(&oversize[0], good.data(), good.size());
    const struct {
        const char* kind;
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"damaged", good.substr(0, good.size() - 3), "is cut short"},
        {"oversize", oversize, "is larger than 16 MiB"},
        {"foreign", file_of(recorded(31), 12345), "was driven in another room or car"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TempFolder folder;
        const std::string path = folder.file("best-run.ghost");
        write_file(path, c.bytes);
        write_file(folder.file("best-times.txt"), "frimble best times 1\n50.00 2026-12-24T18:05:00\n");
        // Declared before the records that write to it, so the stream is closed only after they
        // are gone.
        Messages messages;
        GameRecords records(folder.path(), messages.stream());
        records.load();
        EXPECT_FALSE(records.has_ghost());
        EXPECT_EQ(records.best().count, 1);
        std::vector<std::string> lines = messages.lines();
        ASSERT_EQ(lines.size(), 1u);
        // rfind with position 0 tests for a prefix: the line must begin with the path and the
        // problem, and may go on after them.
        EXPECT_EQ(lines[0].rfind("frimble: " + path + " " + c.problem, 0), 0u) << lines[0];

        // A slower win is no new best, but there is no ghost: it takes its place.
        records.add_win(60.0f, "2027-01-01T12:00:00", recorded(61));
        EXPECT_TRUE(records.has_ghost());
        // The refused file is moved whole and not overwritten by the new ghost.
        EXPECT_EQ(read_file(path + ".bad").size(), c.bytes.size());
        GhostTrack saved;
        std::string problem;
        const std::string bytes = read_file(path);
        EXPECT_TRUE(saved.read_file(bytes.data(), bytes.size(), ghost_scene_stamp(), problem)) << problem;
        EXPECT_EQ(saved.count(), 61);
        // The recorded track carried its own, shorter time; the saved ghost has the time of the
        // win, 60.0 s, instead.
        EXPECT_EQ(saved.run_centiseconds, 6000);
    }
}

// The ghost follows the best time: a faster win replaces it, a slower one
// leaves it, and a round too long to be recorded whole never becomes one.
TEST(Ghost, TheGhostIsTheBestRunsOwn) {
    TempFolder folder;
    GameRecords records(folder.path(), nullptr);
    records.load();
    // The sample counts 40, 50 and 30 serve as labels telling whose run the ghost is. Since
    // recorded() reuses one track, a count that stays at 40 also shows that the records keep a
    // copy.
    records.add_win(50.0f, "2027-01-01T12:00:00", recorded(40));
    EXPECT_EQ(records.ghost().count(), 40);
    records.add_win(55.0f, "2027-01-01T12:01:00", recorded(50));
    EXPECT_EQ(records.ghost().count(), 40);
    records.add_win(45.0f, "2027-01-01T12:02:00", recorded(30));
    EXPECT_EQ(records.ghost().count(), 30);
    EXPECT_EQ(records.ghost().run_centiseconds, 4500);

    // Filled until append refuses. A full track counts as cut off, so the 1.0 s win enters the
    // best times while the ghost stays the 45 s run.
    GhostTrack& long_round = recorded(0);
    while (long_round.append(pose_at_sample(1))) {}
    records.add_win(1.0f, "2027-01-01T12:30:00", long_round);
    EXPECT_EQ(records.best().records[0].centiseconds, 100);
    EXPECT_EQ(records.ghost().count(), 30);

    // A second set of records on the same folder shows what was written to disk, not just what the
    // first holds in memory.
    GameRecords next(folder.path(), nullptr);
    next.load();
    ASSERT_TRUE(next.has_ghost());
    EXPECT_EQ(next.ghost().count(), 30);
    EXPECT_EQ(next.ghost().run_centiseconds, 4500);
}

// Two games started before either won: the slower one does not overwrite
// the faster one's ghost, and takes it as its own.
TEST(Ghost, AFasterGhostSavedMeanwhileStays) {
    TempFolder folder;
    TwoGames games(folder);
    games.first.add_win(30.0f, "2027-01-01T12:00:00", recorded(40));
    // The result is the place in the list. Second place shows that the other game's win was found
    // although this one loaded before it was saved.
    EXPECT_EQ(games.second.add_win(50.0f, "2027-01-01T12:05:00", recorded(50)), 2);
    EXPECT_EQ(games.second.ghost().count(), 40);
    EXPECT_EQ(games.second.ghost().run_centiseconds, 3000);
    // A third reader confirms that the file itself still holds the faster run.
    GameRecords next(folder.path(), nullptr);
    next.load();
    EXPECT_EQ(next.ghost().count(), 40);
    EXPECT_EQ(next.ghost().run_centiseconds, 3000);
}
