#include "session/Interactive.h"

#include "document/DocHost.h"
#include "document/GameType.h"
#include "document/VoteDoc.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/DataSet.h"
#include "results/RecordSet.h"
#include "results/Student.h"
#include "results/TextSet.h"
#include "services/AppServices.h"
#include "services/Log.h"
#include "services/TextHelpers.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interface.h"
#include "session/ReceiverWindows.h"
#include "session/SessionHost.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <algorithm>

namespace {
// The tick count wraps at 2^32: a deadline is reached when the signed distance to it is not
// negative.
bool Reached(uint32_t now, uint32_t deadline) {
    return int32_t(now - deadline) >= 0;
}

// The poll tick runs again only after the running one returned, even when a key handler opens a
// window whose event loop would deliver the next timer tick.
class PollGuard {
public:
    explicit PollGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~PollGuard() { m_flag = false; }
    PollGuard(const PollGuard&) = delete;
    PollGuard& operator=(const PollGuard&) = delete;

private:
    bool& m_flag;
};

constexpr uint32_t kSetupStepMs = 20;
constexpr uint32_t kRemovalBlockMs = 1000;
// The word before the channel's number on the status bar's receiver line.
constexpr int kTextStatusChannel = 1832;
} // namespace

namespace {
// The parts of a session of the session's own floor: none of them holds anything.
CSessionParts PlainParts() {
    static const CGameMaker noGames;
    static const CReceiverMaker plainReceivers;
    static const CReceiverWindows noWindows;
    return {noGames, plainReceivers, noWindows};
}
} // namespace

CInteractive::CInteractive() : CInteractive(PlainParts()) {}

CInteractive::CInteractive(CClass& classList)
    : CInteractive([&classList] {
          CSessionParts parts = PlainParts();
          parts.classList = &classList;
          return parts;
      }()) {}

CInteractive::CInteractive(const CSessionParts& parts)
    : m_gameMaker(parts.games), m_receiverMaker(parts.receivers), m_receiverWindows(parts.windows),
      m_classList(parts.classList) {
    if (m_classList)
        m_classList->SetSession(this);
    MakeReceivers();
    Initialise();
    BuildGameList();
}

void CInteractive::Initialise() {
    // A receiver still open is shut down rather than forgotten with its device open.
    if (m_currentReceiver)
        ShutdownReceiver();
    m_currentReceiver = nullptr;
    m_connectNow = true;
    m_deferCheck = false;
    // A new session looks for every kind of receiver once.
    m_lookForSerial = true;
    m_mode = SessionMode::Idle;
    m_previousMode = SessionMode::Idle;
    m_modeBeforeBusy = SessionMode::Idle;
    m_playMode = PlayMode::Everyone;
    m_teamCount = 8;
    m_revealThreshold = 1;
    m_answerLockOut = true;
    m_moveOption = true;
    m_quizOption = false;
    m_currentSet = nullptr;
    m_hasResultSet = false;
    m_gameDocument = nullptr;
    m_wallRedraw = false;
    m_secondRedraw = false;
    m_privateGame = true;
    // The teacher's saved choices win over the defaults.
    const CAppServices& app = CAppServices::Instance();
    if (const int lockOut = app.GetAnswerLockOutSetting(); lockOut >= 0)
        m_answerLockOut = lockOut != 0;
    if (const int threshold = app.GetAnswerFlipSetting(); threshold >= 0)
        m_revealThreshold = threshold;
    RemoveAllChips();
}

CInterface* CInteractive::GetSerialReceiver() {
    return m_serialReceiver.get();
}

void CInteractive::MakeReceivers() {
    if (m_currentReceiver)
        ShutdownReceiver();
    m_colourReceiver = m_receiverMaker.MakeReceiver(ReceiverFamily::Colour);
    m_serialReceiver = m_receiverMaker.MakeReceiver(ReceiverFamily::FirstGenSerial);
    m_firstGenHidReceiver = m_receiverMaker.MakeReceiver(ReceiverFamily::FirstGenHid);
    m_tindrelReceiver = m_receiverMaker.MakeReceiver(ReceiverFamily::Tindrel);
}

CInterface& CInteractive::GetReceiverDriver(ReceiverFamily family) const {
    switch (family) {
    case ReceiverFamily::Colour:
        return *m_colourReceiver;
    case ReceiverFamily::FirstGenSerial:
        return *m_serialReceiver;
    case ReceiverFamily::FirstGenHid:
        return *m_firstGenHidReceiver;
    case ReceiverFamily::Tindrel:
        break;
    }
    return *m_tindrelReceiver;
}

