// The text games' keys and texts. Keypad handsets type key by key through the shared text entry;
// the pupil sends the message with X, and it goes onto the pupil's tile or into the text bank.
// Colour handsets edit the message themselves and send it whole; their keys only drive the
// symbol chart. In the joypad text game a colour handset steers its chip onto a tile and sends a
// text to it.

#include "handsets/TextGameSupport.h"

#include "games/Games.h"
#include "handsets/FirstGenReceiver.h"
#include "handsets/KV2Receiver.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"
#include "session/TextResource.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <algorithm>

namespace {

// Keypad handsets.
constexpr int kSendKey = 17;
constexpr int kModeShowKey = 145;

// Colour handsets: the symbol chart's keys and the joypad keys.
constexpr int kChartKey = 44;  // ","
constexpr int kPageUpKey = 40; // "("
constexpr int kPageDownKey = 41;
constexpr int kColumnBit = 0x40;
constexpr int kRowBit = 0x80;
constexpr int kCodeMask = 0x3F;
constexpr int kRightKey = 3;
constexpr int kDownKey = 11;
constexpr int kUpKey = 13;
constexpr int kLeftKey = 19;
constexpr int kTextKey = 32;
constexpr int kExitKey = 35;

// Objects of the colour text screens.
constexpr int kTextFieldObject = 6;
constexpr int kJoypadFieldObject = 8;
constexpr int kChartPageObject = 13;
constexpr int kChartFrameObject = 7;
constexpr int kSentCountObject = 15;

// The chip's counters in the text games: messages sent, then the symbol column, row and page; in
// the joypad text game messages sent, in the game on the wall, text field open.
int& SentCount(CChip& chip) {
    return chip.m_gameCounters[0];
}
int& ChartColumn(CChip& chip) {
    return chip.m_gameCounters[1];
}
int& ChartRow(CChip& chip) {
    return chip.m_gameCounters[2];
}
int& ChartPage(CChip& chip) {
    return chip.m_gameCounters[3];
}
int& InJoypadGame(CChip& chip) {
    return chip.m_gameCounters[1];
}
int& FieldOpen(CChip& chip) {
    return chip.m_gameCounters[2];
}
// The joypad text game's symbol chart: its page in the last counter (the first page until the
// pupil turns it), its column and row in the chip's values E and F.
CInterface_KV2_HID::SymbolChartPointer JoypadChart(CChip& chip) {
    return {chip.m_gameCounters[3], chip.m_valueE, chip.m_valueF};
}

CWall* WallOf(const CChip& chip, CWall* current) {
    return chip.m_wall ? chip.m_wall : current;
}

tile* TileUnder(const CChip& chip, CWall* wall) {
    if (!wall || !chip.IsOnWall() || chip.m_column < 0 || chip.m_row < 0)
        return nullptr;
    return wall->GetTileAt(chip.m_column, chip.m_row);
}

} // namespace

// ---- shared ----

namespace textgame {

const QString& SymbolChart() {
    static const QString chart =
        QStringLiteral("@_&#\\*~°±²³µ¼½¾$¡¿àáâãäåæçèéêëìíîïðñòóôõöøùúûüýÿ→∆∏∑∂∞←≠≈≤≥√αβγδεζηθλπρω");
    return chart;
}

QString ChartSymbol(int page, int column, int row) {
    if (page < 0 || column < 0 || row < 0)
        return {};
    const int index = row * kChartColumns + column + page * kChartPageSize;
    if (index >= SymbolChart().size())
        return {};
    return SymbolChart().mid(index, 1);
}

QString ConvertRecord(const QString& record, bool keepTilde, const GlyphLookup& lookup) {
    QString message;
    auto addGlyph = [&](int glyph) {
        const int character = lookup ? lookup(glyph) : -1;
        if (character > 0 && character <= 0xFFFF)
            message += QChar(char16_t(character));
    };
    const int n = int(record.size());
    for (int i = 0; i < n; ++i) {
        const int code = record[i].unicode();
        if (code == 10)
            continue;
        if (code == 126) {
            message += keepTilde ? QChar(u'~') : QChar(char16_t(163));
        } else if (code == 158) {
            if (i + 2 >= n)
                break;
            addGlyph((record[i + 1].unicode() & 0xFF) | ((record[i + 2].unicode() & 0xFF) << 8));
            i += 2;
        } else if (code == 159) {
            if (i + 1 >= n)
                break;
            addGlyph(record[i + 1].unicode() & 0xFF);
            i += 1;
        } else if (code == 13 || code == 9 || (code >= 32 && code <= 130)) {
            message += QChar(char16_t(code));
        } else if (code >= 160) {
            addGlyph(code - 160);
        }
    }
    return message;
}

void RecordMessage(CInteractive& session, CChip& chip) {
    if (chip.m_text.isEmpty())
        return;
    session.RecordTextAnswer(&chip);
    session.SetResultsChanged();
}

void AddBankEntry(CInteractive& session, CChip& chip, tile* boundTile) {
    session.GetHost().AddTextBankEntry(std::make_unique<CTextResource>(chip, boundTile));
}

} // namespace textgame

