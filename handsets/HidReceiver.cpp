#include "handsets/HidReceiver.h"

CInterface_HID::CInterface_HID() = default;
CInterface_HID::~CInterface_HID() = default;
