// Vertex and index buffers on the real device: the client arrays they bind
// (read back with glGet), the vertices a draw feeds (OpenGL's feedback mode
// reports each one with its colour and texture coordinate), and the pixels.

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "support/DeviceFixture.h"
#include "tesk/IndexBuffer.h"
#include "tesk/VertexBuffer.h"
#include "tesk/gl/GLIndexBuffer.h"
#include "tesk/gl/GLVertexBuffer.h"

namespace {

using Tesk::VertexFormat;

// Position (3 floats) and colour bytes (4), 16 bytes a vertex.
VertexFormat position_and_bytes() {
    return VertexFormat::with_stride(16).with(Tesk::SlotPosition, 3, 0).with(Tesk::SlotColorBytes, 4, 12);
}

// Lets the tests fill a locked buffer field by field; the three floats take 12 bytes, so the
// colour starts at offset 12 as the format says.
struct BytesVertex {
    float x, y, z;
    uint8_t rgba[4];
};
static_assert(sizeof(BytesVertex) == 16, "the layout of position_and_bytes()");

// One vertex as feedback reports it: window position, colour, texture coordinate.
struct FedVertex {
    float x, y, z, w;
    float color[4];
    float tex[4];
};
// Four floats each for position, colour and texture coordinate. It must match the size of
// FedVertex, because feed() copies by the one and steps by the other.
constexpr int FedFloats = 12;

class BufferTest : public tesk_test::DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // lines below would go on to use a device that may not be there.
        if (HasFatalFailure()) return;
        device().reset_vertex_buffer();
        tesk_test::draw_in_clip_space();
    }
    void TearDown() override {
        // The test's own buffers are already destroyed here, so arrays left enabled could point at
        // freed memory; the reset keeps a later draw from reading it.
        device().reset_vertex_buffer();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    std::unique_ptr<Tesk::VertexBuffer> vertex_buffer(const VertexFormat& format, int count) {
        // The caller owns what the device creates. A refused size arrives as an empty pointer,
        // which the tests look for.
        return std::unique_ptr<Tesk::VertexBuffer>(device().create_vertex_buffer(format, count));
    }
    std::unique_ptr<Tesk::IndexBuffer> index_buffer(int type, int count) {
        return std::unique_ptr<Tesk::IndexBuffer>(device().create_index_buffer(type, count));
    }

    // The vertices that draw() feeds to the rasteriser, in order.
    static std::vector<FedVertex> feed(const std::function<void()>& draw) {
        // OpenGL writes here for as long as feedback mode lasts, so the array has to outlive
        // draw(). A triangle takes 2 + 3 * 12 = 38 floats, which leaves room for 107 of them.
        static GLfloat buffer[4096];
        // The buffer has to be named before feedback mode is entered; OpenGL rejects both the
        // other order and a change of buffer during the mode.
        glFeedbackBuffer(static_cast<GLsizei>(sizeof buffer / sizeof buffer[0]), GL_4D_COLOR_TEXTURE, buffer);
        glRenderMode(GL_FEEDBACK);
        draw();
        // Leaving feedback mode returns the number of floats written, or a negative number on
        // overflow. In that case the loop below does not run and the result is empty.
        GLint used = glRenderMode(GL_RENDER);
        std::vector<FedVertex> vertices;
        EXPECT_GE(used, 0) << "feedback buffer overflow";
        // Each record is a token followed by its vertices, with a vertex count in between for
        // polygons. The body moves i, so it must end exactly on the next token. Two triangles give
        // 76 floats: twice a token, the count 3 and 36 floats of vertices.
        for (GLint i = 0; i < used;) {
            GLint token = static_cast<GLint>(buffer[i++]);
            int n = 0;
            if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN)
                n = 1;
            else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
                n = 2;
            else if (token == GL_POLYGON_TOKEN)
                n = static_cast<int>(buffer[i++]);
            else if (token == GL_PASS_THROUGH_TOKEN)
                ++i;
            // A pass-through marker carries one value and no vertices, so n stays 0 and this loop
            // is skipped.
            for (int k = 0; k < n; ++k, i += FedFloats) {
                FedVertex v;
                std::memcpy(&v, buffer + i, sizeof v);
                vertices.push_back(v);
            }
        }
        return vertices;
    }

    // A buffer of count vertices along a line, vertex i carrying red byte i.
    std::unique_ptr<Tesk::VertexBuffer> numbered_vertices(int count) {
        // The number has to fit one colour byte, so vertices can be told apart only up to a count
        // of 256; the index test uses 40.
        auto buffer = vertex_buffer(position_and_bytes(), count);
        BytesVertex* v = static_cast<BytesVertex*>(buffer->lock());
        for (int i = 0; i < count; ++i) {
            // Zig-zag, so that no primitive is degenerate and clipped away.
            v[i] = {-0.9f + 1.8f * i / count, (i % 2) ? 0.5f : -0.5f, 0, {static_cast<uint8_t>(i), 0, 0, 255}};
        }
        buffer->unlock();
        return buffer;
    }
    // The byte comes back as a fraction, 33 as about 0.1294. Adding 0.5 before the cast rounds it,
    // since 32.9999 would otherwise be cut to 32.
    static int number_of(const FedVertex& v) { return static_cast<int>(v.color[0] * 255 + 0.5f); }
};