void CInteractive::ForgetGivenUpReceivers() {
    m_colourReceiver->ForgetGivenUpDevices();
    m_serialReceiver->ForgetGivenUpDevices();
}

void CInteractive::ForgetGivenUpSerialPorts() {
    m_serialReceiver->ForgetGivenUpDevices();
}

bool CInteractive::HasGivenUpReceiver() const {
    return m_colourReceiver->HasGivenUpDevice() || m_serialReceiver->HasGivenUpDevice();
}

bool CInteractive::HasGivenUpColourReceiver() const {
    return m_colourReceiver->HasGivenUpDevice();
}

void CInteractive::QueryRadioChannel() {
    if (m_currentReceiver == m_colourReceiver.get())
        m_colourReceiver->QueryRadioChannel();
}

QString CInteractive::GetReceiverDevicePath() const {
    return m_currentReceiver ? m_currentReceiver->GetDevicePath() : QString();
}

void CInteractive::LoadHandsetFonts() {
    m_colourReceiver->LoadFonts();
}

void CInteractive::StartFirmwareUpdate() {
    CInterface* receiver = m_colourReceiver.get();
    if (!receiver || m_currentReceiver != receiver || receiver->IsFirmwareUpdateRunning())
        return;
    receiver->SetFirmwareUpdateRunning(true);
    const bool captionHidden =
        m_receiverWindows.RunFirmwareUpdate(*this, *receiver, m_host && !m_host->IsSidePanelShown());
    CSessionHost& host = GetHost();
    // The receiver may have gone while the window was open.
    if (m_currentReceiver == receiver)
        receiver->RefreshAllHandsets(host.GetActiveDocument());
    receiver->SetFirmwareUpdateRunning(false);
    host.ShowCaptionBar(!captionHidden);
}

CInteractive::~CInteractive() {
    // The drivers close their devices themselves; the session forgets them first so that a
    // driver shutting down finds nothing current to clear.
    m_currentReceiver = nullptr;
    RemoveAllChips();
    m_tindrelReceiver.reset();
    m_firstGenHidReceiver.reset();
    m_colourReceiver.reset();
    m_serialReceiver.reset();
    // The sets go with the session, without telling documents that are gone by now.
    DropAllResultSets();
    // The class list outlives its session.
    if (m_classList && m_classList->GetSession() == this)
        m_classList->SetSession(nullptr);
}

void CInteractive::OnResultSetRemoving(CRecordSet* set) {
    GetHost().NotifyResultSetDeleted(set);
}

void CInteractive::SetCurrentGame(CGame* game, GameType type) {
    const bool started = game && !m_currentGame;
    m_currentGame = game;
    m_currentGameType = game ? type : kIdleGameType;
    // What the receivers and commands ask about the current game follows its type.
    joypadTextGame = game && type == GameType::JoypadText;
    textGame = game && (type == GameType::Text || type == GameType::Number);
    answerGame = game && type == GameType::Answer;
    jumpGame = game && type == GameType::Jump;
    if (m_currentReceiver)
        m_currentReceiver->SetListener(game);
    // A receiver resting between games is polled at every tick again from the game's start.
    if (started)
        PollPaceChanged();
}

bool CInteractive::IsReceiverConnected() const {
    if (m_currentReceiver)
        return m_currentReceiver->IsDeviceOpen() != 0 && !m_unplugged;
    return m_receiverConnected;
}

bool CInteractive::IsColourReceiver() const {
    if (m_currentReceiver)
        return m_currentReceiver == m_colourReceiver.get();
    return m_receiverKind == Receiver::SecondGeneration;
}

int CInteractive::GetReceiverModel() const {
    if (!m_currentReceiver)
        return kModelNone;
    return m_currentReceiver == m_colourReceiver.get() ? kModelColour : kModelFirstGeneration;
}

ReceiverState CInteractive::GetReceiverState() const {
    return m_currentReceiver ? m_currentReceiver->GetReceiverState() : ReceiverState::Starting;
}

bool CInteractive::IsReadyFor(CVoteDoc* document) {
    if (GetHost().IsClosing())
        return true;
    if (!document || !IsReceiverConnected())
        return false;
    document->UpdateReceiver();
    return true;
}

