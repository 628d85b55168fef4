#pragma once
// What both USB receiver generations share: finding the receiver among the HID devices, opening
// it, writing one output report and closing it.

#include "handsets/Interface.h"

class CInterface_HID : public CInterface {
public:
    CInterface_HID();
    ~CInterface_HID() override;
};
