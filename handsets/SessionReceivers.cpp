// The session's receivers as the drivers they are: the session holds one object of each driver
// through the `CInterface` seam and connects and polls them there; making them, and what only one
// kind of driver knows (the colour receiver's given-up devices, radio channel and fonts, a USB
// receiver's device node), is done here, where the drivers are.

#include "session/Interactive.h"

#include "handsets/FirstGenHidReceiver.h"
#include "handsets/FirstGenSerialReceiver.h"
#include "handsets/KV2Receiver.h"
#include "handsets/TindrelReceiver.h"

void CInteractive::MakeReceivers() {
    m_colourReceiver = std::make_unique<CInterface_KV2_HID>();
    m_serialReceiver = std::make_unique<CInterface_KV1_VCOM>();
    m_firstGenHidReceiver = std::make_unique<CInterface_KV1_HID>();
    m_tindrelReceiver = std::make_unique<CInterface_TD>();
}

CInterface_KV2_HID& CInteractive::GetColourReceiver() {
    return static_cast<CInterface_KV2_HID&>(*m_colourReceiver);
}

CInterface_KV1_VCOM& CInteractive::GetFirstGenSerialReceiver() {
    return static_cast<CInterface_KV1_VCOM&>(*m_serialReceiver);
}

CInterface_KV1_HID& CInteractive::GetFirstGenHidReceiver() {
    return static_cast<CInterface_KV1_HID&>(*m_firstGenHidReceiver);
}

CInterface_TD& CInteractive::GetTindrelReceiver() {
    return static_cast<CInterface_TD&>(*m_tindrelReceiver);
}

void CInteractive::ForgetGivenUpReceivers() {
    GetColourReceiver().ForgetGivenUpDevices();
    GetFirstGenSerialReceiver().ForgetGivenUpPorts();
}

void CInteractive::ForgetGivenUpSerialPorts() {
    GetFirstGenSerialReceiver().ForgetGivenUpPorts();
}

bool CInteractive::HasGivenUpReceiver() const {
    return static_cast<const CInterface_KV2_HID&>(*m_colourReceiver).HasGivenUpDevice() ||
           static_cast<const CInterface_KV1_VCOM&>(*m_serialReceiver).HasGivenUpPort();
}

bool CInteractive::HasGivenUpColourReceiver() const {
    return static_cast<const CInterface_KV2_HID&>(*m_colourReceiver).HasGivenUpDevice();
}

void CInteractive::QueryRadioChannel() {
    if (m_currentReceiver == m_colourReceiver.get())
        GetColourReceiver().QueryRadioChannel();
}

QString CInteractive::GetReceiverDevicePath() const {
    const auto* usb = dynamic_cast<const CInterface_HID*>(m_currentReceiver);
    return usb ? usb->GetDevicePath() : QString();
}

void CInteractive::LoadHandsetFonts() {
    GetColourReceiver().LoadFonts();
}