TEST_F(BufferTest, PositionAndByteColourBindExactlyTwoArrays) {
    auto buffer = vertex_buffer(position_and_bytes(), 6);
    ASSERT_NE(buffer, nullptr);
    BytesVertex* v = static_cast<BytesVertex*>(buffer->lock());
    ASSERT_NE(v, nullptr);
    // The second triangle has alpha values other than 255, so a lost or fixed alpha would show.
    const BytesVertex corners[6] = {
        {-0.5f, -0.5f, 0, {255, 0, 0, 255}}, {0.5f, -0.5f, 0, {0, 255, 0, 255}}, {0, 0.5f, 0, {0, 0, 255, 255}},
        {-0.8f, 0.6f, 0, {10, 20, 30, 40}},  {-0.6f, 0.6f, 0, {50, 60, 70, 80}}, {-0.7f, 0.8f, 0, {90, 100, 110, 120}},
    };
    std::memcpy(v, corners, sizeof corners);
    buffer->unlock();

    GLTesk::GLDevice& d = device();
    d.set_vertex_buffer(buffer.get());
    // 5 is 1 + 4: one bit for the position array and one for the colour array.
    EXPECT_EQ(d.array_mask(), 5);
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));

    GLvoid* pointer = nullptr;
    GLint value = 0;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
    // The buffer is unlocked by now, yet the array must still start at the address lock() gave:
    // OpenGL reads the vertices straight from that memory.
    EXPECT_EQ(pointer, static_cast<void*>(v));
    glGetIntegerv(GL_VERTEX_ARRAY_SIZE, &value);
    EXPECT_EQ(value, 3);
    glGetIntegerv(GL_VERTEX_ARRAY_STRIDE, &value);
    EXPECT_EQ(value, 16);
    glGetPointerv(GL_COLOR_ARRAY_POINTER, &pointer);
    EXPECT_EQ(pointer, static_cast<void*>(reinterpret_cast<uint8_t*>(v) + 12));
    glGetIntegerv(GL_COLOR_ARRAY_TYPE, &value);
    EXPECT_EQ(value, GL_UNSIGNED_BYTE);
    glGetIntegerv(GL_COLOR_ARRAY_SIZE, &value);
    EXPECT_EQ(value, 4);

    // Two triangles: six vertices with their own colours and, as no array
    // supplies one, the texture coordinate (0, 0, 0, 1) set before the draw.
    glTexCoord4f(0.25f, 0.5f, 0.75f, 0.5f);
    // The last argument counts primitives, not vertices, so 2 triangles feed 6 vertices.
    std::vector<FedVertex> fed = feed([&] { d.draw(Tesk::Triangles, 0, 2); });
    ASSERT_EQ(fed.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(fed[i].color[c], corners[i].rgba[c] / 255.0f, 1e-3f) << i;
        EXPECT_FLOAT_EQ(fed[i].tex[0], 0);
        EXPECT_FLOAT_EQ(fed[i].tex[1], 0);
        EXPECT_FLOAT_EQ(fed[i].tex[2], 0);
        EXPECT_FLOAT_EQ(fed[i].tex[3], 1);
        // Clip space runs from -1 to 1 across the window, so x = -0.5 lands at a quarter of its
        // width.
        EXPECT_NEAR(fed[i].x, (corners[i].x + 1) / 2 * WindowWidth, 0.01f) << i;
    }
}

