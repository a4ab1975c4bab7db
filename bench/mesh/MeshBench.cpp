// build_edges, classify and draw_shadow_volume on a 20 000-triangle sphere and
// on the largest mesh of data.zip (from the build directory, when it is there).
// The volume is drawn into a small window of the real device with colour
// writes off, as the shadow pass does; without a display those cases are skipped.
//
//   DISPLAY=:N build/bench/mesh/bench_mesh

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <memory>
#include <string>

#include "mesh/Mesh.h"
#include "mirel/core/MemoryDataSource.h"
#include "tesk/gl/GLDevice.h"
#include "tests/mesh/ClosedShapes.h"
#include "tests/mesh/QuadraticEdges.h"
#include "tests/mesh/ZipMembers.h"

namespace {

// A mesh file kept as raw bytes, so that each benchmark run can load a mesh of its own from it.
// Empty bytes mean that the model could not be found, and the run functions skip on that.
struct Model {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Returns a new mesh for every call, so the edges or facing computed in one benchmark do not carry
// over into the next.
std::unique_ptr<Mesh> load(const std::vector<uint8_t>& bytes) {
    auto mesh = std::make_unique<Mesh>();
    mirel::MemoryDataSource source(bytes.data(), static_cast<int>(bytes.size()), false);
    mesh->load(source);
    return mesh;
}

Model sphere() { return {"sphere 20000", sphere_model(100, 101, 10.0f).bytes()}; }

// Loads each mesh in the archive just to count its triangles. Starting from -1 lets even a mesh
// without triangles win over none, and the strict comparison keeps the first of equals. With no
// members the returned model is empty.
Model largest_data_mesh() {
    Model best;
    int most = -1;
    for (auto& m : zip_members(std::string(FRIMBLE_BUILD_DIR) + "/data.zip", "mesh/", ".ms3d")) {
        int n = load(m.bytes)->triangle_count();
        if (n > most) {
            most = n;
            best = {m.name, m.bytes};
        }
    }
    return best;
}

// The window is opened on first use and stays open until the process ends. A failure is remembered
// as well: null is stored in the static, so later cases skip without trying again.
GLTesk::GLDevice* device() {
    static GLTesk::GLDevice* opened = [] {
        auto* d = new GLTesk::GLDevice;
        d->set_title("bench_mesh");
        if (d->mode(64, 64, false, 24) != Tesk::Ok) return static_cast<GLTesk::GLDevice*>(nullptr);
        d->set_stencil_bits(8);
        if (d->open() != Tesk::Ok) return static_cast<GLTesk::GLDevice*>(nullptr);
        return d;
    }();
    return opened;
}

void run_build_edges(benchmark::State& state, const Model& model) {
    if (model.bytes.empty()) return state.SkipWithError("no data.zip in the build directory");
    auto mesh = load(model.bytes);
    // Rebuilds the edges of one mesh over and over; loading it is not timed.
    for (auto _ : state) {
        mesh->build_edges();
        benchmark::DoNotOptimize(mesh->edges());
    }
    state.SetLabel(model.name + ", " + std::to_string(mesh->triangle_count()) + " triangles");
}

void run_quadratic(benchmark::State& state, const Model& model) {
    if (model.bytes.empty()) return state.SkipWithError("no data.zip in the build directory");
    auto mesh = load(model.bytes);
    for (auto _ : state) benchmark::DoNotOptimize(quadratic_edges(*mesh));
    state.SetLabel(model.name + ", the scan kept in the tests");
}

void run_classify(benchmark::State& state, const Model& model) {
    if (model.bytes.empty()) return state.SkipWithError("no data.zip in the build directory");
    auto mesh = load(model.bytes);
    float light[3] = {60, 120, 0};
    for (auto _ : state) {
        light[0] += 0.001f; // a light that moves, as the objects do
        mesh->classify(light);
        // The result of classify stays in memory and is not returned, so the compiler is told that
        // all memory may be read here and cannot drop the writes.
        benchmark::ClobberMemory();
    }
    state.SetLabel(model.name);
}

void run_shadow(benchmark::State& state, const Model& model) {
    if (model.bytes.empty()) return state.SkipWithError("no data.zip in the build directory");
    if (!device()) return state.SkipWithError("no display for an OpenGL context");
    auto mesh = load(model.bytes);
    // With colour and depth writes off and a stencil test that always passes, drawing the volume
    // can change only the stencil buffer.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    // The operations stand for stencil failure, depth failure and both tests passing, so only a
    // depth failure counts up. With 8 bits, 255 wraps to 0 instead of sticking.
    glStencilOp(GL_KEEP, GL_INCR_WRAP, GL_KEEP);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-20, 20, -20, 20, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    float light[3] = {60, 120, 0};
    for (auto _ : state) {
        mesh->classify(light);
        mesh->draw_shadow_volume(light);
        // OpenGL may queue commands; waiting for them here makes the time cover the drawing and
        // not just the calls.
        glFinish();
    }
    state.SetLabel(model.name + " (with glFinish)");
}

void run_shadow_submit(benchmark::State& state, const Model& model) {
    if (model.bytes.empty()) return state.SkipWithError("no data.zip in the build directory");
    if (!device()) return state.SkipWithError("no display for an OpenGL context");
    auto mesh = load(model.bytes);
    float light[3] = {60, 120, 0};
    // The light stands still in this case, so classifying once leaves only the drawing calls in
    // the loop.
    mesh->classify(light);
    // Only the calls: the rasteriser is dropped, so what is left is the cost
    // of the loop and the immediate-mode calls themselves.
    glEnable(GL_RASTERIZER_DISCARD);
    for (auto _ : state) mesh->draw_shadow_volume(light);
    // Waits, after timing has ended, for the queued commands, so that they do not run into the
    // next case.
    glFinish();
    // This is state of the one shared context. Left on, it would make the run_shadow cases that
    // follow draw nothing.
    glDisable(GL_RASTERIZER_DISCARD);
    state.SetLabel(model.name + " (rasteriser discarded)");
}

// BENCHMARK_CAPTURE evaluates its arguments each time the benchmark function is entered, which can
// be several times per case while the library looks for an iteration count. The static keeps the
// model from being built again each time.
const Model& sphere_model_once() {
    static Model m = sphere();
    return m;
}
const Model& data_model_once() {
    static Model m = largest_data_mesh();
    return m;
}

} // namespace

BENCHMARK_CAPTURE(run_build_edges, sphere, sphere_model_once())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run_build_edges, data, data_model_once())->Unit(benchmark::kMicrosecond);
// Fixed at one iteration, which stops the library from repeating the slow scan to fill its minimum
// time.
BENCHMARK_CAPTURE(run_quadratic, sphere, sphere_model_once())->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(run_quadratic, data, data_model_once())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run_classify, sphere, sphere_model_once())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run_classify, data, data_model_once())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run_shadow_submit, sphere, sphere_model_once())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run_shadow_submit, data, data_model_once())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run_shadow, sphere, sphere_model_once())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run_shadow, data, data_model_once())->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
