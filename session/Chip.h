#pragma once
// A pupil's chip: the marker of one handset on the wall during a game. The wall lays chips out on
// the tiles and free cells they stand on (what it needs of them is its own CWallChip: position,
// size, the cell it stands on and whether it holds its tile), and the class list binds them to
// pupils (what it needs is its own CPupilChip: the handset's number and address, the pupil, the
// pupil's changed mark and the typed search digits); the session engine owns the chips, places and
// moves them (session/ChipLayout.cpp) and draws them. Besides its picture a chip carries every
// per-pupil state the games keep while a game runs.

#include "results/PupilChip.h"
#include "session/TextEntryMode.h"
#include "wall/WallChip.h"

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QVector>

#include <algorithm>
#include <array>
#include <cstdint>

class CInteractive;
class CStudent;
class CWall;
class QPainter;

// What a colour handset's game screen shows in the joypad games, the joypad answer game and the
// text games: waiting off the wall (where every game's reset leaves it), the text game's entry
// screen, an empty cell, blocked, a tile, the answer's result, and in the joypad answer game a tile
// the pupil answered right or wrong or that the class solved.
enum class GameScreen : int32_t {
    Waiting = 0,
    TextEntry = 1,
    EmptyCell = 2,
    Blocked = 3,
    OnTile = 4,
    AnswerResult = 5,
    RightTile = 6,
    WrongTile = 7,
    SolvedTile = 8,
};

// Where a pupil stands with one tile in the answer games: not yet found (or, on the colour
// handsets, a wrong answer let go again), found or answered right, answered wrong while the
// answers are checked, solved by the class.
enum class TileAnswer : int32_t { Open = 0, Right = 1, Wrong = 2, Solved = 3 };

// Where a chip is: on the wall grid, waiting in the chip column left of the wall, or in the side
// stack right of it.
enum class ChipPlace : int32_t { OnWall = 0, Waiting = 1, Stacked = 2 };

// A pupil's screen in the rank games: the introduction, editing his list, submitted.
enum class RankScreen : int32_t { Introduction = 0, Editing = 1, Submitted = 2 };

// The pinball run: none, swinging above the wall before the drop, travelling right, travelling
// left.
enum class PinballState : int32_t { None = 0, Swinging = 1, Right = 2, Left = 3 };

// A handset in the firmware update: waiting for the update to start, waiting while the receiver
// is programmed, being programmed itself, up to date.
enum class HandsetFirmwareState : uint8_t {
    Waiting = 0,
    ProgrammingReceiver = 8,
    ProgrammingHandsets = 9,
    UpToDate = 16,
};
// The update window's row icon of the state: 0 waiting, 1 being programmed, 2 up to date.
constexpr int FirmwareIcon(HandsetFirmwareState state) {
    return int(state) / 8;
}

class CChip : public CWallChip, public CPupilChip {
public:
    // Tile indexes the per-tile arrays keep; indexes beyond them are ignored.
    static constexpr int kTileSlots = 1600;
    // Items of a question the choices keep.
    static constexpr int kChoiceSlots = 40;
    // Side length of a chip waiting in the column or standing in the side stack.
    static constexpr int kColumnSize = 16;

    CChip();
    // A chip of a handset in a team (its colour).
    CChip(int id, int team);
    ~CChip();
    CChip(const CChip&) = delete;
    CChip& operator=(const CChip&) = delete;

    // Every field back to its value of a new chip (the typed digits cleared, the picture redrawn).
    void Reset();

    // The session's chip behind a pupil's chip (every pupil's chip is one of the session's).
    static CChip* Of(CPupilChip* chip) { return static_cast<CChip*>(chip); }

