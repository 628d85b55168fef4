#pragma once
// The session's receivers as the drivers they are. The session holds one driver of each family
// through the `CInterface` seam; this maker makes them here, where the drivers are (app/ installs
// it at start-up, a test program before its tests). What only one driver has (a simulated
// device, the colour receiver's quiz flag) is reached through its driver below.

#include "session/ReceiverMaker.h"

class CInteractive;
class CInterface_KV1_HID;
class CInterface_KV1_VCOM;
class CInterface_KV2_HID;
class CInterface_TD;

class CSessionReceiverMaker : public CReceiverMaker {
public:
    std::unique_ptr<CInterface> MakeReceiver(ReceiverFamily family) const override;
};

// A session's drivers, made by CSessionReceiverMaker: only with it installed when the session
// made them.
CInterface_KV2_HID& ColourReceiverOf(const CInteractive& session);
CInterface_KV1_VCOM& FirstGenSerialReceiverOf(const CInteractive& session);
CInterface_KV1_HID& FirstGenHidReceiverOf(const CInteractive& session);
CInterface_TD& TindrelReceiverOf(const CInteractive& session);