TEST_F(BufferTest, EachSlotBindsItsArrayAndFloatColourWins) {
    // position 4, normal 3, float colour 3, colour bytes, texture 2, and slots
    // the device gives no meaning.
    VertexFormat format = VertexFormat::with_stride(64)
                              .with(Tesk::SlotPosition, 4, 0)
                              .with(Tesk::SlotNormal, 7, 16)
                              .with(Tesk::SlotColor, 3, 28)
                              .with(Tesk::SlotColorBytes, 4, 40)
                              .with(Tesk::SlotTexCoord, 2, 44)
                              .with(4, 1, 52)
                              .with(10, 2, 56);
    auto buffer = vertex_buffer(format, 3);
    ASSERT_NE(buffer, nullptr);
    uint8_t* base = static_cast<uint8_t*>(buffer->lock());
    GLTesk::GLDevice& d = device();
    d.set_vertex_buffer(buffer.get());
    // 0x87 is 128 + 4 + 2 + 1, one bit for each of the four arrays checked below. The colour bytes
    // share the colour array with the float colour, and slots 4 and 10 add no bit.
    EXPECT_EQ(d.array_mask(), 0x87);

    // Holds the glGet names to ask for one array and the answers expected. A size of 0 means there
    // is no such query: OpenGL normals have three components by definition.
    struct Array {
        GLenum enabled, pointer, size, type, stride;
        int offset, components;
        GLenum component_type;
    };
    // The colour row expects floats at offset 28, not bytes at 40, which shows that the float
    // colour won. The normal slot was declared with 7 components and must still bind.
    const Array arrays[] = {
        {GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_POINTER, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE, GL_VERTEX_ARRAY_STRIDE,
         0, 4, GL_FLOAT},
        {GL_NORMAL_ARRAY, GL_NORMAL_ARRAY_POINTER, 0, GL_NORMAL_ARRAY_TYPE, GL_NORMAL_ARRAY_STRIDE, 16, 3, GL_FLOAT},
        {GL_COLOR_ARRAY, GL_COLOR_ARRAY_POINTER, GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY_TYPE, GL_COLOR_ARRAY_STRIDE, 28, 3,
         GL_FLOAT},
        {GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY_SIZE,
         GL_TEXTURE_COORD_ARRAY_TYPE, GL_TEXTURE_COORD_ARRAY_STRIDE, 44, 2, GL_FLOAT},
    };
    for (const Array& a : arrays) {
        EXPECT_TRUE(glIsEnabled(a.enabled)) << a.enabled;
        GLvoid* pointer = nullptr;
        glGetPointerv(a.pointer, &pointer);
        EXPECT_EQ(pointer, static_cast<void*>(base + a.offset)) << a.enabled;
        GLint value = 0;
        if (a.size) {
            glGetIntegerv(a.size, &value);
            EXPECT_EQ(value, a.components) << a.enabled;
        }
        glGetIntegerv(a.type, &value);
        EXPECT_EQ(value, static_cast<GLint>(a.component_type)) << a.enabled;
        glGetIntegerv(a.stride, &value);
        EXPECT_EQ(value, 64) << a.enabled;
    }
    // The texture coordinates belong to engine unit 1, OpenGL's first.
    GLint client_unit = 0;
    // OpenGL keeps texture coordinate arrays per client unit, so this is also the unit whose array
    // the loop above looked at.
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &client_unit);
    EXPECT_EQ(client_unit, GL_TEXTURE0);
    // These arrays must stay off even though the format fills slots 4 and 10.
    EXPECT_FALSE(glIsEnabled(GL_SECONDARY_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_FOG_COORD_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_EDGE_FLAG_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_INDEX_ARRAY));
}

