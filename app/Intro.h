#pragma once

// The intro: five greetings slide in, wobble, bob and slide out over a
// rocking snowman while the intro tune plays. Space (or a pad's Start) skips it.

class Mesh;
class SoundModule;
struct Font;
namespace Tesk {
class Device3D;
class Texture;
} // namespace Tesk

// What only the intro uses; it releases them when it ends or is skipped.
struct IntroResources {
    Mesh* mesh = nullptr;
    Tesk::Texture* texture = nullptr;
    SoundModule* music = nullptr;
};

// Releases whatever is left of the resources (after a closed window).
void release_intro(IntroResources& intro);

constexpr int IntroFrames = 2300; // at most
constexpr int IntroTextCount = 5;
extern const char* const IntroTexts[IntroTextCount];

// False when the window was closed or the game quit during the intro; true when it ended by
// itself or was skipped. frame_seconds paces the frames (0: unpaced).
bool run_intro(Tesk::Device3D& device, Font& font, IntroResources& intro, double frame_seconds);
