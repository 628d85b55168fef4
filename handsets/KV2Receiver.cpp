#include "handsets/KV2Receiver.h"

CInterface_KV2_HID::CInterface_KV2_HID() = default;
CInterface_KV2_HID::~CInterface_KV2_HID() = default;

void CInterface_KV2_HID::QueueCommand(const COutCom&) {}
