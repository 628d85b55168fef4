// The session's games: the list of the twenty, the current one, starting a game on a wall, the
// game display modes and team play.

#include "document/GameType.h"
#include "platform/Clock.h"
#include "services/AppServices.h"
#include "services/Log.h"
#include "services/TextHelpers.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/WizardSettings.h"

#include <algorithm>

namespace {
void Play(int number, int volume) {
    CAppServices::Instance().PlaySound(number, volume, 0, 22050);
}

// The quiz's automatic advance is due this long after every pupil has finished.
constexpr uint32_t kAdvanceDelayMs = 4000;
// A game tick runs at most once in more than this.
constexpr uint32_t kGameTickMs = 250;
} // namespace

// --- the list and the current game ---

void CInteractive::BuildGameList() {
    SetCurrentGame(nullptr);
    if (m_games.empty())
        m_games = m_gameMaker.MakeGames();
    m_gameList.clear();
    for (const auto& game : m_games) {
        m_gameList.push_back(game.get());
        game->Attach(this);
    }
}

CGame* CInteractive::GetGameOfType(GameType type) const {
    for (CGame* game : m_gameList)
        if (game->GetType() == type)
            return game;
    return nullptr;
}

CGame* CInteractive::GetDefaultGame(WizardKind wallKind) const {
    GameType type = GameType::Joypad; // free walls and every kind not named
    switch (wallKind) {
    case WizardKind::BlankGrid:
    case WizardKind::Table:
        type = GameType::Text;
        break;
    case WizardKind::WordGrid:
    case WizardKind::Columns:
    case WizardKind::Track:
        type = GameType::PublicPoll;
        break;
    case WizardKind::RegionBoard:
    case WizardKind::Passage:
    case WizardKind::PictureGrid:
        type = GameType::JoypadGrab;
        break;
    case WizardKind::WordSearch:
    case WizardKind::GroupSort:
    case WizardKind::HiddenLetters:
    case WizardKind::Sums:
    case WizardKind::StyledGrid:
        type = GameType::JoypadAnswer;
        break;
    case WizardKind::MatchPairs:
        type = GameType::PrivateMatch;
        break;
    case WizardKind::Quiz:
        type = GameType::PrivateQuiz;
        break;
    case WizardKind::Crossword:
        type = GameType::Answer;
        break;
    case WizardKind::OpinionBoard:
        type = GameType::PublicOpinion;
        break;
    default:
        break;
    }
    return GetGameOfType(type);
}

void CInteractive::SetCurrentGame(CGame* game) {
    SetCurrentGame(game, game ? game->GetType() : GameType::None);
    m_chipDragAllowed = game && game->AllowsChipDragging();
    m_gameDisplayMode = game ? game->GetMode() : GameDisplay::Hidden;
}

GameDisplay CInteractive::GetGameMode() const {
    return m_currentGame ? m_currentGame->GetMode() : GameDisplay::Hidden;
}

QString CInteractive::GetGameTitle() const {
    if (!m_currentGame)
        return QString();
    return GetText(622) + QLatin1Char(' ') + m_currentGame->GetName();
}

// --- starting ---

void CInteractive::StartGame(CWall* wall) {
    CGame* game = m_currentGame;
    if (!game)
        return;
    SetChipsPage(wall);
    if (m_currentReceiver)
        m_currentReceiver->SetCurrentWall(wall);
    m_medalMaximum = 0;
    Play(12, 0);
    InitTeamTurns();
    SetMode(SessionMode::Running);
    ReturnAllChipsToColumn();
    game->Start(this, wall);
    ClearPinballStates();
    SortChipsById();
    StampGameStart();
    ReactivateReceivers();
    InitGrabAllowed();
    // The chip dragging and the display mode the engine reads follow the game as it started.
    m_chipDragAllowed = game->AllowsChipDragging();
    m_gameDisplayMode = game->GetMode();
    AppendToLog(QStringLiteral("Start Game %1 with Wizard %2")
                    .arg(StoredValue(game->GetType()))
                    .arg(StoredValue(wall ? wall->GetType() : WizardKind::None)));
    if (m_currentReceiver)
        m_currentReceiver->ApplyPendingChannelChange();
}

