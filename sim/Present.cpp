// The presents' counters, their dropped boxes, and the collecting and greying of a touched one.

#include "sim/Present.h"

#include "sim/FreeBox.h"
#include "sim/RandomUnit.h"
#include "tesk/Texture.h"

// Drops presents as rigid boxes and greys and counts each one that is touched. ODE holds the
// motion: create_body hands the starting pose over, and update copies the body's pose back for
// drawing and shadows. A contact only sets a marker through touch; the next update turns it into
// the colour and the count.
int presents_total = 0;
int presents_collected = 0;

namespace {

constexpr dReal PresentMass = 10;
constexpr float DropHeight = 40;
constexpr float PlacementSpan = 80; // x and z drawn in [-40, 40)
const float CollectedColour[3] = {0.5f, 0.5f, 0.5f};

// The one texture all presents share: made by the first that loads, released
// with the last that goes.
struct SharedTexture {
    std::unique_ptr<Tesk::Texture> texture;
    int users = 0;
};
SharedTexture s_texture;

float random_placement() { return PlacementSpan * random_unit() - PlacementSpan / 2; }

} // namespace

void random_drop_position(float position[3]) {
    position[0] = random_placement();
    position[2] = random_placement();
    position[1] = DropHeight;
}

Present::Present(const float position[3], const float axis_angle[4])
    : m_position{position[0], position[1], position[2]}, m_orientation{axis_angle[0], axis_angle[1], axis_angle[2],
                                                                       axis_angle[3]} {
    // Half edges run from 1 to about 1.25: a draw of 0.5 gives 1.125, so a full edge of 2.25.
    for (int i = 0; i < 3; i++) m_halfSize[i] = 1 + 0.25f * random_unit();
    for (int i = 0; i < 3; i++) m_size[i] = 2 * m_halfSize[i];
    presents_total++;
}

Present::~Present() {
    // A present that never loaded took no share of the texture, so it must not lower the count.
    if (!m_holdsTexture) return;
    if (--s_texture.users == 0) s_texture.texture.reset();
}

void Present::create_body(dWorldID world, dSpaceID space) {
    m_box = create_free_box(world, space, m_position, m_orientation, m_size, PresentMass, this);
    // m_orientation goes in as axis and angle and comes back as a quaternion, the form the drawing
    // calls expect, so create_body may run only once.
    m_box.read_back(m_position, m_orientation);
}

void Present::load(Tesk::Device3D* device, DataLibrary* library) {
    if (!s_texture.texture) s_texture.texture = load_texture(device, library, "texture/present.png");
    // Counted before the mesh loads, so that if the mesh throws the destructor still gives the
    // share back.
    s_texture.users++;
    m_holdsTexture = true;
    m_model.use_texture(s_texture.texture.get());
    m_model.load(device, library, "mesh/box.ms3d", nullptr);
    m_model.mesh()->scale(m_halfSize[0], m_halfSize[1], m_halfSize[2]);
}

void Present::update() {
    m_box.read_back(m_position, m_orientation);
    if (m_touch == Untouched) return;
    // Repeated touches count once until reset clears the flag.
    if (!m_collected) {
        presents_collected++;
        m_collected = true;
    }
    for (int i = 0; i < 3; i++) m_colour[i] = CollectedColour[i];
    m_touch = Untouched;
}

void Present::draw() { m_model.draw(m_position, m_orientation, m_colour); }

void Present::build_shadow(const float light[3]) { m_model.build_shadow(light, m_position, m_orientation); }

void Present::draw_shadow() { m_model.draw_shadow(m_position, m_orientation); }

// Orientation and velocities stay as they are: the present just drops again.
void Present::reset() {
    m_collected = false;
    float drop[3];
    random_drop_position(drop);
    // Only the body moves here; m_position follows at the next update.
    dBodySetPosition(m_box.body, drop[0], drop[1], drop[2]);
    for (int i = 0; i < 3; i++) m_colour[i] = 1;
}

void Present::touch(int code) {
    if (m_touch == Untouched) m_touch = code;
}
