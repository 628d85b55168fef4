#include "session/ReceiverMaker.h"

#include "session/Interface.h"

namespace {
const CReceiverMaker g_plainReceiverMaker;
const CReceiverMaker* g_receiverMaker = nullptr;
} // namespace

const CReceiverMaker& CReceiverMaker::Instance() {
    return g_receiverMaker ? *g_receiverMaker : g_plainReceiverMaker;
}

void CReceiverMaker::SetInstance(const CReceiverMaker* maker) {
    g_receiverMaker = maker;
}

std::unique_ptr<CInterface> CReceiverMaker::MakeReceiver(ReceiverFamily) const {
    return std::make_unique<CInterface>();
}
