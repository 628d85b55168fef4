#pragma once
// The built-in tile schemes: 24 presets in four groups, made from four start colours whose hues are
// turned in steps of 60 degrees, and the gallery strip that previews them for the ribbon. The
// application object owns one library for the whole run.

#include "platform/Geometry.h"
#include "wall/Scheme.h"

#include <QImage>
#include <QList>
#include <memory>
#include <vector>

// Paints the preview of one scheme into its cell: a one-tile wall with the scheme applied, the
// face into faceStrip and the marked face into markedStrip (both strips share the cell rectangle).
class CSchemePreviewPainter {
public:
    virtual ~CSchemePreviewPainter() = default;
    virtual void PaintPreview(const CScheme& scheme, const CRect& cell, QImage& faceStrip,
                              QImage& markedStrip) = 0;
};

class CSchemeLibrary {
public:
    static constexpr int kGroupCount = 4;
    static constexpr int kSchemesPerGroup = 6;
    static constexpr int kCellWidth = 64;
    static constexpr int kCellHeight = 48;

    CSchemeLibrary() = default;
    ~CSchemeLibrary() { Clear(); }
    CSchemeLibrary(const CSchemeLibrary&) = delete;
    CSchemeLibrary& operator=(const CSchemeLibrary&) = delete;

    // (Re)builds the table and, through painter (may be null: the strip stays black), the gallery
    // strip. Every list is emptied first, so building twice never leaves stale group entries.
    void BuildSchemes(CSchemePreviewPainter* painter);
    // Deletes the schemes, empties the groups and drops the strip.
    void Clear();

    int GetSchemeCount() const { return int(m_schemes.size()); }
    const CScheme* GetScheme(int index) const;
    // group 1..4
    const QList<CScheme*>& GetGroup(int group) const;
    // Random schemes of groups 1, 2 and 3 (RandomIndex of the group's size), null for an empty group.
    CScheme* GetRandomScheme() const { return RandomOf(m_groups[0]); }
    CScheme* GetRandomScheme2() const { return RandomOf(m_groups[1]); }
    CScheme* GetRandomScheme3() const { return RandomOf(m_groups[2]); }

    // 64 pixels per scheme by 48: the face in the upper half, the marked face in the lower.
    const QImage& GetGalleryStrip() const { return m_strip; }

private:
    void Add(int group, const CScheme& scheme);
    void RenderStrip(CSchemePreviewPainter* painter);
    static CScheme* RandomOf(const QList<CScheme*>& group);

    std::vector<std::unique_ptr<CScheme>> m_schemes;
    QList<CScheme*> m_groups[kGroupCount];
    QImage m_strip;
};