// ---- keypad handsets ----

void CInterface_KV1::OnTextKey(CChip* chip, const CKeyCom& key, TextEntryMode mode) {
    if (!chip || !m_session)
        return;
    CWall* wall = WallOf(*chip, m_currentWall);
    const bool onTiles = IsFirstTextEntryChoice(m_session);
    if (chip->m_column >= 0 && chip->IsInColumn())
        chip->ClearPlacement();

    if (onTiles && !chip->IsOnWall()) {
        if (m_session->GetPlayMode() != PlayMode::Everyone && !chip->m_teamActive)
            return;
        // A tile of one's own: the first one no chip stands on.
        for (int i = 0; wall && i < wall->GetTileCount(); ++i) {
            const tile* t = wall->GetTile(i);
            if (t && t->m_chips.isEmpty() && t->m_column >= 0 && t->m_row >= 0) {
                chip->MoveTo(*m_session, wall, t->m_column, t->m_row, false);
                break;
            }
        }
        TextScreenOne(chip);
        return;
    }

    tile* under = TileUnder(*chip, wall);
    if (under || !onTiles) {
        if (key.m_key == kModeShowKey)
            chip->m_modeShown = 1;
        if (key.m_key == kSendKey && chip->m_symbolTop < 0) {
            textgame::RecordMessage(*m_session, *chip);
            if (onTiles) {
                under->m_faceText = chip->m_text;
                if (chip->m_text.isEmpty())
                    under->ClearChipLayoutFlag();
                else
                    under->SetChipLayoutFlag();
                under->m_answerKeys.clear();
                under->m_answerText.clear();
                under->Invalidate();
                m_session->SetWallRedrawNeeded();
                chip->m_modeShown = 0;
                if (m_session->GetPlayMode() == PlayMode::TeamTurns) {
                    CChip* next = m_session->PassTurn(chip, m_session->GetWallArea(), wall);
                    ShowTextEntryScreen(chip, mode == TextEntryMode::Numeric);
                    if (next)
                        ShowTextEntryScreen(next, mode == TextEntryMode::Numeric);
                    return;
                }
            } else if (!chip->m_text.isEmpty()) {
                textgame::AddBankEntry(*m_session, *chip, nullptr);
                chip->m_text.clear();
                chip->m_cursor = chip->m_wordStart = 0;
                if (!chip->IsStacked())
                    chip->JumpToStack();
            }
        }
        HandleTextKey(key, chip->m_text, chip, mode);
    }
    ShowTextEntryScreen(chip, mode == TextEntryMode::Numeric);
}

// ---- colour handsets: the symbol chart and whole texts ----

int CInterface_KV2_HID::LookupGlyph(int glyph) const {
    const CKV2Font* font = m_fonts.GetGlyph(glyph);
    return font ? int(font->m_code) : -1;
}

bool CInterface_KV2_HID::DriveSymbolChart(CChip* chip, int code, SymbolChartPointer chart, int fieldObject) {
    int& page = chart.page;
    if (code == kChartKey) {
        if (page < 0)
            page = 0;
        BeginChipFrameDefault(chip);
        EmitSelectObject(kChartPageObject + page);
        EmitCommand61(chart.column, chart.row);
        EmitShowScreen();
        CommitCommand();
        return true;
    }
    if (code == kPageUpKey || code == kPageDownKey) {
        if ((code == kPageUpKey && page <= 0) || (code == kPageDownKey && page >= textgame::kChartPages - 1))
            return true; // no page further that way
        page += code == kPageUpKey ? -1 : 1;
        BeginChipFrameDefault(chip);
        EmitSelectObject(kChartPageObject + page);
        // Up a page the pointer stands on its last row, down a page on its first.
        EmitCommand61(255, code == kPageUpKey ? textgame::kChartRows - 1 : 0);
        EmitSelectObject(kChartFrameObject);
        CommitCommand();
        return true;
    }
    if (!(code & (kColumnBit | kRowBit)))
        return false;
    if (code & kColumnBit)
        chart.column = code & kCodeMask;
    if (code & kRowBit) {
        chart.row = code & kCodeMask;
        const QString symbol = textgame::ChartSymbol(page, chart.column, chart.row);
        if (!symbol.isEmpty()) {
            BeginChipFrameDefault(chip);
            EmitObjectText(fieldObject, symbol, true, kFont16);
            CommitCommand();
        }
    }
    return true;
}

