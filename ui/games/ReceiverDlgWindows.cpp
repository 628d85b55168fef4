/*
 * Runs each receiver dialog modally as a local object, so a call returns after its window has
 * closed and any answer is read from the dialog's fields before it goes.
 */
#include "ui/games/ReceiverDlgWindows.h"

#include "handsets/KV2Receiver.h"
#include "ui/games/BuzzerDlg.h"
#include "ui/games/FirmwareDlg.h"
#include "ui/games/RadioDlg.h"

#include <QWidget>

bool CReceiverDlgWindows::RunFirmwareUpdate(CInteractive& session, CInterface& receiver,
                                            bool captionHidden) const {
    // Only the colour receiver updates firmware; the session asks with no other.
    auto* colourReceiver = dynamic_cast<CInterface_KV2_HID*>(&receiver);
    if (!colourReceiver)
        return captionHidden;
    CFirmwareDlg dialog(session, *colourReceiver);
    // The flag carries the caption state in and, as the dialog leaves it, back out to the session.
    dialog.m_flag = captionHidden ? 1 : 0;
    dialog.DoModal();
    return dialog.m_flag != 0;
}

void CReceiverDlgWindows::RunBuzzer(CChip& chip) const {
    CBuzzerDlg dialog(m_owner.data());
    dialog.m_pChip = &chip;
    dialog.DoModal();
}

bool CReceiverDlgWindows::RunRadioLevel(CInteractive& session, CInterface& receiver) const {
    CRadioDlg dialog(&session, &receiver, m_owner.data());
    dialog.DoModal();
    return dialog.m_dontShow != 0;
}
