// The first-generation handsets' game screens, composed in the message buffer and queued for one
// handset or as animation frames for all of them.

#include "handsets/FirstGenReceiver.h"

#include "handsets/FirstGenEncoding.h"
#include "handsets/FirstGenScreens.h"
#include "results/Student.h"
#include "services/TextHelpers.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/WizardSettings.h"

#include <QStringList>

#include <algorithm>

namespace {

CInterface_KV1::AnswerIndexReader& AnswerIndexSource() {
    // One reader serves all receivers. It is created on first use and stays empty until
    // SetAnswerIndexReader fills it, which is why ReadAnswerIndex tests it before calling.
    static CInterface_KV1::AnswerIndexReader reader;
    return reader;
}

// The pupil's answer index on the wall's question record, -1 when there is none.
int ReadAnswerIndex(const CWall* wall, const CChip& chip) {
    if (!wall || !wall->m_record || !AnswerIndexSource())
        return -1;
    const int index = AnswerIndexSource()(*wall, chip);
    // Negative results are folded into -1, so callers have a single value for no answer.
    return index < 0 ? -1 : index;
}

// The chip's answer values are kept per wall cell, laid out as the wall lays out its cells.
int CellIndex(int column, int row) {
    // Both coordinates are checked, not just the result: a row equal to the stride in column 0
    // would otherwise yield the index of column 1, row 0.
    if (column < 0 || column >= CWall::kCellStride || row < 0 || row >= CWall::kCellStride)
        return -1;
    return column * CWall::kCellStride + row;
}

// The tile under the chip's joypad cursor and its index.
tile* TileAtCursor(const CChip& chip, int& index) {
    // Set first, because without a wall FindTileAt is not called and the caller would read an
    // unset index.
    index = -1;
    return chip.m_wall ? chip.m_wall->FindTileAt(chip.m_cursorColumn, chip.m_cursorRow, index) : nullptr;
}

// The text-entry marks inserted into a copy of the typed text at its own positions plus offset.
// Positions beyond the text are not widened into it: a mark lands at the end at most.
void InsertCursorMarks(QString& text, int offset, int length, int wordStart, int cursor) {
    // Positions count in the typed text. The clamp keeps them within it, and offset then skips
    // whatever the caller put in front.
    auto insertAt = [&](int position, BYTE mark) {
        text.insert(std::clamp(position, 0, length) + offset, QChar(mark));
    };
    // Word start and cursor at the same place share one mark. Otherwise a word start at or past
    // the end yields no marks at all.
    if (wordStart == cursor) {
        insertAt(cursor, kv1::kCursorMark);
        return;
    }
    if (wordStart >= length)
        return;
    // The later mark first, so that both positions count in the text before insertion.
    if (cursor < length && cursor >= wordStart) {
        // For "= hello" with offset 2, word start 1 and cursor 3, the cursor mark goes in at 5 and
        // the word mark at 3. The other way round, the word mark would push the text along and the
        // cursor mark would land one character early.
        insertAt(cursor, kv1::kCursorAfterWordMark);
        insertAt(wordStart, kv1::kWordStartMark);
    } else {
        // Here the cursor is either before the word start, so the later mark again goes first, or
        // at the end of the text or beyond, where it gets no mark.
        insertAt(wordStart, kv1::kWordStartMark);
        if (cursor < length)
            insertAt(cursor, kv1::kCursorAfterWordMark);
    }
}

// A text in the large font that scrolls with the chip: the window of visibleWidth pixels follows
// the text's end, so the cursor stays in view. The chip keeps the text's whole width and the offset.
void AppendScrolledText(CKV1Message& m, CChip& chip, const QString& text, int x, int y, int visibleWidth,
                        int maxBytes) {
    const int start = m.Pos();
    // The width is known only after encoding, so the text is first written with the offset from
    // the last time. When the text has not outgrown or shrunk back from that offset, this one pass
    // is enough.
    const int width = AppendEncodedText(m, text, x, y, visibleWidth, maxBytes, false, chip.m_scrollOffset);
    chip.m_overflowWidth = width;
    // A text 90 pixels wide in a window of 64 gets the offset 26, and one of 50 pixels gets 0.
    const int offset = std::max(0, width - visibleWidth);
    if (offset != chip.m_scrollOffset) {
        chip.m_scrollOffset = offset;
        // Going back to start lets the second pass replace the first; without it the message would
        // hold the text twice.
        m.SetPos(start);
        AppendEncodedText(m, text, x, y, visibleWidth, maxBytes, false, offset);
    }
}

// The typing mode's mark on the text-entry screen: multi-tap or predictive, then the letter case
// or the digits.
QString TextEntryModeMark(TextEntryMode mode) {
    switch (mode) {
    case TextEntryMode::SentenceCase:
        return kv1::Mark({0x03, 0xBF, 0xC2});
    case TextEntryMode::LowerCase:
        return kv1::Mark({0x03, 0xBF, 0xC3});
    case TextEntryMode::UpperCase:
        return kv1::Mark({0x03, 0xBF, 0xC4});
    case TextEntryMode::Numeric:
        return kv1::Mark({0x03, 0xBF, 0xC9});
    case TextEntryMode::PredictiveSentence:
        return kv1::Mark({0x03, 0xC1, 0xC2});
    case TextEntryMode::PredictiveLower:
        return kv1::Mark({0x03, 0xC1, 0xC3});
    case TextEntryMode::PredictiveUpper:
        return kv1::Mark({0x03, 0xC1, 0xC4});
    // A mode without a case gives an empty string, so the screen goes out without a mode mark.
    default:
        return QString();
    }
}

} // namespace