    // --- identity and binding (the handset's number, its pupil and its address are CPupilChip's) ---
    CStudent* GetStudent() const { return m_student; }
    // The bound pupil's id, 0 when none.
    int GetStudentId() const;
    // "?" outside 1..250.
    QString GetNumberText() const;
    // Keeps the radio address a receiver reported, in the chip and as the bound pupil's handset
    // address: the pupil may have been bound before the address came (a key pressed before the
    // handset registered), and the class record remembers handsets by it.
    void SetRadioAddress(uint32_t address);
    // 0x00MMmmpp.
    uint32_t m_firmwareVersion = 0;
    HandsetFirmwareState m_firmwareState = HandsetFirmwareState::Waiting;
    int32_t m_battery = 0;
    int32_t m_confirmed = 0;
    int32_t m_sessionNumber = 0;
    // The number of the next message to a colour handset. The numbers run 1..15 and start again
    // at 1; a handset that joined a new session is set to 0, which its next message carries.
    int32_t m_sequence = 1;
    // The stored number (8 bits), and the one after it stored: above 15 it becomes 1, so a stored
    // 255 gives 255, then 0, then 1.
    int NextSequenceNumber();

    // --- key timing ---
    // Milliseconds since the previous key, and the tick of the last key (stamped by the receiver).
    uint32_t m_responseInterval = 0;
    uint32_t m_lastKeyTick = 0;
    BYTE m_keyRepeat = 0;
    BYTE m_lastKey = 0;

    // --- the game's view of the chip ---
    CWall* m_wall = nullptr;
    // The pupil's team colour 0..7 (red, yellow, green, light blue, blue, magenta, dark grey,
    // light grey).
    int32_t m_colour = 0;
    // The handset takes part in the running game.
    int32_t m_activeInGame = 0;
    // The game resets the pupil when the handset joins again.
    int32_t m_needsReset = 0;
    void SetPupilChanged() { m_changed = 1; }
    // Sets the team (its colour) and makes the colours and brushes the chip is drawn with.
    void SetColour(int team);

    // --- placement and the joypad cursor ---
    // Off the wall (IsInColumn) while waiting or stacked.
    ChipPlace m_place = ChipPlace::Waiting;
    bool IsInColumn() const { return m_place != ChipPlace::OnWall; }
    bool IsOnWall() const { return m_place == ChipPlace::OnWall; }
    bool IsWaiting() const { return m_place == ChipPlace::Waiting; }
    bool IsStacked() const { return m_place == ChipPlace::Stacked; }
    void ClearPlacement() { m_place = ChipPlace::OnWall; }
    int32_t m_cursorColumn = 0;
    int32_t m_cursorRow = 0;
    TileHold m_grab = TileHold::None;
    // Per wall cell: -1 wrong, 0 none, above 0 right or the letters found. 0 outside the cells.
    int GetAnswerValue(int cell) const {
        return cell >= 0 && cell < m_answerValues.size() ? m_answerValues[cell] : 0;
    }
    void SetAnswerValue(int cell, int value);
    void ClearAnswerValues() { m_answerValues.clear(); }
    QVector<int32_t> m_answerValues;

    // --- choices ---
    // The chosen option (tile index), -1 none. A new choice clears the two follow-up values and
    // stamps its tick.
    int32_t m_choice = -1;
    int GetChoice() const { return m_choice; }
    bool HasChoice() const { return m_choice != -1; }
    void SetChoice(int choice);
    uint32_t m_choiceTick = 0;
    int32_t m_followUp[2] = {-1, -1};
    // The option selected with the cursor keys, 1-based; 0 none.
    int32_t m_selection = 0;
    // The answer number selected in the joypad answer game (1-based; 0 none).
    int32_t m_selectedAnswer = 0;
    // The last three poll entries: newest, previous, oldest (0 none).
    int32_t m_pollEntries[3] = {0, 0, 0};
    void AddPollEntry(int entry) {
        m_pollEntries[2] = m_pollEntries[1];
        m_pollEntries[1] = m_pollEntries[0];
        m_pollEntries[0] = entry;
    }
    // The opinion games: the current item and the option chosen for each item of the current
    // question (-1 none; 40 items, read by the tally).
    int32_t m_currentItem = 0;
    QVector<int32_t> m_itemChoices = QVector<int32_t>(kChoiceSlots, -1);
    int GetItemChoice(int item) const {
        return item >= 0 && item < m_itemChoices.size() ? m_itemChoices[item] : -1;
    }
    void SetItemChoice(int item, int option);
    // The self-paced game: first visible question line and the review of an answer.
    int32_t m_firstLine = 0;
    int32_t m_review = 0;
    // The answer game: -1 wrong, 0 typing, above 0 right.
    int32_t m_answerState = 0;
    // Set by the game screens when they send a colour handset a screen of theirs; the name-entry
    // screen clears it.
    int32_t m_screenShown = 0;
    // ===== the rank games (games/RankGames.cpp, handsets/RankKeys.cpp, KV2RankScreens.cpp)
    // The ranking list is the item choices: entry p holds the item at rank p + 1. The pupil's
    // place in the list, his screen (the ranking counts while it is Submitted), whether up and
    // down move the selected item, the first row his handset lists and the screen state last
    // shown.
    int32_t m_rankPosition = 0;
    RankScreen m_rankState = RankScreen::Introduction;
    int32_t m_rankMoveMode = 0;
    int32_t m_rankFirstRow = 0;
    int32_t m_rankLastShown = 0;
    // ===== end of the rank games