// --- chips ---

CChip* CInteractive::FindChip(int handset) const {
    const auto it =
        std::lower_bound(m_chips.begin(), m_chips.end(), handset,
                         [](const std::unique_ptr<CChip>& chip, int id) { return chip->m_handset < id; });
    if (it == m_chips.end() || (*it)->m_handset != handset)
        return nullptr;
    return it->get();
}

CChip* CInteractive::GetChip(int index) const {
    if (index < 0 || index >= int(m_chips.size()))
        return nullptr;
    return m_chips[size_t(index)].get();
}

CChip* CInteractive::ConnectHandset(int handset, int channel, bool connect, uint32_t address) {
    if (handset < 1 || handset > 250)
        return nullptr;
    // A handset joins through a receiver: none current, none joins.
    if (connect && !m_currentReceiver)
        return nullptr;
    int team = channel;
    if (team == -1)
        team = (handset - 1) % std::max(1, m_teamCount);
    else if (team < 0 || team > 7)
        return nullptr;
    // The receivers look a handset's chip up through here: a known handset keeps its one chip.
    if (CChip* existing = FindChip(handset))
        return existing;
    auto made = std::make_unique<CChip>(handset, team);
    made->m_session = this;
    const auto at =
        std::lower_bound(m_chips.begin(), m_chips.end(), handset,
                         [](const std::unique_ptr<CChip>& c, int id) { return c->m_handset < id; });
    CChip* chip = m_chips.insert(at, std::move(made))->get();
    if (connect) {
        CAppServices::Instance().PlaySound(19, -2000, 0, 22050);
        if (address != 0)
            chip->m_radioAddress = address;
        if (!BindPupil(chip)) {
            m_chips.erase(std::find_if(m_chips.begin(), m_chips.end(),
                                       [chip](const std::unique_ptr<CChip>& c) { return c.get() == chip; }));
            AppendToLog(QStringLiteral("Handset Connect Failed"));
            return nullptr;
        }
        if (CStudent* pupil = chip->m_student)
            pupil->SetModified();
        chip->ResetForGame(this);
        AppendToLog(QStringLiteral("Handset Connect ID %1, MAC %2.%3.%4.%5")
                        .arg(handset)
                        .arg((address >> 24) & 0xFF)
                        .arg((address >> 16) & 0xFF)
                        .arg((address >> 8) & 0xFF)
                        .arg(address & 0xFF));
        // The log goes out with error reports: the pupil's slot, never names or codes.
        if (const CStudent* pupil = chip->m_student; pupil && pupil->GetStatusFlag() == 0)
            AppendToLog(QStringLiteral("Student: %1").arg(pupil->GetNumber()));
        ShowConnectionStatus();
    }
    ReturnChipToColumn(chip);
    return chip;
}

void CInteractive::RemoveAllChips() {
    if (!m_chips.empty())
        StoreAnswersBeforeChipsLeave();
    for (auto& chip : m_chips)
        ForgetChip(chip.get());
    m_chips.clear();
    m_columnCount = 0;
    m_columnPitch = 0;
}

// --- result sets ---

bool CInteractive::IsActiveResultSet(int index) const {
    const CRecordSet* set = GetResultSetAt(index);
    return m_mode != SessionMode::Idle && set && set == m_currentSet;
}

void CInteractive::StoreWallAnswers(CWall* wall, int page) {
    if (!m_currentSet || !m_currentSet->IsChoiceSet())
        return;
    if (auto* choices = dynamic_cast<CChoiceSet*>(m_currentSet))
        choices->AddRecordFromWall(wall, page, *this);
}

void CInteractive::RestoreWallAnswers(CWall* wall, int page) {
    if (m_currentSet)
        m_currentSet->RestoreChoices(wall, page, *this);
}

void CInteractive::RecordTextAnswer(CChip* chip) {
    if (!chip || !m_currentSet || m_currentSet->GetSetType() != CRecordSet::TextType ||
        chip->m_text.isEmpty())
        return;
    CStudent* pupil = chip->GetStudent();
    if (!pupil)
        return;
    if (auto* texts = dynamic_cast<CTextSet*>(m_currentSet))
        texts->AddText(pupil->m_id, chip->m_text);
    m_currentSet->SetChanged(true);
    pupil->SetModified();
}

// --- what the handset screens read ---