namespace kv1 {

QString Mark(std::initializer_list<char16_t> units) {
    // Units are appended one by one, so a zero unit inside a mark is kept instead of ending the
    // text.
    QString text;
    for (char16_t u : units)
        text.append(QChar(u));
    return text;
}

// Handles the two cases in which there is no tile to draw. True means a screen has been sent and
// the caller must stop. False leaves the message cleared for the caller to compose in, and
// guarantees that under is not null.
bool SendJoypadScreenWithoutTile(CInterface_KV1& driver, const CChip& chip, const tile* under) {
    CKV1Message& m = driver.Message();
    m.Clear();
    // Off the wall the handset rests.
    if (chip.IsInColumn()) {
        driver.SendBlankScreen(chip.m_handset);
        return true;
    }
    if (!under) {
        AppendScreenHeader(m);
        driver.SendScreen(chip.m_handset);
        return true;
    }
    return false;
}

void SendJoypadTileScreen(CInterface_KV1& driver, const CChip& chip, tile* under) {
    if (SendJoypadScreenWithoutTile(driver, chip, under))
        return;
    CKV1Message& m = driver.Message();
    // The message was cleared by the call above, and under can be dereferenced because that call
    // returned false.
    AppendTileHandsetCode(m, *under, 0);
    m.Append(8);
    if (chip.m_grab != TileHold::None)
        m.Append({5, 21, 2, 93, 29});
    driver.SendScreen(chip.m_handset);
}

} // namespace kv1

using kv1::Mark;

void CInterface_KV1::SetAnswerIndexReader(AnswerIndexReader reader) {
    // Replaces the reader for all receivers. With an empty one, ReadAnswerIndex reports no answer
    // for every pupil.
    AnswerIndexSource() = std::move(reader);
}

