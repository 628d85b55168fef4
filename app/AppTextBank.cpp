// The text bank (pupils' texts from the text games, listed in the text-bank pane), the bank
// searches, and the application's maintenance commands: receiver upkeep and the spin choices.

#include "app/ZephkoraApp.h"

#include "document/ZephkoraDoc.h"
#include "handsets/Firmware.h"
#include "platform/framework/CommandUI.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "ui/BankPanes.h"
#include "ui/MainFrame.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

void CZephkoraApp::ClearTextBank() {
    m_textBank.Clear();
    CMainFrame* frame = GetMainFrame();
    if (!frame || !frame->GetBankPanes().HasTextBankPane())
        return;
    CBankPanes& panes = frame->GetBankPanes();
    panes.SetTextBankCaption(GetText(1202));
    panes.ClearTextBankList();
}

void CZephkoraApp::AddTextBankEntry(std::unique_ptr<CTextResource> owned) {
    // The bank owns its entries until it is cleared.
    CTextResource* entry = m_textBank.Add(std::move(owned));
    CMainFrame* frame = GetMainFrame();
    if (!frame || !frame->GetBankPanes().HasTextBankPane())
        return;
    CBankPanes& panes = frame->GetBankPanes();
    if (m_session.IsJoypadTextGameCurrent()) {
        auto* document = dynamic_cast<CZephkoraDoc*>(m_session.GetGameDocument());
        if (document && document->GetWall()) {
            const tile* selected = document->GetWall()->GetSingleSelectedTile();
            if (!selected || !entry->m_tile || selected == entry->m_tile)
                panes.AddTextBankItem(entry);
        }
    } else {
        panes.AddTextBankItem(entry);
    }
    panes.SetTextBankCaption(GetText(1202) + " (" + IntToString(int(m_textBank.size())) + ")");
}

int CZephkoraApp::CountTextBankEntries(const tile* t) const {
    int n = 0;
    for (const CTextResource* entry : m_textBank)
        n += entry->m_tile == t ? 1 : 0;
    return n;
}

void CZephkoraApp::RefillTextBankPane(const tile* t) {
    CMainFrame* frame = GetMainFrame();
    if (!frame)
        return;
    CBankPanes& panes = frame->GetBankPanes();
    panes.ClearTextBankList();
    for (CTextResource* entry : m_textBank)
        if (!t || !entry->m_tile || entry->m_tile == t)
            panes.AddTextBankItem(entry);
}

void CZephkoraApp::SearchBank(CBankPanes::Pane bank) {
    CMainFrame* frame = GetMainFrame();
    if (!frame || (bank != CBankPanes::ImageBank && bank != CBankPanes::TextBank))
        return;
    const QString query = frame->GetBankPanes().GetSearchText(bank).trimmed();
    if (query.isEmpty())
        return;
    if (bank == CBankPanes::ImageBank)
        frame->ShowImageBankSearch(query);
    else
        frame->ShowTextBankSearch(query);
}

// --- maintenance commands ---

