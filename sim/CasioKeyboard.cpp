// The toy keyboard's box, its demo tune restarted on touch and its hop on every beat.

#include "sim/CasioKeyboard.h"

#include <cmath>
#include <cstdlib>

#include "assets/SceneShapes.h"
#include "assets/TuneOrders.h"
#include "sim/DynamicsPlayer.h"
#include "sim/DynamicsWorld.h"
#include "sim/FreeBox.h"
#include "sound/SoundModule.h"
#include "sound/SoundSystem.h"

// Keeps a tune playing on a simulated box and ties the two together: the tune's row decides when
// the box is kicked, and contact with the player decides when the tune restarts or stops. The
// world's collision pass sets m_touch, and the update that follows in the same step consumes it.
// create_body and load must both have run before update, which uses the body and the tune
// unchecked.
const int CasioKeyboard::StartOrders[StartOrderCount] = {
    tune_orders::KeyboardStarts[0], tune_orders::KeyboardStarts[1], tune_orders::KeyboardStarts[2],
    tune_orders::KeyboardStarts[3], tune_orders::KeyboardStarts[4], tune_orders::KeyboardStarts[5]};
static_assert(CasioKeyboard::StartOrderCount == tune_orders::KeyboardStartCount, "one start order per phrase");

namespace {

constexpr dReal KeyboardMass = 10;
constexpr unsigned SfxVolume = 255;
constexpr int ModuleFlags = 0;
// The beat falls every 4th row, every 8th while the tune runs at speed 3.
constexpr int FastSpeed = 3;
// As masks on the row number, 7 selects rows 0, 8, 16 and 3 selects rows 0, 4, 8.
constexpr int FastBeatMask = 7;
constexpr int BeatMask = 3;
const dReal BeatForce[3] = {0, -800, 0}; // world frame
const dReal BeatPoint[3] = {-40, 0, 0};  // box frame: beyond one end, so it tips
constexpr float StrikeDistance = 0.4f;   // units the player moved in the step of contact

float distance(const float a[3], const float b[3]) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

CasioKeyboard::CasioKeyboard(const float position[3], const float axis_angle[4])
    : m_position{position[0], position[1], position[2]}, m_orientation{axis_angle[0], axis_angle[1], axis_angle[2],
                                                                       axis_angle[3]},
      m_size{float(scene_shapes::KeyboardSize[0]), float(scene_shapes::KeyboardSize[1]),
             float(scene_shapes::KeyboardSize[2])} {}

CasioKeyboard::~CasioKeyboard() = default;

void CasioKeyboard::create_body(dWorldID world, dSpaceID space) {
    m_world = world;
    m_box = create_free_box(world, space, m_position, m_orientation, m_size, KeyboardMass, this);
    // m_orientation goes in as axis and angle and from here on holds the body's read-back instead.
    m_box.read_back(m_position, m_orientation);
}

void CasioKeyboard::load(Tesk::Device3D* device, DataLibrary* library) {
    m_tune = load_tune(library, "soundtrack/PT82.xm", ModuleFlags);
    SoundSystem::instance()->set_sfx_volume(SfxVolume);
    m_model.load(device, library, "mesh/pt82.ms3d", "texture/pt82.png");
}

void CasioKeyboard::restart_tune() {
    const int start = StartOrders[std::rand() % StartOrderCount];
    if (m_tune->is_playing()) m_tune->stop();
    m_tune->play();
    // The jump follows play so that it moves the running tune; the random pick may repeat the
    // previous phrase.
    m_tune->set_order(start);
}

void CasioKeyboard::kick_on_beat() {
    const int row = m_tune->get_row();
    // Several updates can fall within one row, and this lets a row kick only once. m_lastRow
    // starts at -1, so row 0 counts as new.
    if (row == m_lastRow) return;
    const int mask = m_tune->get_speed() == FastSpeed ? FastBeatMask : BeatMask;
    // Row 4 kicks at most speeds (4 & 3 is 0) but not at speed 3 (4 & 7 is 4). The force is taken
    // up by the next world step.
    if ((row & mask) == 0)
        dBodyAddForceAtRelPos(m_box.body, BeatForce[0], BeatForce[1], BeatForce[2], BeatPoint[0], BeatPoint[1],
                              BeatPoint[2]);
    m_lastRow = row;
}

void CasioKeyboard::handle_touch() {
    DynamicsPlayer* player = DynamicsWorld::owner(m_world)->player();
    // The world updates the player after its objects, so these two positions still span the step
    // that led into this contact.
    if (distance(player->position(), player->previous_position()) > StrikeDistance) {
        // Stays set for good: after one hard hit, slower touches no longer restart the tune.
        m_struck = true;
        m_tune->stop();
    }
    // Restarts only in the first step of a contact; while the car keeps leaning on the box,
    // m_touchedBefore holds further restarts back.
    if (!m_touchedBefore && !m_struck) restart_tune();
    m_touchedBefore = true;
    m_touch = Untouched;
}

void CasioKeyboard::update() {
    if (!m_tune->is_playing()) restart_tune();
    m_box.read_back(m_position, m_orientation);
    kick_on_beat();
    if (m_touch == Untouched) {
        // A step without contact ends the touch, so the next one counts as new.
        m_touchedBefore = false;
        return;
    }
    handle_touch();
}

void CasioKeyboard::draw() {
    const float white[3] = {1, 1, 1};
    m_model.draw(m_position, m_orientation, white);
}

void CasioKeyboard::build_shadow(const float light[3]) { m_model.build_shadow(light, m_position, m_orientation); }

void CasioKeyboard::draw_shadow() { m_model.draw_shadow(m_position, m_orientation); }

void CasioKeyboard::touch(int code) { m_touch = code; }