TEST_F(BufferTest, ArraysStayUntilResetThenDrawsFeedOnlyConstants) {
    VertexFormat full = VertexFormat::with_stride(48)
                            .with(Tesk::SlotPosition, 3, 0)
                            .with(Tesk::SlotNormal, 3, 12)
                            .with(Tesk::SlotColor, 4, 24)
                            .with(Tesk::SlotTexCoord, 2, 40);
    auto rich = vertex_buffer(full, 3);
    auto plain = vertex_buffer(VertexFormat::with_stride(12).with(Tesk::SlotPosition, 3, 0), 3);
    ASSERT_NE(rich, nullptr);
    ASSERT_NE(plain, nullptr);
    GLTesk::GLDevice& d = device();
    // The first buffer has to stay alive while the second is bound, because the normal, colour and
    // texture arrays go on pointing into it.
    d.set_vertex_buffer(rich.get());
    d.set_vertex_buffer(plain.get());
    // What the second layout lacks is left as the first set it.
    EXPECT_EQ(d.array_mask(), 0x87);
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    GLvoid* pointer = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
    // The position array did move to the second buffer, as both layouts have that slot.
    EXPECT_EQ(pointer, plain->lock());

    d.reset_vertex_buffer();
    EXPECT_EQ(d.array_mask(), 0);
    for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY})
        EXPECT_FALSE(glIsEnabled(array)) << array;
    // Values unlike the expected constants, so white and (0, 0, 0, 1) can only come from the draw.
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    glTexCoord4f(0.5f, 0.6f, 0.7f, 0.8f);
    // Whatever the driver makes of a draw without a vertex array, colour and
    // texture coordinate are the constants.
    std::vector<FedVertex> fed = feed([&] { d.draw(Tesk::Triangles, 0, 1); });
    const GLfloat white[4] = {1, 1, 1, 1}, origin[4] = {0, 0, 0, 1};
    // The draw may feed no vertices at all, and then this loop checks nothing; the current values
    // read after it are checked either way.
    for (const FedVertex& v : fed) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(v.color[i], white[i]);
            EXPECT_FLOAT_EQ(v.tex[i], origin[i]);
        }
    }
    GLfloat color[4], coord[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coord);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(color[i], white[i]);
        EXPECT_FLOAT_EQ(coord[i], origin[i]);
    }
}

// Which vertices an index buffer draws: the indices from first on, as many as
// the primitives need, whatever the element size.
TEST_F(BufferTest, IndexBuffersDrawFromTheirFirstIndex) {
    constexpr int VertexCount = 40;
    constexpr int IndexCount = 32;
    auto vertices = numbered_vertices(VertexCount);
    ASSERT_NE(vertices, nullptr);
    device().set_vertex_buffer(vertices.get());
    // Index k names vertex (7k + 3) mod 40: no two alike, none equal to k.
    auto index_of = [](int k) { return (7 * k + 3) % VertexCount; };

    // first counts indices and count counts primitives, while vertices is the number of distinct
    // indices the draw should use, 0 for a draw that must do nothing.
    struct Case {
        int type, first, count;
        int vertices; // fed, all distinct
    };
    // A strip shares its corners: 4 lines need 5 indices, one quad needs 4. With 32 indices, 3
    // points from 29 use 29, 30 and 31 and just fit, while 3 from 30 would need index 32.
    const Case cases[] = {
        {Tesk::Points, 10, 3, 3},
        {Tesk::LineStrip, 10, 4, 5},
        {Tesk::QuadStrip, 10, 1, 4},
        {Tesk::Triangles, 0, 2, 6},
        {Tesk::Points, 29, 3, 3},
        {Tesk::Points, 30, 3, 0}, // would read past the last index
        {Tesk::Points, -1, 3, 0},
        {Tesk::Triangles, 10, 0, 0},
        {11, 10, 3, 0},
    };
    for (int type : {Tesk::Index8, Tesk::Index16, Tesk::Index32}) {
        auto indices = index_buffer(type, IndexCount);
        ASSERT_NE(indices, nullptr);
        void* data = indices->lock();
        for (int k = 0; k < IndexCount; ++k) {
            // The elements are written at the width the buffer was made for; the largest vertex
            // number, 39, fits all three.
            if (type == Tesk::Index8) static_cast<uint8_t*>(data)[k] = static_cast<uint8_t>(index_of(k));
            if (type == Tesk::Index16) static_cast<uint16_t*>(data)[k] = static_cast<uint16_t>(index_of(k));
            if (type == Tesk::Index32) static_cast<uint32_t*>(data)[k] = static_cast<uint32_t>(index_of(k));
        }
        indices->unlock();
        for (const Case& c : cases) {
            std::vector<FedVertex> fed = feed([&] { indices->draw(c.type, c.first, c.count); });
            // A set, because shared vertices are reported more than once: a strip of 4 lines gives
            // 8 reports of 5 vertices. The order of the vertices is therefore not checked.
            std::set<int> numbers;
            for (const FedVertex& v : fed) numbers.insert(number_of(v));
            std::set<int> expected;
            // Three points from index 10 must show vertices 33, 0 and 7. For a refused draw the
            // set stays empty, and TearDown also expects that it raised no OpenGL error.
            for (int k = 0; k < c.vertices; ++k) expected.insert(index_of(c.first + k));
            EXPECT_EQ(numbers, expected) << "index type " << type << ", primitive " << c.type << " from " << c.first
                                         << " count " << c.count;
        }
    }
}

