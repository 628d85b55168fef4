#pragma once
// Pages of word tiles added to an activity, for the tests that need the overview's workers busy
// drawing many pages while something else happens.

#include "document/ZephkoraDoc.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QString>

#include <functional>

// How the tiles of each page lie: `count` tiles of `size` cells, `across` to a row.
struct WordTileLayout {
    int count = 12;
    int across = 4;
    int size = 3;
};

// Adds `pages` pages through `addPage` (the ribbon's command, as a teacher adds one), each filled
// with tiles that say "word <k> of page <n>" (n from firstNumber on) in the six shapes by turns.
inline void AddWordTilePages(CZephkoraDoc& doc, int pages, int firstNumber,
                             const std::function<void()>& addPage, WordTileLayout layout = {}) {
    for (int p = 0; p < pages; ++p) {
        addPage();
        CWall* page = doc.GetWall();
        for (int k = 0; k < layout.count; ++k) {
            tile* t = page->AddTile(1 + (k % layout.across) * layout.size,
                                    1 + (k / layout.across) * layout.size, layout.size, layout.size);
            t->m_faceText = QStringLiteral("word %1 of page %2").arg(k + 1).arg(p + firstNumber);
            t->m_shape = BYTE(1 + k % 6);
            t->UpdateShades();
        }
    }
}