void CInteractive::CollectDistinctTileTexts(CWall* wall) {
    m_answerTexts.clear();
    if (!wall)
        return;
    constexpr int kMaxAnswerTexts = 9;
    for (const tile* t : wall->Tiles()) {
        // A tile without text offers nothing to answer.
        if (!t || t->m_faceText.isEmpty() || m_answerTexts.contains(t->m_faceText))
            continue;
        m_answerTexts << t->m_faceText;
        if (m_answerTexts.size() > kMaxAnswerTexts) {
            m_answerTexts.clear();
            return;
        }
    }
    for (tile* t : wall->Tiles()) {
        const int position = t ? int(m_answerTexts.indexOf(t->m_faceText)) : -1;
        if (position < 0)
            continue;
        t->m_answerKeys = QString::number(position + 1);
        t->m_answerText = t->m_faceText;
    }
}

// --- the class register's sign-in modes ---

void CInteractive::ReactivateReceivers() {
    if (m_currentReceiver && IsReceiverConnected())
        m_currentReceiver->ActivateReceiversWithTimeout();
}

void CInteractive::SetReceiverSignInMode(CChip* chip, SignInMode mode) {
    if (m_currentReceiver)
        m_currentReceiver->ShowSignInScreen(chip, mode);
}

int CInteractive::ProcessReceiverSignInInput(SignInMode mode) {
    return m_currentReceiver ? m_currentReceiver->ProcessSignInInput(mode) : 0;
}

void CInteractive::UpdateHandsetScreen(CChip* chip) {
    if (m_currentGame && chip)
        m_currentGame->UpdatePupilScreen(chip);
}

// --- receivers ---

void CInteractive::SetCurrentReceiver(CInterface* receiver) {
    CInterface* previous = m_currentReceiver;
    m_currentReceiver = receiver;
    // The application's commands still read the kind of receiver from the plain state, which
    // follows the drivers (and is left alone while no driver was ever current).
    if (!receiver) {
        if (previous) {
            m_receiverKind = Receiver::None;
            m_receiverConnected = false;
        }
    } else if (receiver == m_colourReceiver.get()) {
        m_receiverKind = Receiver::SecondGeneration;
    } else {
        m_receiverKind = Receiver::FirstGenerationSerial;
    }
    if (receiver)
        receiver->SetListener(m_currentGame);
    if (receiver != previous)
        PollPaceChanged();
}

void CInteractive::ConnectReceiver() {
    // The teacher's reset tries every receiver again, one given up included, and says how it went.
    ForgetGivenUpReceivers();
    m_lookForSerial = true;
    m_retryLogged = false;
    Connect();
    PollPaceChanged();
}

void CInteractive::ShutdownReceiver() {
    if (CInterface* receiver = m_currentReceiver) {
        AppendToLog(QStringLiteral("shutting down receiver..."));
        receiver->ResetHandsetLink();
        AppendToLog(QStringLiteral("receiver shutdown"));
    }
    SetCurrentReceiver(nullptr);
}

void CInteractive::EndReceivers() {
    ShutdownReceiver();
    for (CInterface* driver : {m_colourReceiver.get(), m_serialReceiver.get(), m_firstGenHidReceiver.get(),
                               m_tindrelReceiver.get()})
        if (driver)
            driver->EndLink();
}

