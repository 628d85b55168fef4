#pragma once
// Text transforms of tiles: the puzzle transforms (mask, initials, shuffle, no vowels, reverse)
// keep the untransformed word as the marked-face text, so that marking the tile reveals the answer
// and Restore brings the word back; the plain transforms (case changes, clearing) just change the
// text. The wall's forms apply one transform to every selected tile.

class CWall;
class tile;

// The transforms of one tile. The puzzle ones always start from the untransformed text, so they
// never stack.
struct CTileText {
    static void RestoreText(tile& t);
    static void MaskText(tile& t);
    static void MakeInitials(tile& t);
    static void ShuffleLetters(tile& t);
    static void RemoveVowels(tile& t);
    static void ReverseText(tile& t);
    static void MakeUpper(tile& t);
    static void MakeLower(tile& t);
    static void MakeTitleCase(tile& t);
    static void ClearTexts(tile& t);
};

// Each applies one tile transform to every selected tile and returns the number of selected tiles.
class CWallTextOps {
public:
    explicit CWallTextOps(CWall& wall) : m_wall(wall) {}

    int RestoreSelectedTexts();
    int MaskSelectedTexts();
    int InitialsOfSelectedTexts();
    int ShuffleSelectedTexts();
    int RemoveSelectedVowels();
    int ReverseSelectedTexts();
    int UpperCaseSelectedTexts();
    int LowerCaseSelectedTexts();
    int TitleCaseSelectedTexts();
    int ClearSelectedTexts();

private:
    int ForEachSelected(void (*transform)(tile&));

    CWall& m_wall;
};
