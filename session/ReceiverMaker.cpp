/*
 * Every family gets a fresh base CInterface, owned by the caller.
 */
#include "session/ReceiverMaker.h"

#include "session/Interface.h"

std::unique_ptr<CInterface> CReceiverMaker::MakeReceiver(ReceiverFamily) const {
    return std::make_unique<CInterface>();
}