// Shows one of three things: the digits entered so far, a prompt while nothing is chosen, or the
// chosen tile. Entered digits take precedence over an earlier choice.
void CInterface_KV1::ShowPollScreen(CChip* chip) {
    if (!chip)
        return;
    CKV1Message& m = m_message;
    m.Clear();
    m.Append(8);
    const int newest = chip->m_pollEntries[0];
    const int previous = chip->m_pollEntries[1];
    const int oldest = chip->m_pollEntries[2];
    CWall* wall = chip->m_wall;
    if (newest != 0 || previous != 0 || oldest != 0) {
        // Oldest first: the entries read in the order they were made.
        QString text = Mark({0x08});
        // Once the oldest digit is set, the previous one is written even if it is 0, and the
        // newest is always written. Oldest to newest, 1, 0, 5 reads "105", 0, 1, 0 reads "10" and
        // 0, 0, 5 reads "5".
        if (oldest != 0)
            text += QString::number(oldest) + QString::number(previous);
        else if (previous != 0)
            text += QString::number(previous);
        text += QString::number(newest);
        AppendText(m, text, 57, 0x43);
    } else if (!chip->HasChoice()) {
        const int tiles = wall ? wall->GetTileCount() : 0;
        // With one tile or none there is nothing to choose between, and no prompt is added.
        if (tiles > 1) {
            const QString a = GetText(1911).replace(u'%', QString::number(wall->CountNumberedTiles()));
            const QString b = GetText(1912).replace(u'%', Mark({0x09, 0x26}));
            // Ten tiles or more get a second prompt line, and the first line moves from 0x48 to
            // 0x43 to make room for it.
            if (tiles > 9) {
                AppendEncodedText(m, a, 57, 0x43, 80, 99, true, -1);
                AppendEncodedText(m, b, 57, 0x52, 90, 99, true, -1);
            } else {
                AppendEncodedText(m, a, 57, 0x48, 80, 99, true, -1);
            }
        }
    } else if (tile* chosen = wall ? wall->GetTile(chip->GetChoice()) : nullptr) {
        // A choice whose tile the wall does not have never gets here: the screen then goes out
        // with only the opening 8.
        AppendTileHandsetCode(m, *chosen, 0);
    }
    SendScreen(chip->m_handset);
}

void CInterface_KV1::ShowQuizScreen(CChip* chip) {
    if (!chip)
        return;
    CKV1Message& m = m_message;
    m.Clear();
    CWall* wall = chip->m_wall;
    // A missing wall counts as no options and ends in the blank screen below, so the rest of the
    // method can use wall unchecked.
    const int options = wall ? wall->GetOptionCount() : 0;
    if (options < 2) {
        SendBlankScreen(chip->m_handset);
        return;
    }
    tile* chosenTile = chip->HasChoice() ? wall->GetTile(chip->GetChoice()) : nullptr;
    // Taken from the tile and not from HasChoice, so a choice without a tile falls back to the
    // selection view instead of dereferencing null.
    const bool chosen = chosenTile != nullptr;
    if (const tile* number = wall->FindTileByCode(30))
        AppendEncodedText(m, number->m_faceText, 48, 0x41, 96, 99, chosen, -1);
    QString text;
    if (chosen) {
        // Option tiles have codes from 10 upwards: code 12 is shown as "3) ". The selection below
        // goes the other way, from 3 to code 12.
        text = QString::number(chosenTile->m_code - 9) + QStringLiteral(") ") + chosenTile->m_faceText;
    } else {
        AppendText(m, Mark({0x0A, 0x23}), 0, 21);
        AppendText(m, Mark({0x0A, 0x24}), 92, 21);
        const int selected = chip->m_selection;
        if (selected >= 1) {
            const tile* option = wall->FindTileByCode(selected + 9);
            // An option without a tile still shows its number and bracket, with no text after
            // them.
            text =
                QString::number(selected) + QStringLiteral(") ") + (option ? option->m_faceText : QString());
        } else {
            text = GetText(1913) + QStringLiteral(" 1-") + QString::number(options);
        }
    }
    // Kept so that a chosen text that turns out too wide can be written again in the same place in
    // the message.
    const int start = m.Pos();
    int width = AppendEncodedText(m, text, 48, chosen ? 0x50 : 0x52, 86, 25, chosen, -1);
    // The width comes back only from encoding. A chosen text over 85 pixels is rewritten at 0x52,
    // the position used for texts not yet chosen.
    if (chosen && width > 85) {
        m.SetPos(start);
        width = AppendEncodedText(m, text, 48, 0x52, 86, 25, true, -1);
    }
    if (chosen) {
        // The box lies evenly about column 48, two pixels wider than the text on each side. A
        // width of 60 gives half 30 and a box from 16 to 80; a width of 100 would start at -4 and
        // is held at 0.
        width /= 2;
        // A cut text can be wider than the box's room on the left: the box starts at the edge then.
        m.Append({5, std::max(0, 46 - width), 15, width + 50, 31});
    }
    SendScreen(chip->m_handset);
}

