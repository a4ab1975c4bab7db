#pragma once

// The toy keyboard: a free box that plays its tracker tune all the time, is
// kicked down at one end on the tune's beat, restarts the tune at another
// part when the car bumps it and stops it when the car hits it fast.

#include <memory>

#include "sim/DynamicsObject.h"
#include "sim/FreeBox.h"
#include "sim/SceneModel.h"

class SoundModule;

class CasioKeyboard : public DynamicsObject {
public:
    static constexpr int StartOrderCount = 6;
    static const int StartOrders[StartOrderCount];

    CasioKeyboard(const float position[3], const float axis_angle[4]);
    ~CasioKeyboard() override;

    void create_body(dWorldID world, dSpaceID space) override;
    void update() override;
    void load(Tesk::Device3D* device, DataLibrary* library) override;
    void draw() override;
    void build_shadow(const float light[3]) override;
    void draw_shadow() override;
    void touch(int code) override;

    const float* position() const { return m_position; }
    const float* orientation() const { return m_orientation; }
    SoundModule* tune() const { return m_tune.get(); }
    dBodyID body() const { return m_box.body; }
    bool touched_before() const { return m_touchedBefore; }
    bool struck() const { return m_struck; }
    int last_row() const { return m_lastRow; }

private:
    void restart_tune();
    void kick_on_beat();
    void handle_touch();

    float m_position[3];
    float m_orientation[4];
    float m_size[3];
    SceneModel m_model;
    dWorldID m_world = nullptr;
    FreeBox m_box;
    std::unique_ptr<SoundModule> m_tune;
    int m_touch = Untouched;
    bool m_touchedBefore = false;
    bool m_struck = false;
    int m_lastRow = -1;
};
