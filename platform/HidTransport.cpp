#include "platform/HidTransport.h"

namespace {

// Stands in until the system's transport is built: finds nothing.
class CNoHidTransport : public CHidTransport {
public:
    std::unique_ptr<CHidDevice> OpenFirst(uint16_t, uint16_t) override { return nullptr; }
};

CHidTransport* g_installed = nullptr;

} // namespace

CHidTransport& CHidTransport::Instance() {
    static CNoHidTransport none;
    return g_installed ? *g_installed : none;
}

void CHidTransport::SetInstance(CHidTransport* transport) {
    g_installed = transport;
}
