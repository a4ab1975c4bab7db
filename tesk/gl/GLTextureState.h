#pragma once

// The texturing render state over OpenGL's texture units.

#include "tesk/RenderStates.h"

namespace GLTesk {

class GLDevice;

// Texturing on each unit. Engine unit n is OpenGL texture unit n - 1, so
// unit 1 is the one OpenGL has active from the start and the game, which only
// uses unit 1, never has to switch units.
class GLTextureState final : public Tesk::TextureState {
public:
    using ActiveTextureFn = void (*)(unsigned int texture_unit);

    explicit GLTextureState(GLDevice* device);
    ~GLTextureState();
    GLTextureState(const GLTextureState&) = delete;
    GLTextureState& operator=(const GLTextureState&) = delete;

    void enable(int unit, bool on) override;
    void set_texture(int unit, Tesk::Texture* texture) override;
    void set_wrap(int unit, int s, int t) override;
    void set_filter(int unit, int min, int mag, int mip) override;
    // Always true for a unit the device has.
    bool is_enabled(int unit) override;
    Tesk::Texture* get_texture(int unit) override;
    void get_wrap(int unit, int* s, int* t) override;
    void get_filter(int unit, int* min, int* mag, int* mip) override;

    // Make a unit active for texturing or for texture-coordinate arrays; false
    // (and nothing done) for a unit the device does not have.
    bool select_unit(int unit);
    bool select_client_unit(int unit);
    void set_texcoord_array(int unit, int size, int stride, const void* pointer);
    void disable_texcoord_array(int unit);

    int unit_count() const { return m_unitCount; }
    int active_unit() const { return m_activeUnit; }
    int active_client_unit() const { return m_activeClientUnit; }
    GLDevice* device() const { return m_device; }

    // The OpenGL minification filter for (filter, mipmap mode), and back.
    static unsigned int min_filter(int filter, int mip);
    static void engine_min_filter(int gl_value, int* filter, int* mip);

private:
    bool has_unit(int unit) const { return unit >= 1 && unit <= m_unitCount; }

    GLDevice* m_device;
    int m_unitCount = 1;
    int m_activeUnit = 1;
    int m_activeClientUnit = 1;
    Tesk::Texture** m_bound = nullptr; // index unit - 1
    ActiveTextureFn m_activeTexture = nullptr;
    ActiveTextureFn m_clientActiveTexture = nullptr;
};

} // namespace GLTesk