void CInteractive::Connect() {
    const int modelBefore = GetReceiverModel();
    CInterface* serial = GetSerialReceiver();
    // A serial receiver that was in use and is lost is looked for again once.
    if (serial && m_currentReceiver == serial)
        m_lookForSerial = true;
    if (CInterface* receiver = m_currentReceiver) {
        AppendToLog(QStringLiteral("shutting down receiver..."));
        receiver->ResetHandsetLink();
        AppendToLog(QStringLiteral("receiver shutdown"));
    }
    SetCurrentReceiver(nullptr);
    // The tick after a try only restarts the wait: the next check comes 3000 ms after it.
    m_deferCheck = true;
    m_connectNow = false;

    CInterface* started = nullptr;
    // A colour receiver given up is not opened again until it is plugged in again or the teacher
    // resets it: its arrival notice tells; where no notices come, the receiver's start looks in
    // the system's list of devices first, without opening any.
    const bool colourLeftAlone = m_deviceNotices && HasGivenUpColourReceiver();
    if (!colourLeftAlone && m_colourReceiver->Initialise(this)) {
        started = m_colourReceiver.get();
        IgnoreRemovalsFor(kRemovalBlockMs);
    } else if (serial && (!m_deviceNotices || m_lookForSerial)) {
        // Looking for serial ports costs a search of the system's devices: with device notices it
        // is done only when one may have come.
        m_lookForSerial = false;
        if (serial->Initialise(this))
            started = serial;
        m_serialOpenFailure = started ? DeviceOpenFailure{} : serial->GetOpenFailure();
    }
    if (started) {
        SetCurrentReceiver(started);
        m_textEntryChoice = 1;
        // A receiver that started is there, whatever an earlier removal notice said (a machine
        // without device notices never sends the arrival that would clear it).
        m_unplugged = false;
        m_retryLogged = false;
        m_serialOpenFailure = {};
        m_openFailureShown.clear();
    } else {
        if (!m_retryLogged)
            AppendToLog(QStringLiteral("failed to connect to any handset model"));
        m_retryLogged = true;
    }
    if (m_firstConnection || GetReceiverModel() != modelBefore) {
        m_firstConnection = false;
        GetHost().SetStatusMessage(QString(), 0);
    }
    if (!started) {
        const DeviceOpenFailure colour =
            colourLeftAlone ? DeviceOpenFailure{} : m_colourReceiver->GetOpenFailure();
        ShowOpenFailure(colour.IsEmpty() ? m_serialOpenFailure : colour);
    }
}

void CInteractive::ShowOpenFailure(const DeviceOpenFailure& failure) {
    QString text;
    if (!failure.IsEmpty()) {
        CAppServices::Instance().WriteLogOnce(
            QStringLiteral("receiver %1 found but not opened: %2").arg(failure.node, failure.reason));
        // The remedy is in the user's guide, named where this copy of the program finds it.
        const QString line = GetText(1989);
        QString guide = GetGuidePath();
        if (guide.isEmpty())
            guide = QStringLiteral("README.md");
        if (line.contains(QLatin1String("%3")))
            text = line.arg(failure.node, failure.reason, guide);
        else if (line.contains(QLatin1String("%2")))
            text = line.arg(failure.node, failure.reason);
        else
            text = failure.node + QStringLiteral(": ") + failure.reason;
    }
    if (text == m_openFailureShown)
        return;
    m_openFailureShown = text;
    GetHost().SetStatusMessage(text, 0);
}

void CInteractive::OnSerialPortArrived() {
    AppendToLog(QStringLiteral("serial receiver port inserted"));
    // A port plugged in gets a fresh start, even one given up before.
    ForgetGivenUpSerialPorts();
    m_lookForSerial = true;
    m_connectNow = true;
    m_deferCheck = false;
    PollPaceChanged();
}

void CInteractive::PollTick(CDocument* activeDocument) {
    if (m_polling)
        return;
    PollGuard guard(m_polling);
    // A blocking receiver operation or a reconnection is under way.
    if (IsMode(SessionMode::Busy))
        return;
    const uint32_t now = GetTickCount();
    if (m_currentReceiver && m_currentReceiver->IsDeviceOpen() && !m_unplugged) {
        if (!PollReceiver(activeDocument, now))
            return;
    }
    WatchConnection(now);
}

bool CInteractive::PollReceiver(CDocument* activeDocument, uint32_t now) {
    CInterface* receiver = m_currentReceiver;
    if (receiver->IsFirmwareUpdateRunning()) {
        receiver->ServiceFirmwareUpdate();
        return true;
    }
    if (receiver->IsSetupPending()) {
        if (Reached(now, m_nextSetupStep)) {
            m_nextSetupStep = now + kSetupStepMs;
            receiver->StepSetup();
        }
        return true;
    }
    if (!receiver->PollInput())
        return false;
    auto* document = dynamic_cast<CVoteDoc*>(activeDocument);
    if (CVoteDoc* game = m_gameDocument) {
        // While a game runs its document takes every tick, whichever view is active: its keys go
        // to the game, then what the game queued goes out.
        receiver->DispatchKeys();
        receiver->ServiceOutput();
        game->OnSessionTick();
    } else if (document && document->IsResultsDocument()) {
        // The class register and the analysis take the tick themselves.
        document->OnSessionTick();
    } else {
        receiver->AutoConnectFromKeys();
        receiver->ServiceOutput();
    }
    // Every key read in this tick was dispatched or joined its handset above.
    receiver->ClearKeyQueue();
    return true;
}

