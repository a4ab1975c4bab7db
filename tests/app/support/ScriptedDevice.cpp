// The scripted device's held-key script and frame count over a real OpenGL device.

#include "ScriptedDevice.h"

namespace app_test {

ScriptedDevice::ScriptedDevice(int frames) : m_inner(new GLTesk::GLDevice), m_frames(frames) {}

ScriptedDevice::~ScriptedDevice() = default;

// Stores the device's key code rather than the GameKey, since key_down is asked by code.
void ScriptedDevice::hold(GameKey key, int first, int last) { m_holds.push_back({KeyCodes[key], first, last}); }

// The range ends before it starts, so key_down never matches it while script_presses still sees
// its first frame: a tap at 10 is kept as 10 to 9.
void ScriptedDevice::tap(GameKey key, int frame) { m_holds.push_back({KeyCodes[key], frame, frame - 1}); }

// What a real window would have recorded during the update that led to this frame.
void ScriptedDevice::script_presses() {
    m_pressed.clear();
    for (const Hold& h : m_holds)
        if (h.first == m_frame) m_pressed.add(static_cast<uint32_t>(h.code));
    if (!m_realKeys) return;
    const Tesk::PressedKeys& real = m_inner->pressed_keys();
    for (int i = 0; i < real.count(); i++) m_pressed.add(real.at(i));
}

Tesk::Status ScriptedDevice::mode(int width, int height, bool fullscreen, int depth) {
    Tesk::Status status = m_inner->mode(width, height, fullscreen, depth);
    // Size and fullscreen flag are copied back from the inner device, whatever the status.
    m_width = m_inner->width();
    m_height = m_inner->height();
    m_fullscreen = m_inner->fullscreen();
    return status;
}

Tesk::Status ScriptedDevice::open() {
    m_inner->set_title(title());
    Tesk::Status status = m_inner->open();
    m_opened = m_inner->opened();
    m_depth = m_inner->depth();
    m_stencilBits = m_inner->stencil_bits();
    return status;
}

// The callback gets the old frame number, before the inner update; presses are gathered after the
// increment, so they belong to the new frame.
Tesk::Status ScriptedDevice::update() {
    if (m_onFrame) m_onFrame(m_frame);
    Tesk::Status status = m_inner->update();
    m_frame++;
    script_presses();
    if (m_report) *m_report = m_frame;
    return status;
}

bool ScriptedDevice::key_down(int key) {
    for (const Hold& h : m_holds)
        if (h.code == key && m_frame >= h.first && m_frame <= h.last) return true;
    // Real keys only add to the script; they can't release a key it holds.
    return m_realKeys && m_inner->key_down(key);
}

} // namespace app_test