bool CInteractive::TakeGameTick(uint32_t now) {
    if (!m_gameTickRequest || int32_t(now - m_nextGameTick) <= 0)
        return false;
    m_gameTickRequest = false;
    m_nextGameTick = now + kGameTickMs;
    return true;
}

void CInteractive::SetChipsPage(CWall* wall) {
    for (auto& chip : m_chips)
        chip->m_wall = wall;
}

void CInteractive::ClearPinballStates() {
    for (auto& chip : m_chips)
        chip->m_pinballState = PinballState::None;
}

void CInteractive::StampGameStart() {
    m_gameStartTick = GetTickCount();
}

void CInteractive::SortChipsById() {
    for (size_t i = 1; i < m_chips.size(); ++i)
        if (m_chips[i]->m_handset < m_chips[i - 1]->m_handset)
            std::swap(m_chips[i], m_chips[i - 1]);
}

// --- display modes ---

namespace {
// Leaving the chip view: every chip with a choice goes to the side stack.
void StackChosenChips(CInteractive& session, CWall* wall) {
    for (int i = 0; i < session.GetChipCount(); ++i)
        if (CChip* chip = session.GetChip(i); chip->HasChoice())
            chip->MoveOffWall(session, wall, ChipPlace::Stacked);
}

// Entering the chip view: every chip with a choice stands on its chosen tile.
void PutChipsOnChoices(CInteractive& session, CWall* wall) {
    if (!wall)
        return;
    for (int i = 0; i < session.GetChipCount(); ++i) {
        CChip* chip = session.GetChip(i);
        if (!chip->HasChoice() || chip->GetChoice() >= wall->GetTileCount())
            continue;
        if (const tile* t = wall->GetTile(chip->GetChoice()))
            chip->MoveTo(session, wall, t->m_column, t->m_row, false);
    }
}
} // namespace

void CInteractive::SetGameMode(GameDisplay mode, CWall* wall) {
    if (!m_currentGame || GetGameMode() == mode)
        return;
    const GameDisplay before = GetGameMode();
    if (before == GameDisplay::Chips)
        StackChosenChips(*this, wall);
    ForceGameMode(mode);
    // A view the game does not have (the rank games' chips) changes nothing.
    if (GetGameMode() != before)
        ShowGameView(wall);
}

void CInteractive::ForceGameMode(GameDisplay mode) {
    if (!m_currentGame)
        return;
    m_currentGame->SetMode(mode);
    m_gameDisplayMode = m_currentGame->GetMode();
}

void CInteractive::CycleGameMode() {
    if (!m_currentGame)
        return;
    m_currentGame->CycleDisplayMode();
    m_gameDisplayMode = m_currentGame->GetMode();
}

void CInteractive::CycleGameDisplay(CWall* wall) {
    if (!m_currentGame)
        return;
    if (GetGameMode() == GameDisplay::Chips)
        StackChosenChips(*this, wall);
    CycleGameMode();
    ShowGameView(wall);
}

void CInteractive::ArrangeWall(CWall* wall) {
    if (m_currentGame)
        m_currentGame->ArrangeWall(*this, wall);
}

// Whichever command chose the view, the wall and the handsets show it the same way.
void CInteractive::ShowGameView(CWall* wall) {
    CGame* game = m_currentGame;
    if (!game)
        return;
    const GameDisplay mode = GetGameMode();
    if (mode == GameDisplay::Chips)
        PutChipsOnChoices(*this, wall);
    const GameType type = game->GetType();
    if (type == GameType::PrivateOpinion || type == GameType::PrivateMatch || type == GameType::PrivateRank) {
        // A rank chip stands on the side stack exactly while its pupil's ranking stands submitted,
        // and counts as answered there: the rankings stay as they are when answers open again, so
        // their chips stay too.
        if (mode == GameDisplay::Hidden && type != GameType::PrivateRank)
            ReturnAllChipsToColumn();
        game->ArrangeWall(*this, wall);
    }
    // The colour handsets of a game with a view choice learn whether answers are open again.
    if (m_currentReceiver && IsColourReceiver() && game->HasViewChoice() && mode != GameDisplay::Chips) {
        for (auto& chip : m_chips) {
            if (type == GameType::PrivatePoll)
                m_currentReceiver->PollScreenOne(chip.get(), game->IsPrivate());
            else
                m_currentReceiver->SendLockSignal(chip.get(), mode != GameDisplay::Hidden);
        }
    }
    if (wall)
        wall->InvalidateTiles();
}