TEST_F(BufferTest, SizesThatDoNotFitGiveNoBuffer) {
    struct VertexCase {
        int stride, count;
        bool made;
    };
    // The limit is a byte size that fits an int. INT_MAX / 16 + 1 vertices of 16 bytes make 2^31,
    // one too many, and 65536 * 65536 is 2^32, which 32-bit arithmetic would turn into a
    // harmless-looking 0. A count of 0 is allowed.
    const VertexCase vertex_cases[] = {
        {16, 0, true},       {16, 1000, true},      {16, -1, false}, {-4, 10, false}, {16, INT_MAX / 16 + 1, false},
        {INT_MAX, 2, false}, {65536, 65536, false},
    };
    for (const VertexCase& c : vertex_cases) {
        VertexFormat format = VertexFormat::with_stride(c.stride).with(Tesk::SlotPosition, 3, 0);
        auto buffer = vertex_buffer(format, c.count);
        EXPECT_EQ(buffer != nullptr, c.made) << "stride " << c.stride << " count " << c.count;
        if (buffer) {
            // Holds for the empty buffer too: a count of 0 still gives an address.
            EXPECT_NE(buffer->lock(), nullptr);
        }
        // The size rules are the same when the caller supplies the memory. The fixture's address
        // merely serves as a non-null pointer, and the test does not lock or draw this buffer.
        std::unique_ptr<Tesk::VertexBuffer> wrapped(device().create_vertex_buffer(format, c.count, this));
        EXPECT_EQ(wrapped != nullptr, c.made) << "wrapping, stride " << c.stride << " count " << c.count;
    }
    struct IndexCase {
        int type, count;
        bool made;
    };
    // The limits follow the element size: INT_MAX / 4 four-byte indices take 2147483644 bytes and
    // fit, one more makes 2^31. For two-byte indices the first count refused is 2^30.
    const IndexCase index_cases[] = {
        {Tesk::Index8, INT_MAX, true},      {Tesk::Index16, INT_MAX / 2 + 1, false},
        {Tesk::Index32, INT_MAX / 4, true}, {Tesk::Index32, INT_MAX / 4 + 1, false},
        {7, INT_MAX / 4 + 1, false},        {Tesk::Index16, -2, false},
    };
    for (const IndexCase& c : index_cases) {
        // Only the refusals are asked for at full size; the large ones that
        // fit are sized down to what a test machine can hold.
        int count = c.made ? c.count / 1024 : c.count;
        // Divided by 1024, the accepted counts need about 2 MB each.
        auto buffer = index_buffer(c.type, count);
        EXPECT_EQ(buffer != nullptr, c.made) << "index type " << c.type << " count " << c.count;
        // byte_size is asked about the full count, since that takes no memory; a negative result
        // means the size is refused.
        EXPECT_EQ(GLTesk::GLIndexBuffer::byte_size(c.type, c.count) >= 0, c.made) << c.type << " " << c.count;
    }
}

