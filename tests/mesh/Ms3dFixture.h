/*
 * Builds a mesh file in memory from plain vectors. A test fills a FixtureModel, by hand or through
 * fixture_mesh(), and bytes() writes it section by section: header, vertices, triangles, groups,
 * materials, then timing and the joint count. While writing, it notes where each section ends, so
 * a test can cut or overwrite the file at an exact place. Indices are written unchecked, which
 * lets tests make files the loader has to refuse.
 */
#pragma once

// Writes small MS3D files for the tests, laid out as the loader reads them.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct FixtureTriangle {
    std::array<uint16_t, 3> v;
    std::array<float, 3> s{};
    std::array<float, 3> t{};
    std::array<float, 9> normals{};
};

struct FixtureGroup {
    std::string name;
    std::vector<uint16_t> triangles;
    int8_t material = -1;
};

struct FixtureModel {
    std::string identifier = "MS3D000000";
    int32_t version = 4;
    std::vector<std::array<float, 3>> vertices;
    std::vector<FixtureTriangle> triangles;
    std::vector<FixtureGroup> groups;
    std::vector<std::string> materials; // names; the other fields get fixed values
    float fps = 24.0f;
    float current_time = 1.5f;
    int32_t total_frames = 30;
    uint16_t joints = 0;
    std::vector<uint8_t> trailing; // after the joint count: never read

    // Byte offsets of the section ends, filled by bytes().
    mutable size_t end_of_header = 0, end_of_vertices = 0, end_of_triangles = 0, end_of_groups = 0,
                   end_of_materials = 0, end_of_joint_count = 0;

    // Numbers go out in the byte order of the machine running the test. The offsets are mutable
    // because this method is const; they describe the last call and go stale when the model
    // changes. Counts are narrowed to 16 bits, so a list has to stay at 65535 entries or fewer to
    // match its count.
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out;
        auto raw = [&](const void* p, size_t n) {
            auto* b = static_cast<const uint8_t*>(p);
            out.insert(out.end(), b, b + n);
        };
        auto u8 = [&](uint8_t v) { raw(&v, 1); };
        auto u16 = [&](uint16_t v) { raw(&v, 2); };
        auto i32 = [&](int32_t v) { raw(&v, 4); };
        auto f32 = [&](float v) { raw(&v, 4); };
        // Pads with zeros or cuts to exactly width bytes. A string of width characters or more
        // leaves no terminating zero in the field.
        auto text = [&](const std::string& s, size_t width) {
            std::vector<char> field(width, 0);
            std::memcpy(field.data(), s.data(), s.size() < width ? s.size() : width);
            raw(field.data(), width);
        };

        text(identifier, 10);
        i32(version);
        end_of_header = out.size();
        u16(static_cast<uint16_t>(vertices.size()));
        for (auto& v : vertices) {
            u8(0);
            f32(v[0]);
            f32(v[1]);
            f32(v[2]);
            // The byte 0xff is -1 when read as signed, which the load test expects as the vertex's
            // bone.
            u8(0xff);
            u8(1);
        }
        end_of_vertices = out.size();
        u16(static_cast<uint16_t>(triangles.size()));
        for (auto& t : triangles) {
            u16(0);
            for (auto i : t.v) u16(i);
            for (auto n : t.normals) f32(n);
            for (auto s : t.s) f32(s);
            for (auto c : t.t) f32(c);
            u8(1);
            u8(0);
        }
        end_of_triangles = out.size();
        u16(static_cast<uint16_t>(groups.size()));
        for (auto& g : groups) {
            u8(0);
            text(g.name, 32);
            u16(static_cast<uint16_t>(g.triangles.size()));
            for (auto i : g.triangles) u16(i);
            u8(static_cast<uint8_t>(g.material));
        }
        end_of_groups = out.size();
        u16(static_cast<uint16_t>(materials.size()));
        for (auto& name : materials) {
            text(name, 32);
            for (int i = 0; i < 16; i++) f32(0.25f);
            f32(12.0f);
            f32(0.5f);
            u8(1);
            text(name + ".png", 128);
            text("", 128);
        }
        end_of_materials = out.size();
        f32(fps);
        f32(current_time);
        i32(total_frames);
        u16(joints);
        end_of_joint_count = out.size();
        raw(trailing.data(), trailing.size());
        return out;
    }
};

// A model of the given corners, all texture coordinates and normals zero.
inline FixtureModel fixture_mesh(const std::vector<std::array<float, 3>>& vertices,
                                 const std::vector<std::array<uint16_t, 3>>& triangles) {
    FixtureModel m;
    m.vertices = vertices;
    // Only the corners are set here; the triangle's other members keep their zero defaults.
    for (auto& t : triangles) m.triangles.push_back(FixtureTriangle{t});
    return m;
}
