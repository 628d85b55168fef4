#include "handsets/KV2Receiver.h"

CInterface_KV2_HID::CInterface_KV2_HID() = default;
CInterface_KV2_HID::~CInterface_KV2_HID() = default;

// Stand-in for the link: records the commands in the queues without threads or device.
void CInterface_KV2_HID::QueueCommand(const COutCom& record, int route) {
    const BYTE kind = record.Payload()[0];
    bool bulk = kind == 0xC2 || kind == 0xC9;
    if (route == 1)
        bulk = true;
    else if (route == 2)
        bulk = false;
    if (kind == 0xC2) {
        const int number = record.Payload()[1] | record.Payload()[2] << 8;
        if (number < kBroadcastSlots)
            m_broadcasts[size_t(number)] = record;
    }
    (bulk ? m_bulk : m_direct).push_back(record);
}

int CInterface_KV2_HID::ResendToAddress(int number) {
    if (number < 0 || number >= kBroadcastSlots || m_broadcasts[size_t(number)].Length() == 0)
        return 0;
    m_direct.push_back(m_broadcasts[size_t(number)]);
    return 1;
}
