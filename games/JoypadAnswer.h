#pragma once
// The joypad answer game's rules that both receiver families share: what a tile's answer is, which
// item an answer counts for, when a tile is revealed and when the round is won. The receivers' key
// handlers (handsets/JoypadAnswerKeys.cpp) decide what a key means and call these.

#include <QString>

class CChip;
class CInteractive;
class CWall;
class tile;

namespace JoypadAnswer {

// Word-search tiles carry a role code of this and above, one code per hidden word.
constexpr int kFirstWordRole = 500;

// The text the tile's next reveal would show: the face text of a hidden unmarked tile, the marked
// text of a hidden marked one; for a shown tile the other way round.
QString HiddenText(const tile& t);
// Gives every tile its answer for the game: its own answer (the cover text) when it has one, else
// its hidden text; the keypad form of the answer is what digit handsets type (empty closes the tile).
void PrepareTiles(CWall* wall);
// The tile under the chip and its index on the wall; null (index -1) off the wall or on an empty
// cell.
tile* TileUnderChip(const CChip& chip, int* index);
bool IsWordSearch(const CWall* wall);
bool IsWordTile(const tile& t);
// The session's item lists for the game; on a word search the items are its words, the answer
// texts its word tiles carry, in wall order.
void BuildItems(CInteractive& session, CWall* wall);
// The index of the tile's word in the session's item list (by the tile's answer text), -1 when it
// is not among them.
int WordIndex(const CInteractive& session, const tile& t);
// The item an answer on the tile counts for (the tile index, or the word's index on word-search
// walls), and how many items there are; -1 when the tile's word is not in the item list.
int ItemOf(const CInteractive& session, const CWall& wall, const tile& t, int tileIndex);
int ItemCount(const CInteractive& session, const CWall& wall);
// Shows the tile's answer on the wall and closes it for answers: a word-search word marks every
// tile of its role; a hidden tile is shown, a shown tile has its mark toggled (or set, with
// setMark). Starts the celebration when no tile of the wall is left open.
void RevealTile(CInteractive& session, CWall& wall, tile& t, bool setMark);
// No tile of the wall still takes answers.
bool AllTilesClosed(const CWall& wall);
// No word tile of the wall is left unmarked.
bool AllWordsFound(const CWall& wall);
// Lifts every lock of the pupil left from a wrong answer (typed progress -1 back to 0).
void LiftLocks(CChip& chip);

} // namespace JoypadAnswer
