#pragma once
// The drawing layer and drawing object records of the activity stream. A layer is its rectangle,
// its object list and its highlight list; each object is a one-byte type code and the body of its
// family (line, box, picture, stroke, group).

#include "document/Archive.h"

#include <QString>
#include <memory>

class CSketchArea;
class CSketchObject;

// Most objects in one list or group, most points of one object, deepest nesting of groups. Far
// above anything drawn by hand; they keep a damaged count from demanding memory or stack.
constexpr int32_t kMaxSketchObjects = 1 << 20;
constexpr int32_t kMaxSketchPoints = 1 << 22;
constexpr int kMaxSketchGroupDepth = 32;

// A new object of the kind a type code names, or null for a code without a kind.
std::unique_ptr<CSketchObject> CreateSketchObject(int typeCode);

void WriteSketchLayer(CArchive& ar, const CSketchArea& layer);
// Reads into a new, empty layer. Picture objects name their files in folder. A type code without
// a kind, or a count that does not fit, fails the archive (the rest of the stream cannot be
// found); the objects read before stay in the layer.
void ReadSketchLayer(CArchive& ar, CSketchArea& layer, const QString& folder);
// The same into a layer that may not be made yet: an empty record (no objects, no rectangle)
// leaves an unmade layer unmade, as a tile's layers are made only when drawn on.
void ReadSketchLayerIfAny(CArchive& ar, std::unique_ptr<CSketchArea>& layer, const QString& folder);

// One object's body, without its type code (the layer or the group writes that).
void WriteSketchObjectBody(CArchive& ar, const CSketchObject& obj);
// Reads the body of an object made by CreateSketchObject; false when the archive failed.
bool ReadSketchObjectBody(CArchive& ar, CSketchObject& obj, CSketchArea* owner, const QString& folder);