void CZephkoraApp::RegisterMaintenanceCommands() {
    OnCommand(ID_SEARCH_TEXT_BANK, [this] { SearchBank(CBankPanes::TextBank); });
    OnCommand(ID_SEARCH_IMAGE_BANK, [this] { SearchBank(CBankPanes::ImageBank); });
    OnCommand(ID_BANK_SEARCH_BUTTON, [] {});

    OnCommand(ID_FIRMWARE_UPDATE, [this] { OnFirmwareUpdate(); });
    OnUpdate(ID_FIRMWARE_UPDATE, [this](CCmdUI* ui) {
        if (!m_session.IsReceiverConnected() || !m_session.IsColourReceiver()) {
            ui->Enable(false);
            ui->SetTip(QString());
            return;
        }
        // Refused images grey the button: its tip tells the teacher why and where they belong.
        const FirmwareCheck check = CheckFirmwareImagesLogged();
        ui->Enable(check == FirmwareCheck::Passed);
        ui->SetTip(FirmwareCheckMessage(check));
    });
    OnCommand(ID_HARDWARE_RESET, [this] { OnHardwareReset(); });
    OnUpdate(ID_HARDWARE_RESET, [this](CCmdUI* ui) {
        // A receiver given up (a colour receiver that never confirmed its mode, a serial port that
        // never answered) is tried again from here.
        ui->Enable((m_session.IsReceiverConnected() && m_session.IsFirstGenerationReceiver()) ||
                   m_session.HasGivenUpReceiver());
    });
    OnCommand(ID_MANUAL_CHANNEL, [this] { OnManualChannel(); });
    OnUpdate(ID_MANUAL_CHANNEL, [this](CCmdUI* ui) {
        ui->Enable(m_session.IsSerialReceiver() ||
                   (m_session.IsReceiverConnected() && m_session.IsColourReceiver()));
    });
    OnCommand(ID_SWITCH_OFF_RECEIVER, [this] { OnSwitchOffReceiver(); });
    OnUpdate(ID_SWITCH_OFF_RECEIVER, [this](CCmdUI* ui) {
        ui->Enable(m_session.IsReceiverConnected() && !m_session.IsColourReceiver());
    });

    // Speeds run from 5 down to 1 as the ids rise; durations from 0 up to 4.
    for (int i = 0; i < 5; ++i) {
        const UINT speedId = ID_SPIN_SPEED_FIRST + UINT(i);
        const int speed = 5 - i;
        OnCommand(speedId, [this, speed] { m_spinSpeed = speed; });
        OnUpdate(speedId, [this, speed](CCmdUI* ui) { ui->SetCheck(m_spinSpeed == speed ? 1 : 0); });
        const UINT durationId = ID_SPIN_DURATION_FIRST + UINT(i);
        const int duration = i;
        OnCommand(durationId, [this, duration] { m_spinDuration = duration; });
        OnUpdate(durationId,
                 [this, duration](CCmdUI* ui) { ui->SetCheck(m_spinDuration == duration ? 1 : 0); });
    }
}

FirmwareCheck CZephkoraApp::CheckFirmwareImagesLogged() {
    // The images come with the hardware; without them (or with damaged ones) there is nothing to
    // update with. The log keeps the file and line a refusal names.
    QString why;
    const FirmwareCheck check = CheckFirmwareImages(&why);
    if (check != FirmwareCheck::Passed)
        WriteLogOnce(QStringLiteral("firmware update not available: ") + why);
    return check;
}

void CZephkoraApp::OnFirmwareUpdate() {
    WriteLog(QStringLiteral("firmware update started"));
    m_session.StartFirmwareUpdate();
}

void CZephkoraApp::OnHardwareReset() {
    WriteLog(QStringLiteral("manual hardware reset"));
    m_session.ConnectReceiver();
}

void CZephkoraApp::OnManualChannel() {
    if (m_session.m_receiverKind == CInteractive::Receiver::SecondGeneration) {
        WriteLog(QStringLiteral("manual channel change"));
        m_session.QueryRadioChannel();
    } else if (m_session.m_receiverKind == CInteractive::Receiver::Serial) {
        const SessionMode mode = m_session.GetMode();
        m_session.SetMode(SessionMode::Busy); // the engine leaves the receiver alone meanwhile
        m_session.RunChannelDialog();
        SaveSettings();
        m_session.SetMode(mode);
        // The click that closed the dialog must not reach the wall.
        if (CMainFrame* frame = GetMainFrame())
            if (auto* document = dynamic_cast<CZephkoraDoc*>(frame->GetActiveChildDocument()))
                document->SuspendInput();
    }
}

void CZephkoraApp::OnSwitchOffReceiver() {
    CMainFrame* frame = GetMainFrame();
    if (!frame)
        return;
    if (auto* document = dynamic_cast<CZephkoraDoc*>(frame->GetActiveChildDocument()))
        if (!document->StopGame(0))
            return;
    m_session.ShutdownReceiver();
}
