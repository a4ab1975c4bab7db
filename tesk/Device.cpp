// What every device shares: the pointer read-out and the window title.

#include "tesk/Device.h"

#include <cstring>

namespace Tesk {

Device::~Device() { delete[] m_title; }

void Device::get_mouse(int* x, int* y, int* buttons) {
    if (x) *x = mouse_x();
    if (y) *y = mouse_y();
    if (buttons) *buttons = mouse_buttons();
}

const char* Device::set_title(const char* text) {
    delete[] m_title;
    m_title = nullptr;
    if (!text) return nullptr;
    size_t n = std::strlen(text);
    m_title = new char[n + 1];
    std::memcpy(m_title, text, n + 1);
    return m_title;
}

} // namespace Tesk
