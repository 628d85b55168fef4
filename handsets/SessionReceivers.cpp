/*
 * Makes a new driver for a receiver family, owned by the caller, and finds a session's driver
 * again as its concrete class; each cast must name the class the switch makes for that family.
 */
#include "handsets/SessionReceivers.h"

#include "handsets/FirstGenHidReceiver.h"
#include "handsets/FirstGenSerialReceiver.h"
#include "handsets/KV2Receiver.h"
#include "handsets/TindrelReceiver.h"
#include "session/Interactive.h"

std::unique_ptr<CInterface> CSessionReceiverMaker::MakeReceiver(ReceiverFamily family) const {
    switch (family) {
    case ReceiverFamily::Colour:
        return std::make_unique<CInterface_KV2_HID>();
    case ReceiverFamily::FirstGenSerial:
        return std::make_unique<CInterface_KV1_VCOM>();
    case ReceiverFamily::FirstGenHid:
        return std::make_unique<CInterface_KV1_HID>();
    case ReceiverFamily::Tindrel:
        // Leaves the switch for the final return, which also takes a value outside the
        // enumerators, so the result is never null.
        break;
    }
    return std::make_unique<CInterface_TD>();
}

CInterface_KV2_HID& ColourReceiverOf(const CInteractive& session) {
    // A reference cast cannot yield null: it throws std::bad_cast when the session's driver is of
    // another class.
    return dynamic_cast<CInterface_KV2_HID&>(session.GetReceiverDriver(ReceiverFamily::Colour));
}

CInterface_KV1_VCOM& FirstGenSerialReceiverOf(const CInteractive& session) {
    return dynamic_cast<CInterface_KV1_VCOM&>(session.GetReceiverDriver(ReceiverFamily::FirstGenSerial));
}

CInterface_KV1_HID& FirstGenHidReceiverOf(const CInteractive& session) {
    return dynamic_cast<CInterface_KV1_HID&>(session.GetReceiverDriver(ReceiverFamily::FirstGenHid));
}

CInterface_TD& TindrelReceiverOf(const CInteractive& session) {
    return dynamic_cast<CInterface_TD&>(session.GetReceiverDriver(ReceiverFamily::Tindrel));
}