void CInterface_KV1::ShowSelfPacedScreen(CChip* chip) {
    if (!chip)
        return;
    CKV1Message& m = m_message;
    m.Clear();
    CWall* wall = chip->m_wall;
    const int answer = ReadAnswerIndex(wall, *chip);
    // The review needs the question tile, the tile of the pupil's answer and the session's walls.
    // If one of them is missing, for instance because he has not answered, the ordinary line view
    // below is shown.
    if (chip->m_review && wall) {
        const tile* question = wall->FindTileByCode(30);
        // The answer index counts from 0, so index 0 is code 10. The quiz screen's selection
        // counts from 1 and therefore adds 9.
        const tile* answerTile = answer >= 0 ? wall->FindTileByCode(answer + 10) : nullptr;
        const QList<CWall*>* walls = m_session ? m_session->GetWallList() : nullptr;
        if (question && answerTile && walls) {
            AppendText(m,
                       Mark({0x04}) + question->m_faceText + QStringLiteral(" / ") +
                           QString::number(walls->size()),
                       48, 0x42);
            AppendEncodedText(m, Mark({0x07, 0xB1, 0x04, 0x20}) + answerTile->m_faceText, 48, 0x52, 80, 20,
                              true, -1);
            const qsizetype at = walls->indexOf(wall);
            // The 26 is left out on the last wall of the list and the mark below on the first, so
            // a single wall gets neither.
            if (at != walls->size() - 1)
                m.Append(26);
            if (at != 0)
                AppendText(m, Mark({0x0A, 0x23}), 0, 13);
            SendScreen(chip->m_handset);
            return;
        }
    }
    const QStringList lines = wall ? wall->m_questionCodes : QStringList();
    // Despite its name, this holds for each option the index of the line it starts on, one byte
    // each.
    const QByteArray firstLines = wall ? wall->m_questionCodeLengths : QByteArray();
    const int options = wall ? wall->GetOptionCount() : 0;
    auto firstLineOf = [&](int option) {
        // The cast keeps line numbers above 127 from turning negative. An option without an entry
        // gives -1, which matches no line.
        return option >= 0 && option < firstLines.size() ? int(uint8_t(firstLines[option])) : -1;
    };
    const int first = chip->m_firstLine;
    const int selected = chip->m_selection;
    const int lastLine = int(lines.size()) - 1;
    // The handset has room for two lines, starting at the chip's first line. An index outside the
    // list leaves its row empty.
    for (int k = 0; k < 2; ++k) {
        const int index = first + k;
        if (index < 0 || index > lastLine)
            continue;
        // A copy, so the marks set below do not reach the wall's own lines, which other pupils'
        // screens are built from.
        QString line = lines[index];
        // Lines of fewer than two bytes have no box to mark.
        if (line.size() >= 2) {
            if (selected >= 1 && selected <= options && firstLineOf(selected - 1) == index)
                line[1] = QChar(0xB1);
            if (answer >= 0 && answer < options && firstLineOf(answer) == index)
                line[1] = QChar(0xB0);
        }
        AppendText(m, line, 0, k == 0 ? 1 : 17);
    }
    if (answer >= 0)
        m.Append(26);
    if (first > 0 && first + 1 < lastLine)
        m.Append(13);
    else if (first > 0)
        m.Append(11);
    else if (first + 1 < lastLine)
        m.Append(12);
    SendScreen(chip->m_handset);
}

