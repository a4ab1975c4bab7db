#pragma once

// Closed, consistently wound meshes for the shadow volume tests and the
// benchmark, written as MS3D fixtures.

#include <cmath>

#include "tests/mesh/Ms3dFixture.h"

// A UV sphere of radius r around the origin: two poles and (stacks - 1) rings
// of slices vertices; 2 x slices x (stacks - 1) triangles, wound
// counter-clockwise seen from outside.
inline FixtureModel sphere_model(int slices, int stacks, float r) {
    FixtureModel m;
    const double pi = 3.14159265358979323846;
    m.vertices.push_back({0, r, 0});
    for (int i = 1; i < stacks; i++) {
        double phi = pi * i / stacks;
        for (int j = 0; j < slices; j++) {
            double theta = 2 * pi * j / slices;
            m.vertices.push_back({float(r * std::sin(phi) * std::cos(theta)), float(r * std::cos(phi)),
                                  float(-r * std::sin(phi) * std::sin(theta))});
        }
    }
    const uint16_t south = static_cast<uint16_t>(m.vertices.size());
    m.vertices.push_back({0, -r, 0});
    auto ring = [&](int i, int j) { return static_cast<uint16_t>(1 + (i - 1) * slices + (j % slices)); };
    for (int j = 0; j < slices; j++) m.triangles.push_back(FixtureTriangle{{0, ring(1, j), ring(1, j + 1)}});
    for (int i = 1; i + 1 < stacks; i++) {
        for (int j = 0; j < slices; j++) {
            m.triangles.push_back(FixtureTriangle{{ring(i, j), ring(i + 1, j), ring(i + 1, j + 1)}});
            m.triangles.push_back(FixtureTriangle{{ring(i, j), ring(i + 1, j + 1), ring(i, j + 1)}});
        }
    }
    for (int j = 0; j < slices; j++)
        m.triangles.push_back(FixtureTriangle{{south, ring(stacks - 1, j + 1), ring(stacks - 1, j)}});
    return m;
}

// A torus around the y axis: a surface of genus one, so silhouettes come in
// several loops.
inline FixtureModel torus_model(int around, int tube, float big, float small) {
    FixtureModel m;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < around; i++) {
        double u = 2 * pi * i / around;
        for (int j = 0; j < tube; j++) {
            double v = 2 * pi * j / tube;
            double rr = big + small * std::cos(v);
            m.vertices.push_back({float(rr * std::cos(u)), float(small * std::sin(v)), float(-rr * std::sin(u))});
        }
    }
    auto at = [&](int i, int j) { return static_cast<uint16_t>((i % around) * tube + (j % tube)); };
    for (int i = 0; i < around; i++) {
        for (int j = 0; j < tube; j++) {
            m.triangles.push_back(FixtureTriangle{{at(i, j), at(i + 1, j), at(i + 1, j + 1)}});
            m.triangles.push_back(FixtureTriangle{{at(i, j), at(i + 1, j + 1), at(i, j + 1)}});
        }
    }
    return m;
}
