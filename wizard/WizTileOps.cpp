/*
 * Makes wizard entries from texts and answers small questions about them. HasPicture and
 * HasDrawing rest on GetFirstPicture and GetFirstDrawing, which test the pointers in side order
 * and do not look at the content behind them.
 */
#include "wizard/WizTileOps.h"

#include "wall/Image.h"

#include <utility>

wiztile MakeWizTile(const QString& text) {
    wiztile e;
    e.text = text;
    return e;
}

wiztile MakeWizTile(const QString& text, int group) {
    wiztile e;
    e.text = text;
    // The group must lie in 0 to 255 to survive the cast: 256 would become 0.
    e.group = BYTE(group);
    return e;
}

wiztile MakeWizTile(const QString& text, const QString& text2) {
    wiztile e;
    e.text = text;
    e.text2 = text2;
    return e;
}

bool HasNoTexts(const wiztile& entry) {
    return entry.text.isEmpty() && entry.text2.isEmpty();
}

void SwapTexts(wiztile& entry) {
    std::swap(entry.text, entry.text2);
}

bool HasPicture(const wiztile& entry) {
    return GetFirstPicture(entry) != nullptr;
}

CwImage* GetFirstPicture(const wiztile& entry) {
    for (CwImage* picture : entry.pictures)
        if (picture)
            return picture;
    return nullptr;
}

bool HasDrawing(const wiztile& entry) {
    return GetFirstDrawing(entry) != nullptr;
}

CSketchArea* GetFirstDrawing(const wiztile& entry) {
    for (CSketchArea* drawing : entry.drawings)
        if (drawing)
            return drawing;
    return nullptr;
}

void ClearSounds(wiztile& entry) {
    entry.sounds[0] = entry.sounds[1] = entry.sounds[2] = 0;
}

void ClearPosition(wiztile& entry) {
    // 0 would not do here, as it is a real column and row.
    entry.column = -1;
    entry.row = -1;
}