void CInterface_KV1::ShowAnswerScreen(CChip* chip) {
    if (!chip)
        return;
    CKV1Message& m = m_message;
    m.Clear();
    m.Append(8);
    const QString prefix = QStringLiteral("= ");
    QString text = prefix;
    // -1 and positive states replace the typed text with a mark; at 0 the pupil is still typing.
    // Any other negative state leaves only the prefix.
    const int state = chip->m_answerState;
    if (state == -1) {
        text += Mark({0x03, 0xAD});
    } else if (state == 0) {
        text += chip->m_text;
        // A negative word start means no marks. The marks go into the local copy, with the prefix
        // length as offset, so m_text and its positions stay as typed.
        if (chip->m_wordStart >= 0)
            InsertCursorMarks(text, int(prefix.size()), int(chip->m_text.size()), chip->m_wordStart,
                              chip->m_cursor);
    } else if (state > 0) {
        // Positive states are also shown as a number after the mark, except on a word search,
        // where the mark stands alone.
        if (chip->m_wall && chip->m_wall->IsType(WizardKind::WordSearch))
            text += Mark({0x03, 0xAE});
        else
            text += Mark({0x03, 0xAE, 0x00}) + QChar(0xD7) + QString::number(state);
        AppendAltScreenHeader(m);
    }
    // The prefix and the cursor marks are part of the scrolled text, so they count towards the
    // width that decides the offset.
    AppendScrolledText(m, *chip, text, 22, 16, 64, 24);
    AppendEncodedText(m, GetText(1913), 22, 3, 74, 99, true, -1);
    AppendText(
        m, chip->m_textMode == TextEntryMode::Numeric ? Mark({0x07, 0xBF, 0xC9}) : Mark({0x07, 0xBF, 0xC3}),
        0, 16);
    SendScreen(chip->m_handset);
}

void CInterface_KV1::ShowOpinionScreen(CChip* chip) {
    if (!chip)
        return;
    CKV1Message& m = m_message;
    m.Clear();
    // This writes to the chip: drawing the screen for a pupil without a current item also moves
    // him to the first one.
    if (chip->m_currentItem == -1)
        chip->m_currentItem = 0;
    const int item = chip->m_currentItem;
    m.Append(8);
    const int items = m_session ? m_session->GetItemCount() : 0;
    const int options = m_session ? m_session->GetOptionCount() : 0;
    // Without a valid item or any options, the screen goes out with only the opening 8.
    if (item >= 0 && item < items && options > 0) {
        AppendEncodedText(m, m_session->GetItemText(item), 53, 0x40, 80, 19, true, -1);
        const int gaps = options - 1;
        // A single choice stands in the middle of the scale.
        const int step = gaps > 0 ? 72 / gaps : 0;
        // The scale is centred on 53 using the rounded step, so it stays in the middle when 72
        // does not divide evenly. Five options give step 18 and run from 17 to 89; six give step
        // 14 and run from 18 to 88.
        const int half = step * gaps / 2;
        const int x0 = 53 - half;
        const int choice = chip->GetItemChoice(item);
        // 255 tells the handset that nothing is chosen, since 0 is already the first option.
        m.Append({37, x0, 12, step, choice < 0 ? 255 : choice, options});
        if (choice >= 0 && choice < options)
            AppendEncodedText(m, m_session->GetOptionText(choice), x0 + step * choice, 0x55, 95, 27, true,
                              -1);
    }
    SendScreen(chip->m_handset);
}

