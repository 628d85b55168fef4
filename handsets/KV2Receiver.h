#pragma once
// The colour receiver: its link (reader and writer threads, outgoing queues), incoming packets,
// display commands, sessions, fonts and screens.

#include "handsets/HidReceiver.h"

class CInterface_KV2_HID : public CInterface_HID {
public:
    CInterface_KV2_HID();
    ~CInterface_KV2_HID() override;

    // Routes a finished command into the outgoing queues: broadcast packets (0xC2) and their
    // resend rate (0xC9) to the bulk queue, a broadcast packet numbered 0..511 also kept for
    // resends; every other command to the direct queue.
    void QueueCommand(const COutCom& record);
};
