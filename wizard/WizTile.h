#pragma once
// One entry of the activity creation wizard: the texts, pictures, drawings, sounds and place of a
// tile as the wizard keeps them. A plain value copied member by member: the pictures and drawings
// it points at belong to a tile or to whoever made them.

#include "platform/Types.h"

#include <QString>

class CSketchArea;
class CwImage;
class tile;

class wiztile {
public:
    enum Side { Face = 0, Marked = 1, Cover = 2 };

    wiztile() = default;

    // Takes a wall tile's entry: texts, the cover text only as a link ("http:"), the pictures and
    // drawings of the sides that have any, sounds, flags, place and role code.
    void FromTile(tile& t);
    // Puts the entry onto a wall tile: texts, group, sounds, pictures and drawings that have any
    // content, and the link as the cover text when there is one.
    void ApplyToTile(tile& t) const;
    // Empties texts, pointers, sounds, group, role and place; the marked and shown bytes stay.
    void Clear();
    bool HasNoText() const { return text.isEmpty() && text2.isEmpty(); }
    // The first text is not empty and holds only the marks . , : ; - ? ! " ~ and the apostrophe: a
    // passage's punctuation, which joins the word before it without a space.
    bool IsPunctuation() const;

    BYTE group = 0;
    QString text;
    QString text2;
    QString link;
    CwImage* pictures[3] = {nullptr, nullptr, nullptr}; // face, marked face, cover; not owned
    CSketchArea* drawings[3] = {nullptr, nullptr, nullptr};
    BYTE sounds[3] = {0, 0, 0}; // mark, show, click
    int32_t role = 0;
    int32_t column = 0;
    int32_t row = 0;
    BYTE marked = 0;
    BYTE shown = 0;
};