    // --- sign-in ---
    // The name field being typed: 0 display name, 1 forename, 2 surname, 3 code.
    int32_t m_nameField = 1;
    // The pick list: the class index of the pupil shown (-1 the chip's own) and which match key R
    // reached (the digits typed to search are CPupilChip's).
    int32_t m_pickIndex = -1;
    int32_t m_matchCounter = 0;
    // The data question being answered; -1 once the last one was answered.
    int32_t m_dataQuestion = 0;

    // --- handset text entry ---
    QString m_text;
    int32_t m_wordStart = 0;
    int32_t m_cursor = 0;
    TextEntryMode m_textMode = TextEntryMode::SentenceCase;
    int32_t m_modeShown = 0;
    // Frames for which the chip shows the mode's name instead of the pupil's.
    int32_t m_modeLabelCountdown = 0;
    int32_t m_candidateIndex = 0;
    // Counted up to 25 by the chip's drawing while prediction's change blinks.
    int32_t m_changeBlink = 0;
    int32_t m_symbolIndex = 0;
    // -1 while the symbol grid is closed.
    int32_t m_symbolTop = -1;
    int32_t m_scrollOffset = 0;
    int32_t m_overflowWidth = 0;

    // --- the session the chip belongs to (not owned; null for a chip made on its own) ---
    CInteractive* m_session = nullptr;

    // --- per-game state: the games give these their meaning ---
    BYTE m_flagA = 0;
    // Drawn crossed: a chip dragged with the mouse was dropped outside the grid, or a game blocked
    // it.
    BYTE m_blocked = 0;
    BYTE m_flagB = 1;
    int32_t m_valueA = 0;
    // Two positions in the answer text.
    int32_t m_textPositions[2] = {0, 0};
    int32_t m_valueB = 0;
    // The chip is its team's active player in team play.
    BYTE m_teamActive = 0;
    // Set to 255 by the games' pupil reset.
    BYTE m_resetMarker = 0;
    uint16_t m_screenWord = 255;
    int32_t m_valueC = -1;
    QString m_textA;
    int32_t m_valueD = 0;
    int32_t m_valueE = 0;
    int32_t m_valueF = 0;
    QString m_textB;
    // The colour handset's screen, as the running game counts it: a GameScreen in the joypad, joypad
    // answer and text games, SelfPaced's screen in the self-paced quiz, the page (-1 before the
    // first) in the results review; 0 after the games' reset. The screen must be sent again while
    // the dirty flag is set.
    int32_t m_screenState = 0;
    GameScreen GetGameScreen() const { return GameScreen(m_screenState); }
    void SetGameScreen(GameScreen screen) { m_screenState = int32_t(screen); }
    int32_t m_screenDirty = 1;
    int32_t m_gameCounters[4] = {0, 0, 0, 0};
    // The pinball run: step counter and state.
    int32_t m_pinballCounter = 0;
    PinballState m_pinballState = PinballState::None;
    void StartPinballTravel() { m_pinballState = PinballState::Right; }
    // One frame of the pinball run, which the frame composition steps for every chip: the swing,
    // then the snaking run cell by cell, then the landing. Answers whether the pupil's handset
    // should be shown the run again.
    bool StepPinball(CInteractive& session, CWall* wall, const QRect& area);
    // The joypad games' last move: the cell the chip reached, when, and whether the cell changed
    // from the one recorded before; recording it clears the chosen tile.
    int32_t m_lastMoveColumn = -1;
    int32_t m_lastMoveRow = -1;
    uint32_t m_lastMoveTick = 0;
    int32_t m_lastMoveChanged = 0;
    void RecordLastMove();
    int32_t m_valueI = 0;
    int32_t m_valueJ = 0;
    int32_t m_quizValues[2] = {0, 0};
    // Tick at which the pupil's current item started.
    uint32_t m_startTick = 0;
    int32_t m_quizExtra[3] = {0, 0, 0};
    // Per-game index used with the item choices (0 after they are reset).
    int32_t m_choiceIndex = -1;
    // The chip counts in the tally.
    int32_t m_active = 1;
    // Set when a game starts; the receiver reads it.
    BYTE m_startFlag = 1;
    // A symbol the games show with the chip: 0 none, 1000 + n symbol n.
    int32_t m_statusSymbol = 0;
    void SetStatusSymbol(int symbol) { m_statusSymbol = symbol; }
    int32_t m_receiverValues[2] = {0, 0};
    // 0..3: the chip is drawn faded.
    BYTE m_fade = 0;

