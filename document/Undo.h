#pragma once
// Undo records of the activity document. Each record copies the few values an editing step will
// change on one wall, one tile or one drawing layer, and finds its target again by identity when
// applied. Records never own walls, tiles, layers or drawing objects: tiles that leave a wall
// stay on its spare list and objects that leave a layer stay owned by the layer, so a record can
// refer to them for as long as their wall is one of the activity's pages. A record whose wall is
// no longer a page restores nothing.

#include "platform/Types.h"
#include "wall/Scheme.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class CSketchArea;
class CSketchObject;
class CWall;
class tile;

using PageList = std::vector<std::unique_ptr<CWall>>;

class CUndo {
public:
    virtual ~CUndo() = default;
    // Restores the snapshot; false when its target is gone.
    virtual bool Apply(const PageList& pages) { return true; }
    // True only for the text record of that very tile.
    virtual bool IsTextOf(const tile* t) const { return false; }
    // A record of the same kind on the same target, holding the target's present state. Only
    // called while the target is alive.
    virtual std::unique_ptr<CUndo> MakeOpposite() const { return nullptr; }
    // True while the record's wall is one of the pages and the layers it names are still that
    // wall's; a record whose target is gone must not read it.
    virtual bool IsTargetAlive(const PageList& pages) const { return true; }

protected:
    // The wall when it is one of the pages, else null.
    static CWall* FindWall(const PageList& pages, CWall* wall);
    // The tile when it is in the wall's tile list, else null.
    static tile* FindTile(CWall* wall, tile* t);
};

// The face and marked-face texts of one tile.
class CTextUndo : public CUndo {
public:
    bool IsTargetAlive(const PageList& pages) const override { return FindWall(pages, m_wall) != nullptr; }
    CTextUndo(CWall* wall, tile* t);
    bool Apply(const PageList& pages) override;
    bool IsTextOf(const tile* t) const override { return t == m_tile; }
    std::unique_ptr<CUndo> MakeOpposite() const override;

    CWall* m_wall;
    tile* m_tile;
    QString m_faceText;
    QString m_markedText;
};

// One tile's marked and shown flags and its cell.
class CTileUndo : public CUndo {
public:
    bool IsTargetAlive(const PageList& pages) const override { return FindWall(pages, m_wall) != nullptr; }
    CTileUndo(CWall* wall, tile* t);
    bool Apply(const PageList& pages) override;
    std::unique_ptr<CUndo> MakeOpposite() const override;

    CWall* m_wall;
    tile* m_tile;
    int32_t m_marked;
    int32_t m_shown;
    int32_t m_column;
    int32_t m_row;
};

struct CWallUndoMem {
    int32_t marked = 0;
    int32_t shown = 0;
    int32_t column = 0;
    int32_t row = 0;
    tile* t = nullptr;
};

// The grid size and every tile's flags and cell.
class CWallUndo : public CUndo {
public:
    bool IsTargetAlive(const PageList& pages) const override { return FindWall(pages, m_wall) != nullptr; }
    explicit CWallUndo(CWall* wall);
    bool Apply(const PageList& pages) override;
    std::unique_ptr<CUndo> MakeOpposite() const override;

    CWall* m_wall;
    int32_t m_columns;
    int32_t m_rows;
    std::vector<CWallUndoMem> m_tiles;
};

struct CTilePropMem {
    BYTE faceAlign = 1;
    BYTE markedAlign = 1;
    int32_t style[6] = {}; // bold, italic and third style flag of face and marked face
    BYTE sounds[3] = {};   // mark, show/hide, select
    BYTE faceEdge = 0;
    BYTE markedEdge = 0;
    BYTE border = 0;
    BYTE shape = 0;
    COLORREF colours[6] = {}; // face fill, marked fill, face outline, marked outline, face text, marked text
    tile* t = nullptr;
    // The font too, so that undoing a font change or a scheme brings the font back.
    QString fontName;
    int32_t fontSize = 0;
};

// The wall's scheme, background colour and gradient, and every tile's formatting.
class CWallPropUndo : public CUndo {
public:
    bool IsTargetAlive(const PageList& pages) const override { return FindWall(pages, m_wall) != nullptr; }
    explicit CWallPropUndo(CWall* wall);
    bool Apply(const PageList& pages) override;
    std::unique_ptr<CUndo> MakeOpposite() const override;