void CInterface_KV2_HID::OnTextKey(CChip* chip, const CKeyCom& key, TextEntryMode) {
    if (!chip || !m_session)
        return;
    if (chip->GetGameScreen() == GameScreen::Waiting) {
        chip->SetGameScreen(GameScreen::TextEntry);
        SendTextEntryScreen(chip);
        return;
    }
    DriveSymbolChart(chip, key.m_key, {ChartPage(*chip), ChartColumn(*chip), ChartRow(*chip)},
                     kTextFieldObject);
}

void CInterface_KV2_HID::OnTextEntryText(CChip* chip, const QString& text) {
    if (!chip || !m_session || text.isEmpty())
        return;
    chip->m_text = textgame::ConvertRecord(text, false, [this](int glyph) { return LookupGlyph(glyph); });
    textgame::RecordMessage(*m_session, *chip);
    textgame::AddBankEntry(*m_session, *chip, nullptr);
    chip->m_text.clear();
    if (!chip->IsStacked()) {
        chip->JumpToStack();
        chip->StartHighlight();
    }
    const int sent = ++SentCount(*chip);
    BeginChipFrameDefault(chip);
    EmitFieldText(kSentCountObject, QString::number(sent) + ' ', kFont12);
    CommitCommand();
}

// ---- colour handsets: the joypad text game ----

void CInterface_KV2_HID::OnJoypadTextKey(CChip* chip, const CKeyCom& key) {
    if (!chip || !m_session || m_session->IsMode(SessionMode::Paused))
        return;
    CWall* wall = WallOf(*chip, m_currentWall);
    const int code = key.m_key;
    if (InJoypadGame(*chip) && chip->IsOnWall()) {
        if (FieldOpen(*chip)) {
            // The symbol chart over the open field keeps the screen: its keys only move within
            // the chart and insert into the field.
            if (code != kExitKey && DriveSymbolChart(chip, code, JoypadChart(*chip), kJoypadFieldObject))
                return;
            if (code == kExitKey)
                FieldOpen(*chip) = 0;
            JoypadTextScreenOne(chip);
            return;
        }
        const int column = chip->m_column;
        const int row = chip->m_row;
        switch (code) {
        case kRightKey:
            if (!chip->StepRight(*m_session, wall, false))
                return;
            break;
        case kDownKey:
            if (!chip->StepDown(*m_session, wall, false))
                return;
            break;
        case kUpKey:
            if (!chip->StepUp(*m_session, wall, false))
                return;
            break;
        case kLeftKey:
            if (!chip->StepLeft(*m_session, wall, false))
                return;
            break;
        case kTextKey:
            if (TileUnder(*chip, wall)) {
                FieldOpen(*chip) = 1;
                JoypadTextScreenOne(chip);
            }
            return;
        case kExitKey:
            chip->MoveOffWall(*m_session, wall, ChipPlace::Waiting);
            InJoypadGame(*chip) = 0;
            break;
        default:
            return;
        }
        if (chip->m_column == column && chip->m_row == row && chip->IsOnWall())
            return;
        JoypadTextScreenOne(chip);
        chip->RecordLastMove();
        return;
    }
    // In at the left edge, on the row level with the chip's place in the column, when there is
    // room and the pupil is not blocked.
    EnterWallAtHomeRow(chip, wall);
    if (chip->IsOnWall()) {
        InJoypadGame(*chip) = 1;
        JoypadTextScreenOne(chip);
    }
}

void CInterface_KV2_HID::OnJoypadTextText(CChip* chip, const QString& text) {
    if (!chip || !m_session)
        return;
    if (!FieldOpen(*chip)) {
        JoypadTextScreenOne(chip);
        return;
    }
    if (text.isEmpty()) {
        FieldOpen(*chip) = 0;
        JoypadTextScreenOne(chip);
        return;
    }
    ++SentCount(*chip);
    const QString message =
        textgame::ConvertRecord(text, true, [this](int glyph) { return LookupGlyph(glyph); });
    tile* under = TileUnder(*chip, WallOf(*chip, m_currentWall));
    chip->m_text = message;
    textgame::AddBankEntry(*m_session, *chip, under);
    if (under) {
        // The first text sent to a tile becomes its marked face, unless the teacher wrote one.
        if (!under->m_marked && under->m_markedText.isEmpty()) {
            under->m_markedText = message;
            under->m_answerKeys.clear();
            under->m_answerText.clear();
            under->Invalidate();
            m_session->SetWallRedrawNeeded();
        }
        chip->m_text = '[' + under->m_faceText + QStringLiteral("] ") + message;
    }
    textgame::RecordMessage(*m_session, *chip);
    chip->m_text.clear();
    FieldOpen(*chip) = 0;
    JoypadTextScreenOne(chip);
}
