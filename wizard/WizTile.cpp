/*
 * Carries a wall tile's content into a wizard entry and back. FromTile copies texts, sounds, flags
 * and place but only points at the tile's own pictures and drawings, so the entry must not outlive
 * that tile while those pointers are used. ApplyToTile hands the content behind them to the
 * target's CopyFrom. The way back is narrower: role, place and the shown and marked bytes are not
 * written, so a caller that needs them sets them itself.
 */
#include "wizard/WizTile.h"

#include "wall/SketchArea.h"
#include "wall/Tile.h"

void wiztile::FromTile(tile& t) {
    group = t.m_group;
    text = t.m_faceText;
    text2 = t.m_markedText;
    link = t.m_coverText.startsWith(QStringLiteral("http:")) ? t.m_coverText : QString();
    CwImage* sidePictures[3] = {&t.m_facePicture, &t.m_markedPicture, &t.m_coverPicture};
    CSketchArea* sideLayers[3] = {t.GetFaceLayer(), t.GetMarkedLayer(), t.GetCoverLayer()};
    for (int side = 0; side < 3; ++side) {
        // A side without content gets null, which GetFirstPicture and GetFirstDrawing skip.
        pictures[side] = sidePictures[side]->HasImage() ? sidePictures[side] : nullptr;
        drawings[side] = (sideLayers[side] && sideLayers[side]->HasObjects()) ? sideLayers[side] : nullptr;
    }
    sounds[0] = t.m_markSound;
    sounds[1] = t.m_showSound;
    sounds[2] = t.m_clickSound;
    shown = t.m_shown;
    marked = t.m_marked;
    column = t.m_column;
    row = t.m_row;
    role = t.m_code;
}

void wiztile::ApplyToTile(tile& t) const {
    t.m_faceText = text;
    t.m_markedText = text2;
    t.m_group = group;
    t.m_markSound = sounds[0];
    t.m_showSound = sounds[1];
    t.m_clickSound = sounds[2];
    CwImage* sidePictures[3] = {&t.m_facePicture, &t.m_markedPicture, &t.m_coverPicture};
    CSketchArea* sideLayers[3] = {t.GetFaceLayer(), t.GetMarkedLayer(), t.GetCoverLayer()};
    for (int side = 0; side < 3; ++side) {
        // A picture copied onto its own tile would clear itself first: nothing to do then.
        if (pictures[side] && pictures[side] != sidePictures[side] && pictures[side]->HasImage())
            sidePictures[side]->CopyFrom(*pictures[side]);
        if (drawings[side] && drawings[side] != sideLayers[side] && sideLayers[side] &&
            drawings[side]->HasObjects())
            sideLayers[side]->CopyFrom(*drawings[side]);
    }
    // Without a link the tile keeps the cover text it had.
    if (!link.isEmpty())
        t.m_coverText = link;
}

void wiztile::Clear() {
    text.clear();
    text2.clear();
    link.clear();
    for (int side = 0; side < 3; ++side) {
        pictures[side] = nullptr;
        drawings[side] = nullptr;
        sounds[side] = 0;
    }
    group = 0;
    role = 0;
    column = 0;
    row = 0;
}

bool wiztile::IsPunctuation() const {
    // An empty text would pass the loop without a mismatch, so it is refused first.
    if (text.isEmpty())
        return false;
    static const QString marks = QStringLiteral(".,:;-?!\"~'");
    for (QChar c : text)
        if (!marks.contains(c))
            return false;
    return true;
}
