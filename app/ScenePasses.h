#pragma once

// The three drawing passes of a play frame by detail level: unlit, lit, and
// lit with depth-fail stencil shadow volumes cast by one point light. They
// leave the state the text drawing starts from: depth test on with LESS and
// depth writes on; lighting, blending and stencil off.

struct Camera;
namespace Tesk {
class Device3D;
}

// What the passes draw, in three iterations over the scene's objects.
class SceneObjects {
public:
    virtual void draw_all() = 0;
    // Each caster classifies its mesh against the scene's light.
    virtual void build_shadows() = 0;
    virtual void draw_shadows() = 0;

protected:
    ~SceneObjects() = default;
};

// The 4:3 of the 640 x 480 window the game opens by default.
constexpr float DefaultAspect = 1.3333334f;

// The play projection: 60 degrees vertically at the given width over height
// (4:3 by default), near plane 0.1, no far plane. Column-major, for loading
// straight into the projection stack.
void infinite_projection(float matrix[16], float aspect = DefaultAspect);

// Width over height of what the device draws into now; 4:3 while it knows no size.
float view_aspect(Tesk::Device3D& device);

// Light 0 at a world position (the view loaded), with the scene's ambient,
// diffuse and specular terms.
void set_light(const float light[3]);
// The one material every object of the scene is drawn with.
void set_scene_material(Tesk::Device3D& device);
// The clear values every frame starts from (depth 1, opaque black, stencil
// 0), then colour and depth cleared: a black frame once shown.
void clear_to_black(Tesk::Device3D& device);

// The whole 3D frame, clear included, at the camera's aspect. Detail 1 is the medium pass, 2 the
// full pass, anything else the low pass. light: world position of the light.
void render_scene(Tesk::Device3D& device, int detail, Camera& camera, const float light[3], SceneObjects& objects);