    CWall* m_wall;
    CScheme m_scheme;
    COLORREF m_background;
    BYTE m_gradient;
    std::vector<CTilePropMem> m_tiles;
};

// The wall's tile and drawing-object selections.
class CSelectUndo : public CUndo {
public:
    bool IsTargetAlive(const PageList& pages) const override { return FindWall(pages, m_wall) != nullptr; }
    explicit CSelectUndo(CWall* wall);
    bool Apply(const PageList& pages) override;
    std::unique_ptr<CUndo> MakeOpposite() const override;

    CWall* m_wall;
    QList<tile*> m_selectedTiles;
    QList<CSketchObject*> m_selectedObjects;
};

// The wall's tile list.
class CTileListUndo : public CUndo {
public:
    bool IsTargetAlive(const PageList& pages) const override { return FindWall(pages, m_wall) != nullptr; }
    explicit CTileListUndo(CWall* wall);
    bool Apply(const PageList& pages) override;
    std::unique_ptr<CUndo> MakeOpposite() const override;

    CWall* m_wall;
    QList<tile*> m_tiles;
};

// The object and highlight lists of one drawing layer.
struct CSketchListMem {
    explicit CSketchListMem(CSketchArea* layer);
    void Restore() const;

    CSketchArea* layer;
    std::vector<CSketchObject*> objects;
    std::vector<CSketchObject*> highlights;
};

// True when the layer belongs to the wall: its own layer, or a layer of one of its tiles (tiles
// on the spare list included).
bool WallOwnsLayer(const CWall* wall, const CSketchArea* layer);
// True when one of the wall's layers owns the object (compared by address only).
bool WallOwnsObject(const CWall* wall, const CSketchObject* obj);

// The lists of one drawing layer. The wall that owns the layer is kept too, so that a record of
// a removed page never touches the freed layer.
class CSketchListUndo : public CUndo {
public:
    bool IsTargetAlive(const PageList& pages) const override;
    CSketchListUndo(CWall* wall, CSketchArea* layer);
    bool Apply(const PageList& pages) override;
    std::unique_ptr<CUndo> MakeOpposite() const override;

    CWall* m_wall;
    CSketchListMem m_lists;
};

// The lists of every drawing layer of a wall: its own, then each tile's face, marked-face and
// cover layers in tile-list order.
class CSketchListsUndo : public CUndo {
public:
    bool IsTargetAlive(const PageList& pages) const override { return FindWall(pages, m_wall) != nullptr; }
    explicit CSketchListsUndo(CWall* wall);
    bool Apply(const PageList& pages) override;
    std::unique_ptr<CUndo> MakeOpposite() const override;

    CWall* m_wall;
    std::vector<CSketchListMem> m_layers;
};

// A complete private copy of one drawing layer (the eraser may cut objects into pieces). Like
// the list record, it keeps the layer's wall.
class CSketchUndo : public CUndo {
public:
    bool IsTargetAlive(const PageList& pages) const override;
    CSketchUndo(CWall* wall, CSketchArea* layer);
    ~CSketchUndo() override;
    bool Apply(const PageList& pages) override;
    std::unique_ptr<CUndo> MakeOpposite() const override;

    CWall* m_wall;
    CSketchArea* m_layer;
    std::unique_ptr<CSketchArea> m_copy;
};

// The attributes of the selected drawing objects: each object (a group followed by its members,
// depth first) with a clone of it.
class CSketchObjectsUndo : public CUndo {
public:
    bool IsTargetAlive(const PageList& pages) const override;
    CSketchObjectsUndo(CWall* wall, const std::vector<CSketchObject*>& objects);
    ~CSketchObjectsUndo() override;
    bool Apply(const PageList& pages) override;
    std::unique_ptr<CUndo> MakeOpposite() const override;

    CWall* m_wall;
    // Every layer of the wall when the record was made: the objects live while these do.
    std::vector<const CSketchArea*> m_layers;
    std::vector<CSketchObject*> m_objects;
    std::vector<std::unique_ptr<CSketchObject>> m_clones;
};
