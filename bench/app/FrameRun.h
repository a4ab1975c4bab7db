#pragma once

// What the frame benches share: a device that stops after a number of
// frames, the way straight on to play, and play unpaced.

#include "app/GameScene.h"
#include "app/PlayGame.h"
#include "tesk/gl/GLDevice.h"

namespace frame_bench {

constexpr int WarmUpFrames = 120; // the presents fall and settle meanwhile

// The real OpenGL device, stopped after a number of frames; shown() hears
// of each frame as its update returns, counting from 1.
class CountedDevice : public GLTesk::GLDevice {
public:
    explicit CountedDevice(int frames) : m_limit(frames) {}
    bool running() override { return m_frames < m_limit && GLDevice::running(); }
    Tesk::Status update() override {
        Tesk::Status status = GLDevice::update();
        m_frames++;
        shown(m_frames);
        return status;
    }

protected:
    virtual void shown(int) {}

private:
    int m_limit;
    int m_frames = 0;
};

// The intro's stage that goes straight on to play.
bool skip_intro(Tesk::Device3D&, GameScene& scene);
// Play as fast as the device goes, each frame told to the observer (none:
// nullptr).
void play_unpaced(Tesk::Device3D& device, const LaunchOptions& options, GameScene& scene, PlayObserver* observer);

} // namespace frame_bench
