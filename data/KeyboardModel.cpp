// The keyboard mesh: its case, the white and black keys, the speaker and the buttons.

#include "data/Keyboard.h"

namespace datagen {

using namespace keyboard;

namespace {

Uv whole(const AtlasRect& rect, double u, double v) { return rect.at(u, 1.0 - v, AtlasSize, AtlasSize); }

// A key: the top shows the key's face (front of the key at the image's
// bottom), the sides the same texture squeezed.
MeshBuilder key_box(double width, double height, double depth, const AtlasRect& rect) {
    return make_box({width * 0.5, height * 0.5, depth * 0.5}, 1, 1, 1,
                    [&rect](const BoxCell& cell, double u, double v) {
                        if (cell.face == FacePosY) return whole(rect, u, v);
                        // Sides take the front end of the key texture.
                        return whole(rect, u, 0.1 * v);
                    });
}

// A round button or speaker: a short cylinder standing on the case.
MeshBuilder cylinder(double radius, double height, int segments, const AtlasRect& rect) {
    const std::vector<ProfilePoint> profile = {
        {0, height}, {radius * 0.85, height}, {radius, height * 0.7}, {radius, 0}, {0, 0}};
    return make_lathe(profile, segments, [&rect](double along, double around, int) {
        return rect.at(around, along, AtlasSize, AtlasSize);
    });
}

bool has_black_key(int white) {
    // Black keys follow C, D, F, G and A of each octave of seven white keys.
    const int note = white % 7;
    // Notes 2 and 6 have no black key to their right.
    return note == 0 || note == 1 || note == 3 || note == 4 || note == 5;
}

} // namespace

MeshBuilder build_keyboard() {
    MeshBuilder mesh;

    const double case_half_y = (CaseTop + HalfY) * 0.5;
    const double case_mid_y = (CaseTop - HalfY) * 0.5;
    MeshBuilder body = make_box({HalfX, case_half_y, HalfZ}, 8, 1, 4, [](const BoxCell& cell, double u, double v) {
        const double gu = (cell.i + u) / cell.nu;
        const double gv = (cell.j + v) / cell.nv;
        if (cell.face == FacePosY) return whole(CaseTopRect, gu, gv);
        if (cell.face == FaceNegY) return whole(CaseBottom, gu, gv);
        return whole(CaseSide, gu, gv);
    });
    Frame at;
    at.origin = {0, case_mid_y, 0};
    mesh.append(body, at);

    const double left = -KeyPitch * WhiteKeys * 0.5;
    const double white_height = WhiteTop - CaseTop;
    const double black_height = BlackTop - CaseTop;
    for (int k = 0; k < WhiteKeys; ++k) {
        const double x = left + KeyPitch * (k + 0.5);
        MeshBuilder key = key_box(KeyPitch - 0.05, white_height, KeyFront - KeyBack, WhiteKey);
        Frame f;
        f.origin = {x, CaseTop + white_height * 0.5, (KeyFront + KeyBack) * 0.5};
        mesh.append(key, f);
    }
    for (int k = 0; k + 1 < WhiteKeys; ++k) {
        if (!has_black_key(k)) continue;
        const double x = left + KeyPitch * (k + 1);
        MeshBuilder key = key_box(0.36, black_height, BlackFront - BlackBack, BlackKey);
        Frame f;
        f.origin = {x, CaseTop + black_height * 0.5, (BlackFront + BlackBack) * 0.5};
        mesh.append(key, f);
    }

    MeshBuilder speaker = cylinder(SpeakerRadius, 0.12, 28, Speaker);
    Frame sf;
    sf.origin = {SpeakerX, CaseTop, SpeakerZ};
    mesh.append(speaker, sf);

    const AtlasRect* colours[4] = {&ButtonRed, &ButtonYellow, &ButtonGreen, &ButtonBlue};
    for (int k = 0; k < 8; ++k) {
        MeshBuilder button = cylinder(0.26, 0.16, 12, *colours[k % 4]);
        Frame bf;
        bf.origin = {1.0 + 0.75 * k, CaseTop, k < 4 ? -2.6 : -1.6};
        if (k >= 4) bf.origin.x = 1.0 + 0.75 * (k - 4) + 0.375;
        mesh.append(button, bf);
    }
    // Two big round buttons beside the speaker: start and demo.
    for (int k = 0; k < 2; ++k) {
        MeshBuilder button = cylinder(0.42, 0.2, 16, k == 0 ? ButtonRed : ButtonGreen);
        Frame bf;
        bf.origin = {-2.7 + 1.1 * k, CaseTop, -2.2};
        mesh.append(button, bf);
    }
    return mesh;
}

} // namespace datagen