uint32_t CInteractive::GetPollDelay() const {
    if (m_connectNow || m_deferCheck)
        return 0;
    const uint32_t now = GetTickCount();
    const uint32_t untilCheck =
        Reached(now, m_nextCheck) ? 0 : std::min(m_nextCheck - now, kConnectionCheckMs);
    if (m_currentReceiver && m_currentReceiver->IsDeviceOpen() && !m_unplugged) {
        // A game's keys, screens and timings are due at every tick.
        if (m_currentGame || m_gameDocument)
            return kShortPollMs;
        return std::max(kShortPollMs, std::min(m_currentReceiver->GetRestingTime(now), untilCheck));
    }
    return untilCheck;
}

void CInteractive::PollPaceChanged() {
    GetHost().PollPaceChanged();
}

void CInteractive::WatchConnection(uint32_t now) {
    if (m_deferCheck) {
        m_deferCheck = false;
        m_nextCheck = now + kConnectionCheckMs;
        return;
    }
    if (!m_connectNow && !Reached(now, m_nextCheck))
        return;
    m_connectNow = false;
    m_nextCheck = now + kConnectionCheckMs;
    if (m_currentReceiver && m_currentReceiver->IsDeviceOpen() && !m_unplugged) {
        m_currentReceiver->CheckInterference();
        m_wasConnected = true;
        return;
    }
    // Retrying: the session is busy meanwhile, so no tick re-enters the receiver.
    const SessionMode mode = m_mode;
    const SessionMode previousMode = m_previousMode;
    ChangeMode(SessionMode::Busy);
    if (!m_retryLogged)
        AppendToLog(QStringLiteral("hardware disconnected"));
    Connect();
    ChangeMode(mode);
    m_previousMode = previousMode;
    if (!m_currentReceiver) {
        if (m_wasConnected && m_openFailureShown.isEmpty())
            GetHost().SetStatusMessage(QString(), 0);
        if (m_mode != SessionMode::Idle) {
            if (m_gameDocument)
                m_gameDocument->StopGame(0);
            else
                SetMode(SessionMode::Idle);
        }
    }
    m_wasConnected = false;
}

void CInteractive::OnReceiverArrived() {
    AppendToLog(QStringLiteral("KV2 device inserted"));
    // A device plugged in again gets a fresh start, even one given up before. A removal of the
    // receiver in use stays in force until the receiver has been started again: its driver may not
    // have seen a read fail yet, and its link (to the node removed) would otherwise stand as open
    // while the receiver, started afresh by the replug, waits for its set-up.
    ForgetGivenUpReceivers();
    m_connectNow = true;
    m_deferCheck = false;
    PollPaceChanged();
}

void CInteractive::OnReceiverRemoved() {
    if (m_removalBlocked && !Reached(GetTickCount(), m_removalBlockEnd)) {
        AppendToLog(QStringLiteral("KV2 device removed [BLOCK]"));
        return;
    }
    m_removalBlocked = false;
    AppendToLog(QStringLiteral("KV2 device removed"));
    m_unplugged = true;
    m_connectNow = true;
    PollPaceChanged();
}

void CInteractive::IgnoreRemovalsFor(uint32_t ms) {
    m_removalBlockEnd = GetTickCount() + ms;
    m_removalBlocked = true;
}

int CInteractive::SupportsHandsetOption() const {
    return m_currentReceiver ? m_currentReceiver->SupportsHandsetOption() : 0;
}

void CInteractive::ApplyHandsetOption() {
    if (m_currentReceiver)
        m_currentReceiver->SendAutoJoinOption();
}

void CInteractive::ShowConnectionStatus() {
    if (!IsReceiverConnected()) {
        // No receiver line without a receiver: the line says none is connected, unless it tells
        // why the one found could not be opened.
        if (m_openFailureShown.isEmpty())
            GetHost().SetStatusMessage(GetText(1011), 0);
        return;
    }
    const CAppServices& app = CAppServices::Instance();
    QString text = app.GetReceiverName() + QStringLiteral("  |  ") + QString::number(GetChipCount()) +
                   QChar(0x00D7) + GetText(1018);
    const int channel = m_currentReceiver ? m_currentReceiver->GetShownChannel() : app.GetHandsetChannel();
    if (channel >= 0)
        text += QStringLiteral("  |  ") + GetText(kTextStatusChannel) + QLatin1Char(' ') +
                QString::number(channel + 1);
    GetHost().SetStatusMessage(text, 1);
}
