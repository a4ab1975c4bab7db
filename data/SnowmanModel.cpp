// The snowman mesh: snow spheres, coal, carrot nose, scarf and top hat.

#include "data/DetMath.h"
#include "data/Snowman.h"

namespace datagen {

using namespace snowman;

namespace {

constexpr double Degree = Pi / 180.0;
constexpr int BodyRings = 40, BodySegments = 72;
constexpr int HeadRings = 30, HeadSegments = 56;
constexpr uint8_t SmoothBody = 1, SmoothHead = 2;
constexpr double HatTilt = 8.0; // degrees back

// Half a turn about y: the lathe seam goes to the back, the face to +z.
Frame facing_front(Vec3 origin) {
    Frame f;
    f.origin = origin;
    f.x = {-1, 0, 0};
    f.z = {0, 0, -1};
    return f;
}

// Unit vector from a sphere's centre: azimuth from +z towards +x, elevation up.
Vec3 direction(double azimuth_deg, double elevation_deg) {
    const double az = azimuth_deg * Degree, el = elevation_deg * Degree;
    return {det_sin(az) * det_cos(el), det_sin(el), det_cos(az) * det_cos(el)};
}

// A flattened lump of coal pressed into a sphere's surface at `dir`.
void add_coal(MeshBuilder& mesh, Vec3 centre, double radius, Vec3 dir, double size, double depth) {
    const MeshBuilder lump = make_sphere(
        1.0, 6, 10, [](double along, double around, int) { return Coal.at(around, along, AtlasSize, AtlasSize); });
    const Vec3 n = normalise(dir);
    const Vec3 t1 = normalise(cross({0, 1, 0}, n));
    const Vec3 t2 = cross(n, t1);
    Frame f;
    // Sunk so that it stands out by `depth` over the snow.
    f.origin = centre + n * (radius - depth * 0.3);
    f.x = t1 * size;
    f.y = t2 * size;
    f.z = n * depth;
    mesh.append(lump, f);
}

// A felt top hat tipped back on the head, with a band of the scarf's
// knit. It sits above the collision spheres, where nothing reaches.
void add_hat(MeshBuilder& mesh, Vec3 head_centre) {
    const std::vector<ProfilePoint> felt = {
        {0, 8.0}, {4.4, 8.0}, {4.55, 7.7}, {4.8, 0.6}, {7.5, 0.45}, {7.8, 0.2}, {7.5, 0.0}, {4.6, -0.1}, {0, -0.5},
    };
    const MeshBuilder crown = make_lathe(
        felt, 32, [](double along, double around, int) { return Coal.at(around, along, AtlasSize, AtlasSize); });
    const std::vector<ProfilePoint> ribbon = {{0, 2.4}, {4.85, 2.4}, {4.95, 1.5}, {4.95, 0.7}, {0, 0.7}};
    const MeshBuilder band = make_lathe(
        ribbon, 32, [](double along, double around, int) { return Scarf.at(around, along, AtlasSize, AtlasSize); });
    const double c = det_cos(HatTilt * Degree), s = det_sin(HatTilt * Degree);
    Frame f;
    f.origin = head_centre + Vec3{0, HeadRadius - 1.0, -0.7};
    f.x = {-1, 0, 0}; // the lathe seam to the back, as on the spheres
    f.y = {0, c, -s};
    f.z = {0, -s, -c};
    mesh.append(crown, f);
    mesh.append(band, f);
}

} // namespace

MeshBuilder build_snowman() {
    MeshBuilder mesh;
    const Vec3 body_centre{0, BodyY, 0}, head_centre{0, HeadY, 0};

    // Fine, smooth spheres: coarse facets catch the light one by one and
    // read as a mirror ball, and their self-shadow as a staircase.
    MeshBuilder body = make_sphere(BodyRadius, BodyRings, BodySegments, [](double along, double around, int) {
        return BodySnow.at(around, along, AtlasSize, AtlasSize);
    });
    body.smooth(SmoothBody);
    mesh.append(body, facing_front(body_centre));
    MeshBuilder head = make_sphere(HeadRadius, HeadRings, HeadSegments, [](double along, double around, int) {
        return HeadSnow.at(around, along, AtlasSize, AtlasSize);
    });
    head.smooth(SmoothHead);
    mesh.append(head, facing_front(head_centre));

    // Eyes, a smile of five coals, three buttons.
    for (double side : {-1.0, 1.0}) add_coal(mesh, head_centre, HeadRadius, direction(side * 22, 18), 1.0, 0.8);
    for (int k = 0; k < 5; ++k) {
        const double az = -28 + 14 * k;
        const double el = -14 - 7 * (1.0 - (az / 28.0) * (az / 28.0));
        add_coal(mesh, head_centre, HeadRadius, direction(az, el), 0.6, 0.5);
    }
    for (double el : {16.0, 29.0, 42.0}) add_coal(mesh, body_centre, BodyRadius, direction(0, el), 1.3, 0.5);

    // The carrot nose, pointing forwards out of the middle of the face.
    const std::vector<ProfilePoint> carrot = {{0, 5.6},    {0.22, 5.0}, {0.5, 3.6}, {0.8, 2.0},
                                              {1.05, 0.4}, {1.0, 0.0},  {0, -0.3}};
    const MeshBuilder nose = make_lathe(
        carrot, 12, [](double along, double around, int) { return Carrot.at(around, along, AtlasSize, AtlasSize); });
    Frame nf;
    nf.origin = head_centre + Vec3{0, -0.6, HeadRadius - 0.8};
    nf.x = {1, 0, 0};
    nf.y = {0, 0, 1};
    nf.z = {0, -1, 0};
    mesh.append(nose, nf);

    // The scarf round the neck, where the two spheres meet.
    const MeshBuilder scarf = make_torus(
        7.1, 1.5, 28, 8, [](double ring, double tube) { return Scarf.at(ring, tube, AtlasSize, AtlasSize); });
    Frame sf = facing_front({0, 28.1, 0});
    mesh.append(scarf, sf);

    add_hat(mesh, head_centre);
    return mesh;
}

} // namespace datagen