void CInterface_KV1::ShowTextEntryScreen(CChip* chip, int alternative) {
    if (!chip)
        return;
    CKV1Message& m = m_message;
    m.Clear();
    // With the answers going onto the tiles only a pupil standing on the wall types.
    if (chip->IsInColumn() && m_session && m_session->GetTextEntryChoice() == 0) {
        SendBlankScreen(chip->m_handset);
        return;
    }
    // A top row of 0 or more means the symbol grid is open. ShowSymbolGrid clears the message
    // again and sends its own screen.
    if (chip->m_symbolTop >= 0) {
        ShowSymbolGrid(chip);
        return;
    }
    // Done before the split, which works from the word start and cursor and has to get positions
    // that fit the text.
    ClampTextCursor(chip, chip->m_text);
    QStringList lines;
    int markLine = 0;
    SplitDisplayLines(lines, chip->m_text, chip->m_wordStart, chip->m_cursor, markLine);
    const QString line = markLine >= 0 && markLine < lines.size() ? lines[markLine] : QString();
    if (markLine == 0 || chip->m_modeShown) {
        m.Append({7, 2, 0});
        // The numbers' glyphs also mark the alternative screen.
        const TextEntryMode mode = alternative ? TextEntryMode::Numeric : chip->m_textMode;
        AppendText(m, TextEntryModeMark(mode), 20, 0);
        AppendText(m, line, 0, 16);
    } else {
        // value() gives an empty string for an index outside the list, so a missing line leaves
        // the row blank.
        AppendText(m, lines.value(markLine - 1), 0, 2);
        AppendText(m, line, 0, 16);
    }
    SendScreen(chip->m_handset);
}

void CInterface_KV1::ShowSymbolGrid(CChip* chip) {
    if (!chip)
        return;
    CKV1Message& m = m_message;
    m.Clear();
    const QString& symbols = GetSymbolGrid();
    const int rows = int(symbols.size()) / kSymbolColumns;
    // std::clamp needs an upper bound not below the lower, so the grid must hold at least one full
    // row.
    const int top = std::clamp(chip->m_symbolTop, 0, rows - 1);
    const int index = std::clamp(chip->m_symbolIndex, 0, int(symbols.size()) - 1);
    const int x = (index % kSymbolColumns) * 10;
    // Cells are 10 wide and 16 high. Column 3 in the second visible row gives x 30 and y 16, and a
    // box from 32, 18 to 42, 29. The symbol has to be in row top or top + 1, or the box falls
    // outside the two rows drawn.
    const int y = (index / kSymbolColumns - top) * 16;
    m.Append({4, x + 2, y + 2, x + 12, y + 13});
    const QString head = Mark({0x17, 0x0A, 0x04});
    AppendText(m, head + symbols.mid(top * kSymbolColumns, kSymbolColumns), 4, 2);
    // With the last row on top, mid() starts at or near the end and returns what is left, possibly
    // nothing, so no bounds check is needed.
    AppendText(m, head + symbols.mid((top + 1) * kSymbolColumns, kSymbolColumns), 4, 17);
    // The 3 is fixed and does not follow rows, so a change in the grid's size does not move it.
    m.Append(top == 0 ? 24 : top <= 3 ? 25 : 23);
    SendScreen(chip->m_handset);
}

void CInterface_KV1::ShowJoypadTile(CChip* chip) {
    if (!chip)
        return;
    int index = -1;
    kv1::SendJoypadTileScreen(*this, *chip, TileAtCursor(*chip, index));
}

