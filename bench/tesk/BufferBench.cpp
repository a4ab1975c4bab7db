// 100 000 lit triangles a frame, the same mesh twice over: drawn through
// Mesh::draw's immediate-mode calls, and from a vertex buffer (position, face
// normal, texture coordinate per corner) through a 32-bit index buffer. Each
// frame is cleared and finished with glFinish, in a 640 x 480 window of the
// real device; the buffer case says whether its last frame's pixels equal the
// immediate-mode ones. Needs a display (Xvfb will do):
//
//   DISPLAY=:N build/bench/tesk/bench_buffers

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mesh/Mesh.h"
#include "mirel/core/MemoryDataSource.h"
#include "tesk/IndexBuffer.h"
#include "tesk/VertexBuffer.h"
#include "tesk/gl/GLDevice.h"
#include "tests/mesh/ClosedShapes.h"

namespace {

// Draws the same sphere mesh through immediate-mode calls and through vertex and index buffers,
// and measures frames of each. Both benchmarks share one lazily opened device and one lazily
// loaded mesh, and both call set_up_scene before their loop so that the state matches. The
// immediate case leaves its last frame in immediate_frame; the buffer case compares its own with
// it, so the immediate case has to run first for a verdict.
constexpr int WindowWidth = 640;
constexpr int WindowHeight = 480;
constexpr int DrawsPerFrame = 2;  // of the 50 000-triangle sphere
constexpr int SphereSlices = 250; // 2 x 250 x 100 triangles
constexpr int SphereStacks = 101;

// Eight floats, 32 bytes, for one triangle corner. The vertex format below takes its stride and
// offsets from this struct, so a change of fields must be carried over there.
struct Corner {
    float x, y, z;
    float nx, ny, nz;
    float s, t;
};

// The static runs the opening code once. A failure is remembered as null, so later benchmarks skip
// as well instead of trying again.
GLTesk::GLDevice* device() {
    static GLTesk::GLDevice* opened = [] {
        auto* d = new GLTesk::GLDevice;
        d->set_title("bench_buffers");
        if (d->mode(WindowWidth, WindowHeight, false, 24) != Tesk::Ok) return static_cast<GLTesk::GLDevice*>(nullptr);
        if (d->open() != Tesk::Ok) return static_cast<GLTesk::GLDevice*>(nullptr);
        return d;
    }();
    return opened;
}

// Loaded on first use. The encoded bytes are local to the lambda, so they last through load but
// not beyond it.
const Mesh& sphere() {
    static std::unique_ptr<Mesh> mesh = [] {
        std::vector<uint8_t> bytes = sphere_model(SphereSlices, SphereStacks, 1.0f).bytes();
        auto m = std::make_unique<Mesh>();
        mirel::MemoryDataSource source(bytes.data(), static_cast<int>(bytes.size()), false);
        m->load(source);
        return m;
    }();
    return *mesh;
}

// A lit, depth-tested scene with the sphere filling most of the window.
void set_up_scene() {
    glViewport(0, 0, WindowWidth, WindowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // 3.2 by 2.4 units on 640 by 480 pixels is 200 pixels a unit both ways, so the sphere stays
    // round.
    glOrtho(-1.6, 1.6, -1.2, 1.2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(30, 1, 1, 0);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat position[4] = {2, 3, 4, 0};
    // OpenGL transforms a light position by the modelview matrix current at this call, so the
    // rotation above applies to the light too. The last component 0 makes it a direction, not a
    // point.
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    const GLfloat diffuse[4] = {0.8f, 0.7f, 0.6f, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, diffuse);
}

void frame_start(GLTesk::GLDevice& d) {
    d.clear_color(0.1f, 0.1f, 0.2f, 1);
    // Depth is cleared along with colour; otherwise a frame would be tested against the depths of
    // the one before.
    d.clear(Tesk::ClearColor | Tesk::ClearDepth);
}

// The last frame's pixels, to compare the two paths.
std::vector<uint8_t> frame_pixels() {
    std::vector<uint8_t> pixels(static_cast<size_t>(WindowWidth) * WindowHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WindowWidth, WindowHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
// Written after BM_MeshImmediate's loop. It stays empty if that benchmark was filtered out or
// skipped.
std::vector<uint8_t> immediate_frame;

// kIsRate divides the total by the elapsed time: 100 iterations of 100,000 triangles in 2 s give
// 5,000,000 triangles/s.
void label(benchmark::State& state, const std::string& how) {
    int triangles = DrawsPerFrame * sphere().triangle_count();
    state.counters["triangles/s"] = benchmark::Counter(
        static_cast<double>(triangles) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(std::to_string(triangles) + " lit triangles a frame, " + how);
}

void BM_MeshImmediate(benchmark::State& state) {
    GLTesk::GLDevice* d = device();
    if (!d) return state.SkipWithError("no display for an OpenGL context");
    const Mesh& mesh = sphere();
    set_up_scene();
    d->reset_vertex_buffer();
    for (auto _ : state) {
        frame_start(*d);
        for (int i = 0; i < DrawsPerFrame; i++) mesh.draw();
        // GL calls may only queue work; waiting here puts the drawing itself inside the measured
        // frame.
        glFinish();
    }
    immediate_frame = frame_pixels();
    label(state, "Mesh::draw");
}

void BM_VertexAndIndexBuffers(benchmark::State& state) {
    GLTesk::GLDevice* d = device();
    if (!d) return state.SkipWithError("no display for an OpenGL context");
    const Mesh& mesh = sphere();
    // Corners are not shared, because each triangle brings its own face normal. 50,000 triangles
    // make 150,000 corners, more than 16-bit indices can address.
    const int corners = 3 * mesh.triangle_count();
    Tesk::VertexFormat format = Tesk::VertexFormat::with_stride(sizeof(Corner))
                                    .with(Tesk::SlotPosition, 3, offsetof(Corner, x))
                                    .with(Tesk::SlotNormal, 3, offsetof(Corner, nx))
                                    .with(Tesk::SlotTexCoord, 2, offsetof(Corner, s));
    std::unique_ptr<Tesk::VertexBuffer> vertices(d->create_vertex_buffer(format, corners));
    std::unique_ptr<Tesk::IndexBuffer> indices(d->create_index_buffer(Tesk::Index32, corners));
    if (!vertices || !indices) return state.SkipWithError("no buffers");
    Corner* out = static_cast<Corner*>(vertices->lock());
    for (int i = 0; i < mesh.triangle_count(); i++) {
        const MeshTriangle& t = mesh.triangles()[i];
        for (int c = 0; c < 3; c++) {
            const MeshVertex& v = mesh.vertices()[t.vertex[c]];
            // Triangle i owns slots 3 * i to 3 * i + 2, so corner 1 of triangle 2 goes to slot 7.
            out[3 * i + c] = {v.x, v.y, v.z, t.normal[0], t.normal[1], t.normal[2], t.s[c], t.t[c]};
        }
    }
    vertices->unlock();
    uint32_t* index = static_cast<uint32_t*>(indices->lock());
    // With unshared corners the indices simply count up; the indexed path is still exercised in
    // full.
    for (int i = 0; i < corners; i++) index[i] = static_cast<uint32_t>(i);
    indices->unlock();

    set_up_scene();
    d->set_vertex_buffer(vertices.get());
    for (auto _ : state) {
        frame_start(*d);
        for (int i = 0; i < DrawsPerFrame; i++) indices->draw(Tesk::Triangles, 0, mesh.triangle_count());
        glFinish();
    }
    std::vector<uint8_t> frame = frame_pixels();
    // Unset before the function returns, because the unique_ptr then deletes the buffer the device
    // was told to use.
    d->reset_vertex_buffer();
    // A difference only shows in the label and does not fail the run; with no immediate frame to
    // compare, nothing is added.
    const char* same = immediate_frame.empty() ? "" : frame == immediate_frame ? ", same image" : ", IMAGE DIFFERS";
    label(state, std::string("vertex + index buffer") + same);
}

} // namespace

// Registered ahead of the buffer case so that its frame exists for the comparison. Real time is
// used because waiting for the graphics side may take little CPU time on this thread.
BENCHMARK(BM_MeshImmediate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VertexAndIndexBuffers)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