    // Per tile index: the answer state, whether it was answered, and the letters typed. Indexes
    // outside 0..1599 read Open, false and 0 and are not stored.
    TileAnswer GetTileAnswerState(int index) const;
    void SetTileAnswerState(int index, TileAnswer value);
    bool IsTileAnswered(int index) const;
    void SetTileAnswered(int index, bool answered);
    int GetLettersTyped(int index) const;
    void SetLettersTyped(int index, int count);
    // Clears the three per-tile arrays (the games' pupil reset).
    void ClearTileArrays();

    // --- motion ---
    int32_t m_targetX = 0;
    int32_t m_targetY = 0;
    // Index among the waiting chips and the place in the waiting column.
    int32_t m_columnSlot = 0;
    int32_t m_columnX = 0;
    int32_t m_columnY = 0;
    int32_t m_stackX = 0;
    int32_t m_stackY = 0;
    // Pixels by which the chip is drawn larger on each side, and their change per frame.
    double m_bounceOffset = 0;
    double m_bounceSpeed = 0;
    BYTE m_moving = 0;
    // Flies along an arc, growing and shrinking on the way.
    BYTE m_spinning = 0;
    int32_t m_targetSize = 0;
    int32_t m_columnSize = kColumnSize;
    // Frames of the highlight and of the number's glow after a bounce.
    int32_t m_highlight = 0;
    int32_t m_bounceCountdown = 0;
    void StartHighlight() { m_highlight = 200; }
    void EndHighlight() { m_highlight = 0; }
    // One animation frame: bounce, arc, the celebration's turn, size and the way to the target.
    void StepMotion();
    // A bounce (with the number's glow), only with at most 40 chips and while it is not bouncing.
    void Hop(bool withGlow);
    // Into the side stack with a sound; the arc and glow only with at most 40 chips.
    void JumpToStack();

    // --- a new game (session/Game.cpp) ---
    // The pupil's per-game state for a new game: start tick now, answers and counters cleared,
    // the way of typing the application's default, no symbol or block; the picture redrawn.
    void ResetForGame(CInteractive* session);
    // Every game counter back to 0, as a pupil who joins a running game starts.
    void ClearGameCounters() { std::fill(std::begin(m_gameCounters), std::end(m_gameCounters), 0); }
    // On a cell of the wall grid: lets go of a grabbed tile, else takes the tile it stands on
    // (holding it puts the chip first on the tile) unless there is none, it is locked or another
    // chip holds it.
    void ToggleGrab(CWall* wall, TileHold hold);

