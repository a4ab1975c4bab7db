#include <cmath>

#include "data/Car.h"

namespace datagen {

using namespace car;

namespace car {

std::vector<ProfilePoint> body_outline() {
    return {{-1.5, -0.15}, {-1.42, -0.25}, {1.42, -0.25}, {1.5, -0.15},
            {1.5, 0.15},   {1.4, 0.25},    {-1.3, 0.25},  {-1.5, 0.12}};
}

std::vector<ProfilePoint> cabin_outline() {
    return {{-0.45, 0.25}, {0.95, 0.25}, {0.85, 0.6}, {-0.05, 0.6}};
}

std::vector<double> outline_marks(const std::vector<ProfilePoint>& outline) {
    std::vector<double> marks{0.0};
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        const ProfilePoint& a = outline[i];
        const ProfilePoint& b = outline[(i + 1) % n];
        marks.push_back(marks.back() + std::sqrt((b.r - a.r) * (b.r - a.r) + (b.y - a.y) * (b.y - a.y)));
    }
    for (double& m : marks)
        m /= marks.back();
    return marks;
}

std::vector<ProfilePoint> wheel_profile() {
    return {{0, 0.12},     {0.08, 0.12},  {0.14, 0.1},   {0.17, 0.09},  {0.23, 0.11},
            {0.275, 0.12}, {0.3, 0.095},  {0.3, -0.095}, {0.275, -0.12}, {0.23, -0.11},
            {0.17, -0.09}, {0.14, -0.1},  {0.08, -0.12}, {0, -0.12}};
}

} // namespace car

namespace {

Uv planar(const AtlasRect& rect, double x, double y, double left, double right, double top,
          double bottom) {
    return rect.at((x - left) / (right - left), (y - top) / (bottom - top), kAtlasSize, kAtlasSize);
}

} // namespace

MeshBuilder build_car_chassis() {
    MeshBuilder mesh;
    const MeshBuilder body = make_prism(
        body_outline(), -kHalfWidth, kHalfWidth,
        [](bool, double x, double y) {
            return planar(kBodySide, x, y, -kHalfLength, kHalfLength, kSideTop, kSideBottom);
        },
        [](double along, double across, int) {
            return kBodyStrip.at(along, across, kAtlasSize, kAtlasSize);
        });
    const MeshBuilder cabin = make_prism(
        cabin_outline(), -kCabinHalfWidth, kCabinHalfWidth,
        [](bool, double x, double y) {
            return planar(kCabinSide, x, y, kCabinLeft, kCabinRight, kCabinTop, kCabinBottom);
        },
        [](double along, double across, int) {
            return kCabinStrip.at(along, across, kAtlasSize, kAtlasSize);
        });
    mesh.append(body);
    mesh.append(cabin);
    return mesh;
}

MeshBuilder build_car_wheel() {
    return make_lathe(wheel_profile(), kWheelSegments, [](double along, double around, int) {
        return kWheel.at(around, along, kAtlasSize, kAtlasSize);
    });
}

} // namespace datagen