TEST_F(BufferTest, DestroyingAWrappingBufferLeavesTheMemoryAlone) {
    // The fill patterns are arbitrary but not zero, so clearing the memory would show as well as
    // freeing it.
    std::vector<uint8_t> vertex_memory(64 * 16, 0xa5);
    std::vector<uint8_t> index_memory(64 * 2, 0x5a);
    std::vector<uint8_t> vertex_before = vertex_memory, index_before = index_memory;
    {
        // The third argument makes the buffer wrap the caller's memory. Both wrapping buffers die
        // at the end of this block, before the vectors are compared.
        std::unique_ptr<Tesk::VertexBuffer> vertices(
            device().create_vertex_buffer(position_and_bytes(), 64, vertex_memory.data()));
        ASSERT_NE(vertices, nullptr);
        EXPECT_EQ(vertices->lock(), vertex_memory.data());
        EXPECT_FALSE(static_cast<GLTesk::GLVertexBuffer*>(vertices.get())->owns_data());
        // Built directly on the stack through the OpenGL class, so owns_data() can be asked
        // without a cast.
        GLTesk::GLIndexBuffer indices(&device(), Tesk::Index16, 64, index_memory.data());
        EXPECT_EQ(indices.lock(), index_memory.data());
        EXPECT_FALSE(indices.owns_data());
    }
    // Freed memory would trip the allocator (and the sanitizer build) here.
    EXPECT_EQ(vertex_memory, vertex_before);
    EXPECT_EQ(index_memory, index_before);
}

// A coloured triangle drawn from the vertex buffer, and through an index
// buffer of each type, gives the same picture.
TEST_F(BufferTest, IndexedTrianglesLookLikeTheArrayDrawnOne) {
    auto vertices = vertex_buffer(position_and_bytes(), 3);
    ASSERT_NE(vertices, nullptr);
    const BytesVertex triangle[3] = {
        {-0.8f, -0.7f, 0, {255, 0, 0, 255}}, {0.7f, -0.6f, 0, {0, 255, 0, 255}}, {-0.1f, 0.8f, 0, {0, 0, 255, 255}}};
    std::memcpy(vertices->lock(), triangle, sizeof triangle);
    vertices->unlock();
    GLTesk::GLDevice& d = device();
    d.set_vertex_buffer(vertices.get());
    d.clear_color(0, 0, 0, 0);

    d.clear(Tesk::ClearColor);
    d.draw(Tesk::Triangles, 0, 1);
    std::vector<uint8_t> reference = read_pixels();
    int covered = 0;
    // Counts pixels that are not black, four bytes at a time. The corner colours blend to a sum of
    // about 255 everywhere inside the triangle, so no covered pixel is missed.
    for (size_t i = 0; i < reference.size(); i += 4) covered += reference[i] || reference[i + 1] || reference[i + 2];
    // The triangle has an area of 1.09 out of the 4 units of clip space, about 27 per cent, so
    // moving its corners can easily break this bound.
    EXPECT_GT(covered, WindowWidth * WindowHeight / 4) << "the triangle covers about a third of the window";
    // Each corner's own colour dominates near it.
    const int x0 = static_cast<int>(0.2f * WindowWidth), y0 = static_cast<int>(0.2f * WindowHeight);
    // Rows count from the bottom of the window. The point lies at (-0.6, -0.6) in clip space,
    // inside the triangle, where the red corner has about 0.83 of the weight.
    const uint8_t* near_red = &reference[(static_cast<size_t>(y0) * WindowWidth + x0) * 4];
    EXPECT_GT(near_red[0], near_red[1]);
    EXPECT_GT(near_red[0], near_red[2]);

    for (int type : {Tesk::Index8, Tesk::Index16, Tesk::Index32}) {
        auto indices = index_buffer(type, 5);
        ASSERT_NE(indices, nullptr);
        // Two unused indices first, drawn from index 2.
        const uint32_t values[5] = {2, 1, 0, 1, 2};
        void* data = indices->lock();
        for (int k = 0; k < 5; ++k) {
            if (type == Tesk::Index8) static_cast<uint8_t*>(data)[k] = static_cast<uint8_t>(values[k]);
            if (type == Tesk::Index16) static_cast<uint16_t*>(data)[k] = static_cast<uint16_t>(values[k]);
            if (type == Tesk::Index32) static_cast<uint32_t*>(data)[k] = values[k];
        }
        indices->unlock();
        // Without this clear, the picture of the previous draw would still be there and an index
        // draw that did nothing would pass.
        d.clear(Tesk::ClearColor);
        // Starting at index 2 takes 0, 1, 2, the same corners in the same order as the array draw.
        // Starting at index 1 would take 1, 0, 1, a triangle without area.
        indices->draw(Tesk::Triangles, 2, 1);
        // Every byte must match. Comparing inside EXPECT_TRUE keeps a failure from printing two
        // whole images.
        EXPECT_TRUE(read_pixels() == reference) << "index type " << type;
    }
}

} // namespace