void CInterface_KV1::ShowJoypadWord(CChip* chip) {
    if (!chip)
        return;
    // With answers to choose from the pupil picks one instead of spelling the word.
    if (chip->IsOnWall() && m_session && m_session->GetAnswerTextCount() > 0) {
        ShowJoypadChoice(chip);
        return;
    }
    int index = -1;
    // A tile is found only through the chip's wall, so once the next check has passed, both t and
    // m_wall are known to be set.
    tile* t = TileAtCursor(*chip, index);
    if (kv1::SendJoypadScreenWithoutTile(*this, *chip, t))
        return;
    CKV1Message& m = m_message;
    m.Append(8);
    // The value counts the letters found. -1 gets a mark of its own, and a value equal to the
    // word's length means the word is complete.
    const int value = chip->GetAnswerValue(CellIndex(chip->m_cursorColumn, chip->m_cursorRow));
    const QString& word = t->m_answerText;
    const int length = int(word.size());
    const bool wordSearch = chip->m_wall->IsType(WizardKind::WordSearch);
    bool showTile = true;
    constexpr int kWindow = 7;
    if (wordSearch && value == 0) {
        AppendText(m, Mark({0x07, 0xC1, 0x00, 0x20, 0x3D, 0x20, 0x3F}), 0, 17);
    } else if (length > (wordSearch ? 1 : 0) && (!t->m_answerKeys.isEmpty() || value == length)) {
        QString text = Mark({0x07, 0xC1, 0x20, 0x20, 0x3D, 0x20});
        if (value == -1) {
            text += Mark({0x03, 0xAD});
            if (m_session && m_session->GetAnswerCheckOption())
                AppendText(m, Mark({0x07, 0xC7}), 82, 17);
        } else if (value == length) {
            text += Mark({0x03, 0xAE});
        } else {
            // Letters found so far; a value outside the word shows none or all of it.
            const int found = std::clamp(value, 0, length);
            // A word of up to seven letters fits whole: "planet" with 2 found reads "pl____".
            if (length <= kWindow) {
                text += word.left(found) + QString(length - found, u'_');
            } else {
                // Longer words are shown in blocks of seven. With 16 letters the last block starts
                // at 14. With 9 found, letters 0 to 6 move to the upper row, and the lower one
                // shows letters 7 and 8, five underscores and the mark for more to come. With 15
                // found it shows letter 14 and one underscore, without that mark.
                const int start = (found / kWindow) * kWindow;
                const int last = ((length - 1) / kWindow) * kWindow;
                if (start > 0) {
                    // The finished block takes the upper row, where the tile would otherwise be
                    // drawn.
                    showTile = false;
                    AppendText(m, word.mid(start - kWindow, kWindow), 25, 2);
                }
                if (start < last) {
                    text += word.mid(start, found - start) + QString(kWindow - (found - start), u'_');
                    AppendText(m, Mark({0x03, 0xA1}), 95, 0x91);
                } else {
                    text += word.mid(start, found - start) + QString(length - found, u'_');
                }
            }
        }
        // With this the text opens with the same units as the word search prompt above, 0x07,
        // 0xC1, 0x00.
        text[2] = QChar(0);
        AppendText(m, text, 0, 17);
    }
    if (showTile)
        AppendTileHandsetCode(m, *t, 2);
    SendScreen(chip->m_handset);
}

void CInterface_KV1::ShowJoypadChoice(CChip* chip) {
    if (!chip)
        return;
    CKV1Message& m = m_message;
    m.Clear();
    int index = -1;
    tile* t = TileAtCursor(*chip, index);
    if (t) {
        // The handset shows the tile's first text whatever the wall shows: the lists are built for
        // the copy and built again from the tile's own state when next used.
        const BYTE shown = t->m_shown;
        const BYTE marked = t->m_marked;
        t->m_shown = 1;
        t->m_marked = 0;
        BuildTileHandsetCode(*t);
        AppendTileHandsetCode(m, *t, 2);
        t->m_shown = shown;
        t->m_marked = marked;
        // The lists still hold the copy's text at this point. Without the 255 they would pass for
        // the tile's own, although m_shown and m_marked are back to their old values.
        t->m_handsetCodeLengths[0] = 255;
    }
    m.Append(8);
    if (t) {
        // -1 and positive values show a result mark; at 0 the pupil is still choosing. Other
        // negative values add nothing.
        const int value = chip->GetAnswerValue(CellIndex(chip->m_cursorColumn, chip->m_cursorRow));
        if (value == -1) {
            AppendText(m, Mark({0x04, 0x3D, 0x20, 0x03, 0xAD}), 20, 17);
        } else if (value > 0) {
            AppendText(m, Mark({0x04, 0x3D, 0x20, 0x03, 0xAE}), 20, 17);
        } else if (value == 0) {
            QString text = Mark({0x09, 0x25, 0x04, 0x20, 0x3D, 0x20});
            const int selected = chip->m_selectedAnswer;
            // The selection counts from 1 and the session's answers from 0: selection 2 shows
            // answer 1. Below 1 nothing is selected yet, and only the empty prompt appears.
            if (selected >= 1) {
                text += m_session ? m_session->GetAnswerText(selected - 1) : QString();
                AppendText(m, Mark({0x09, 0x26}), 80, 18);
            }
            AppendText(m, text, 5, 18);
        }
    }
    SendScreen(chip->m_handset);
}

