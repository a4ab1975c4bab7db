// The frame pacer's sleep until the next frame slot.

#include "app/FramePacer.h"

#include "app/Platform.h"

void FramePacer::wait() {
    if (!(m_period > 0)) return;
    double now = steady_seconds();
    if (m_next > now) {
        sleep_seconds(m_next - now);
        now = m_next;
    }
    m_next = now + m_period;
}
