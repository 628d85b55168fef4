#include "services/AppServices.h"

namespace {
CAppServices* g_services = nullptr;
} // namespace

CAppServices* CAppServices::Instance() {
    return g_services;
}

void CAppServices::SetInstance(CAppServices* services) {
    g_services = services;
}