    // --- moves on the wall (session/ChipLayout.cpp) ---
    // Onto a cell of the wall grid. pushTiles lets a carried tile push a tile of the same spans out
    // of its way. False when the move was refused.
    bool MoveTo(CInteractive& session, CWall* wall, int column, int row, bool pushTiles);
    // Off the wall: into the waiting column or onto the side stack (the wall's place asks for its
    // first cell).
    bool MoveOffWall(CInteractive& session, CWall* wall, ChipPlace place);
    bool StepUp(CInteractive& session, CWall* wall, bool pushTiles);
    bool StepLeft(CInteractive& session, CWall* wall, bool pushTiles);
    bool StepDown(CInteractive& session, CWall* wall, bool pushTiles);
    bool StepRight(CInteractive& session, CWall* wall, bool pushTiles);
    // A sound panned by the column and one semitone lower per row of the wall.
    void PlayMoveSound(CWall* wall, int sound, int volume) const;

    // --- own pages of the self-paced games ---
    void SetPage(CWall* wall) {
        m_wall = wall;
        EndHighlight();
    }
    CWall* GetPage() const { return m_wall; }
    void GoToPreviousPage(CInteractive& session);
    void GoToNextPage(CInteractive& session);
    // The first page whose question the pupil has not answered, else the last page.
    void GoToFirstOpenPage(CInteractive& session);

    // --- typed numbers ---
    // Ones, tens and hundreds of the last digits typed, and the tick of the last one.
    int32_t m_digits[3] = {0, 0, 0};
    uint32_t m_digitTick = 0;
    // A digit more; more than 5000 ms after the last one a new number starts (never with handsets
    // that have cursor keys).
    void AddDigit(int digit);
    // The number typed within 5000 ms of its last digit, else 0; the digits are cleared.
    int TakeNumber();
    void SetTextEntryMode(TextEntryMode mode);
    // The mode a game starts every chip in: predictive when that option is on and the default,
    // else sentence case.
    static TextEntryMode GameStartTextMode();

    // --- drawing ---
    // Frames for which the name label is still shown (the handset text entry's mode label).
    int GetLabelCountdown() const { return m_modeLabelCountdown; }
    // The blink counter of a chip picked up with the mouse (1..24, 0 off): the text entry's change
    // blink.
    int GetDragMark() const { return m_changeBlink; }
    void SetDragMark(int mark) { m_changeBlink = mark; }
    // Draws the chip with its top-left corner at (x, y) in the painter's pixels; the picture is
    // made at the painter's device pixel ratio. inGame asks for the frames and marks of a game.
    void Draw(QPainter& g, int x, int y, int size, bool inGame);
    // The pupil's name beside the chip.
    void DrawLabel(QPainter& g, int x, int y, int size, int width, bool inGame);
    // A plain numbered square for lists.
    void DrawPlain(QPainter& g, int x, int y, int size) const;
    // Makes the picture be drawn anew.
    void Touch();
    QRect m_labelRect;
    // What the page's frame composition last drew of the chip, so that a tick repaints only the
    // chips that changed: the square (grown by the bounce), what the picture shows and the name
    // label. Not set until the chip was drawn.
    struct DrawnState {
        bool set = false;
        QRect square;
        std::array<int32_t, 10> look{};
        QRect label;
    };
    DrawnState m_drawn;
    int32_t m_changeCounters[4] = {0, 0, 0, 0};
    // The chip's colours and the brushes made from them.
    QColor m_lightColour;
    QColor m_bodyColour;
    QBrush m_shadowBrush;
    QBrush m_bodyBrush;
    QBrush m_lightBrush;
    // The cached picture and what it was made for: team, grab state, bounce countdown, drag mark,
    // side length and device pixel ratio.
    QImage m_picture;
    int32_t m_pictureKeys[6] = {-1, 0, 0, 0, 0, 0};
    qreal m_pictureRatio = 0;

private:
    void DrawPicture(int side, int pen, bool inGame, qreal ratio);
    void DrawLabelText(QPainter& g, int x, int y, int size, int width, bool inGame, const QString& text);
    std::array<TileAnswer, kTileSlots> m_tileAnswerStates{};
    std::array<BYTE, kTileSlots> m_tileAnswered{};
    std::array<int32_t, kTileSlots> m_lettersTyped{};
};