// --- team play ---

namespace {
// The next chip of the chip's team after it in the list, wrapping; null when it is alone.
CChip* NextTeamMate(const CInteractive& session, const CChip* chip) {
    const int count = session.GetChipCount();
    int index = -1;
    for (int i = 0; i < count; ++i)
        if (session.GetChip(i) == chip)
            index = i;
    if (index < 0)
        return nullptr;
    for (int step = 1; step < count; ++step) {
        CChip* other = session.GetChip((index + step) % count);
        if (other->m_colour == chip->m_colour)
            return other;
    }
    return nullptr;
}

int RelayPeriod(PlayMode playMode) {
    switch (playMode) {
    case PlayMode::Relay10:
        return 10000;
    case PlayMode::Relay20:
        return 20000;
    case PlayMode::Relay30:
        return 30000;
    default:
        return 0;
    }
}
} // namespace

void CInteractive::InitTeamTurns() {
    if (!m_currentGame || !m_currentGame->UsesTeamTurns())
        return;
    bool seen[8] = {};
    for (auto& chip : m_chips) {
        const int team = chip->m_colour;
        const bool first = team >= 0 && team < 8 && !seen[team];
        if (first)
            seen[team] = true;
        chip->m_teamActive = first ? 1 : 0;
    }
    m_passTick = 0;
}

void CInteractive::StepTeamRelay(const CRect& area, CWall* wall) {
    const int period = RelayPeriod(m_playMode);
    if (!IsMode(SessionMode::Running) || period == 0 || !m_currentGame || !m_currentGame->UsesTeamTurns())
        return;
    const uint32_t now = GetTickCount();
    if (m_passTick == 0) {
        m_passTick = now;
        return;
    }
    const int elapsed = int(now - m_passTick);
    if (elapsed < period) {
        // A tick each second, louder towards the pass.
        if (now / 1000 != m_lastRelaySecond) {
            m_lastRelaySecond = now / 1000;
            Play(14, (elapsed - period) / 10);
        }
        return;
    }
    m_passTick = now;
    Play(6, 0);
    std::vector<CChip*> handled;
    auto done = [&handled](const CChip* chip) {
        return std::find(handled.begin(), handled.end(), chip) != handled.end();
    };
    for (int team = 0; team < 8; ++team) {
        for (size_t i = 0; i < m_chips.size(); ++i) {
            CChip* chip = m_chips[i].get();
            if (chip->m_colour != team || !chip->m_teamActive || done(chip))
                continue;
            CChip* next = NextTeamMate(*this, chip);
            if (!next || done(next))
                continue;
            HandOver(chip, next, area, wall);
            handled.push_back(chip);
            handled.push_back(next);
            chip->m_teamActive = 0;
            next->m_teamActive = 0;
            m_currentGame->UpdatePupilScreen(chip);
            m_currentGame->UpdatePupilScreen(next);
        }
    }
    for (auto& chip : m_chips)
        chip->m_teamActive = chip->IsOnWall() ? 1 : 0;
}

CChip* CInteractive::PassTurn(CChip* chip, const CRect& area, CWall* wall) {
    if (!chip || !chip->m_teamActive)
        return nullptr;
    CChip* next = NextTeamMate(*this, chip);
    if (!next)
        return nullptr;
    CChip* taken = HandOver(chip, next, area, wall);
    Play(6, -1000);
    return taken;
}

