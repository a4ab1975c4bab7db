// The car's chassis and wheel meshes, lathed and extruded from their outlines.

#include <cmath>

#include "data/Car.h"

namespace datagen {

using namespace car;

namespace car {

std::vector<ProfilePoint> body_outline() {
    const double e = BodyHalfLength;
    return {{-e, -0.15}, {-e + 0.08, -0.25}, {e - 0.08, -0.25}, {e, -0.15},
            {e, 0.15},   {e - 0.1, 0.25},    {-e + 0.2, 0.25},  {-e, 0.12}};
}

std::vector<ProfilePoint> cabin_outline() { return {{-0.45, 0.25}, {0.95, 0.25}, {0.85, 0.6}, {-0.05, 0.6}}; }

std::vector<double> outline_marks(const std::vector<ProfilePoint>& outline) {
    std::vector<double> marks{0.0};
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        const ProfilePoint& a = outline[i];
        const ProfilePoint& b = outline[(i + 1) % n];
        marks.push_back(marks.back() + std::sqrt((b.r - a.r) * (b.r - a.r) + (b.y - a.y) * (b.y - a.y)));
    }
    for (double& m : marks) m /= marks.back();
    return marks;
}

std::vector<ProfilePoint> wheel_profile() {
    return {{0, 0.12},     {0.08, 0.12},   {0.14, 0.1},   {0.17, 0.09},  {0.23, 0.11}, {0.275, 0.12}, {0.3, 0.095},
            {0.3, -0.095}, {0.275, -0.12}, {0.23, -0.11}, {0.17, -0.09}, {0.14, -0.1}, {0.08, -0.12}, {0, -0.12}};
}

} // namespace car

namespace {

constexpr int BodySlices = 6; // bands across the car, for vertex lighting
constexpr int CabinSlices = 4;

Uv planar(const AtlasRect& rect, double x, double y, double left, double right, double top, double bottom) {
    return rect.at((x - left) / (right - left), (y - top) / (bottom - top), AtlasSize, AtlasSize);
}

// Body, cabin, bumpers and wing, nose towards -x.
MeshBuilder build_chassis_facing_back() {
    MeshBuilder mesh;
    const MeshBuilder body = make_prism(
        body_outline(), -HalfWidth, HalfWidth, BodySlices,
        [](bool front, double x, double y) {
            // Seen from -z, x runs from right to left.
            if (!front) return planar(BodySideBack, x, y, HalfLength, -HalfLength, SideTop, SideBottom);
            return planar(BodySide, x, y, -HalfLength, HalfLength, SideTop, SideBottom);
        },
        [](double along, double across, int) { return BodyStrip.at(along, across, AtlasSize, AtlasSize); });
    const MeshBuilder cabin = make_prism(
        cabin_outline(), -CabinHalfWidth, CabinHalfWidth, CabinSlices,
        [](bool, double x, double y) { return planar(CabinSide, x, y, CabinLeft, CabinRight, CabinTop, CabinBottom); },
        [](double along, double across, int) { return CabinStrip.at(along, across, AtlasSize, AtlasSize); });
    mesh.append(body);
    mesh.append(cabin);

    // Chrome bumpers across both ends, reaching the ends of the chassis box.
    auto trim = [](const BoxCell& cell, double u, double v) {
        return ChromeTrim.at((cell.i + u) / cell.nu, 1 - (cell.j + v) / cell.nv, AtlasSize, AtlasSize);
    };
    const double bumper_half = (HalfLength - BodyHalfLength + 0.04) * 0.5;
    for (double side : {-1.0, 1.0}) {
        Frame f;
        f.origin = {side * (HalfLength - bumper_half), -0.13, 0};
        mesh.append(make_box({bumper_half, 0.08, HalfWidth - 0.04}, 1, 1, 4, trim), f);
    }

    // A rear wing on two struts.
    auto wing = [](const BoxCell& cell, double u, double v) {
        return Wing.at((cell.i + u) / cell.nu, 1 - (cell.j + v) / cell.nv, AtlasSize, AtlasSize);
    };
    Frame wf;
    wf.origin = {1.26, 0.445, 0};
    mesh.append(make_box({0.16, 0.025, HalfWidth - 0.06}, 2, 1, 4, wing), wf);
    for (double side : {-1.0, 1.0}) {
        Frame sf;
        sf.origin = {1.28, 0.335, side * 0.3};
        mesh.append(make_box({0.04, 0.085, 0.03}, 1, 1, 1, wing), sf);
    }
    return mesh;
}

} // namespace

MeshBuilder build_car_chassis() {
    MeshBuilder mesh = build_chassis_facing_back();
    // Nose to +x, the way the car drives; a turn keeps the winding and takes the texture along.
    Frame nose_forward;
    nose_forward.x = {-1, 0, 0};
    nose_forward.z = {0, 0, -1};
    MeshBuilder turned;
    turned.append(mesh, nose_forward);
    return turned;
}

MeshBuilder build_car_wheel() {
    return make_lathe(wheel_profile(), WheelSegments,
                      [](double along, double around, int) { return Wheel.at(around, along, AtlasSize, AtlasSize); });
}

} // namespace datagen