void CInterface_KV1::ShowJoypadCross(CChip* chip) {
    if (!chip)
        return;
    CKV1Message& m = m_message;
    m.Clear();
    AppendScreenHeader(m);
    AppendText(m, Mark({0x03, 0xAD}), 65, 8);
    SendScreen(chip->m_handset);
}

void CInterface_KV1::ShowJoypadPrompt(int noCross) {
    CKV1Message& m = m_message;
    m.Clear();
    AppendScreenHeader(m);
    // Both frames share the header. Going back to this position drops the cross, if there was one,
    // before the second frame gets its own mark.
    const int header = m.Pos();
    if (!noCross)
        AppendText(m, Mark({0x03, 0xAD}), 65, 8);
    SendGroupScreen(0);
    m.SetPos(header);
    AppendText(m, Mark({0x03, 0xA1}), 65, 8);
    SendGroupScreen(1);
    // The first argument is the number of frames sent, here and in the other animations, and has
    // to change along with them.
    SendGroupCommand(2, 3, 1);
}

void CInterface_KV1::ShowSignal(CChip* chip) {
    CKV1Message& m = m_message;
    m.Clear();
    if (chip) {
        const QString name = chip->m_student ? chip->m_student->m_displayName : QString();
        // A chip without a pupil, or with a pupil who has no name, gets the large number box; a
        // name needs the small one to leave room below.
        if (name.isEmpty()) {
            AppendLargeNumberBox(m, chip->m_handset, 35, 2);
        } else {
            AppendSmallNumberBox(m, chip->m_handset, 40, 2);
            AppendText(m, name, 48, 0x51);
        }
        const int base = m.Pos();
        SendGroupScreen(0);
        for (int i = 1; i <= 4; ++i) {
            // Each frame starts again after the number and name, so bars from earlier frames do
            // not pile up.
            m.SetPos(base);
            // Two bars growing outwards on either side of the number.
            m.Append({3, 3 * i + 70, 13 - 2 * i, 4 * i + 3, 3, 26 - 3 * i, 13 - 2 * i, 4 * i + 3});
            SendGroupScreen(i);
        }
        SendGroupCommand(5, 2, 1);
    } else {
        m.Append({9, 35, 2});
        SendGroupScreen(0);
        // The second frame shares nothing with the first, so the message is cleared instead of set
        // back to a position.
        m.Clear();
        m.Append({5, 35, 2, 60, 27, 4, 37, 4, 58, 25});
        SendGroupScreen(1);
        SendGroupCommand(2, 5, 1);
    }
    SendBlankScreen(0);
}

void CInterface_KV1::PlaySignalPattern() {
    // A group of three lit bars rotating left through the eight frames.
    constexpr BYTE kPattern[8] = {0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1, 0x83};
    CKV1Message& m = m_message;
    for (int i = 0; i < 8; ++i) {
        m.Clear();
        m.Append({36, kPattern[i]});
        SendGroupScreen(i);
    }
    SendGroupCommand(8, 3, 1);
    SendBlankScreen(0);
}