CChip* CInteractive::HandOver(CChip* from, CChip* to, const CRect&, CWall* wall) {
    if (!from)
        return nullptr;
    from->m_teamActive = 0;
    if (from->m_column < 0 || from->m_row < 0 || !to || to == from)
        return from;
    const bool grabbed = from->m_grab != TileHold::None;
    from->m_grab = TileHold::None;
    from->m_holdState = TileHold::None;
    const int column = from->m_column;
    const int row = from->m_row;
    from->MoveOffWall(*this, wall, ChipPlace::Waiting);
    if (tile* t = wall ? wall->GetTileAt(column, row) : nullptr) {
        // The next player goes on with the text the team has written on the tile so far.
        to->m_text = t->m_faceText;
        to->m_textPositions[0] = to->m_textPositions[1] = int(to->m_text.size());
        t->m_chips.removeOne(from);
    }
    to->m_teamActive = 1;
    to->m_grab = TileHold::None;
    to->MoveTo(*this, wall, column, row, false);
    to->m_grab = grabbed ? TileHold::Carrying : TileHold::None;
    to->m_holdState = to->m_grab;
    return to;
}

// --- the grab-allowed flag, the quiz's advance and helpers of the games ---

void CInteractive::InitGrabAllowed() {
    m_grabAllowed = m_currentGame && m_currentGame->GetGrabDefault();
}

void CInteractive::ToggleGrabAllowed() {
    m_grabAllowed = !m_grabAllowed;
}

bool CInteractive::IsGrabAllowed() const {
    return m_currentGame && m_grabAllowed;
}

bool CInteractive::IsAutoAdvanceDue() {
    // Without pupils nobody finished: the pages do not turn by themselves.
    if (!m_quizOption || m_chips.empty())
        return false;
    for (const auto& chip : m_chips)
        if (!chip->IsStacked())
            return false;
    const uint32_t now = GetTickCount();
    if (!m_advanceArmed) {
        m_advanceArmed = true;
        m_advanceDue = now + kAdvanceDelayMs;
        return false;
    }
    if (int32_t(now - m_advanceDue) < 0)
        return false;
    m_advanceArmed = false;
    return true;
}

bool CInteractive::HasRoomOnWall() const {
    return m_currentGame && CountChipsOnWall() < m_currentGame->GetPlayerLimit();
}

void CInteractive::MarkTileHolders(CWall* wall) {
    for (auto& chip : m_chips) {
        chip->m_grab = TileHold::None;
        chip->m_holdState = TileHold::None;
    }
    if (!wall)
        return;
    for (int i = 0; i < wall->GetTileCount(); ++i) {
        const tile* t = wall->GetTile(i);
        if (!t || t->m_chips.isEmpty())
            continue;
        CWallChip* holder = t->m_chips.first();
        holder->m_holdState = TileHold::Holding;
        static_cast<CChip*>(holder)->m_grab = TileHold::Holding;
    }
}

void CInteractive::AlignChipColumn() {
    m_chipColumnX = m_wallArea.right + 2;
    for (auto& chip : m_chips) {
        chip->m_stackX = m_chipColumnX;
        // A stacked chip stays where it is drawn: its way's end moves with it.
        if (chip->IsStacked())
            chip->m_x = chip->m_targetX = m_chipColumnX;
    }
}

bool CInteractive::CanPause() const {
    if (!m_currentReceiver)
        return false;
    // The colour handsets pause only in the games that show a paused screen.
    if (IsColourReceiver())
        return m_currentGame && m_currentGame->SupportsPause();
    return true;
}

bool CInteractive::CanChangePlayMode() {
    if (!IsReceiverConnected() || GetReceiverModel() != kModelFirstGeneration)
        return false;
    if (IsMode(SessionMode::Idle) || !m_currentGame)
        return true;
    if (m_currentGame->SupportsPlayModes())
        return true;
    m_playMode = PlayMode::Everyone;
    return false;
}

void CInteractive::SetGameDisplayMode(GameDisplay mode) {
    if (m_currentGame) {
        m_currentGame->SetMode(mode);
        mode = m_currentGame->GetMode();
    }
    m_gameDisplayMode = mode;
}
