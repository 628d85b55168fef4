#include "platform/drawing/CoverageMask.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Asks the store for the mask of a size x size square, counting the times it is drawn.
const CoverageMask& SquareMask(CoverageMaskStore& store, int size, int& drawn) {
    const CoverageMaskStore::Using in(store);
    return CoverageMaskStore::Find(CoverageKey{1, QRect(0, 0, size, size), 0, 0, QPainter::Antialiasing},
                                   QRect(0, 0, size, size), QPainter::Antialiasing, [&](QPainter& p) {
                                       ++drawn;
                                       p.fillRect(QRect(0, 0, size, size), Qt::white);
                                   });
}

} // namespace

// Masks are kept from one drawing to the next. Once they take more than the bound they are let go,
// but only as a drawing begins while no other drawing uses them; a thread that found them before
// draws them again rather than using what was let go.
TEST(DrawingMasks, KeptMasksAreLetGoPastTheirBoundOnlyBetweenDrawings) {
    CoverageMaskStore store;
    int drawn = 0;
    {
        const CoverageMaskStore::Drawing first(store, 1000);
        SquareMask(store, 40, drawn);
        SquareMask(store, 40, drawn);
        EXPECT_EQ(drawn, 1);
    }
    EXPECT_GT(store.Bytes(), 1000u);
    {
        const CoverageMaskStore::Drawing withinBound(store, size_t(1) << 20);
        SquareMask(store, 40, drawn);
        const CoverageMaskStore::Drawing whileAnotherDraws(store, 1000);
        SquareMask(store, 40, drawn);
        EXPECT_EQ(drawn, 1);
    }
    {
        const CoverageMaskStore::Drawing next(store, 1000);
        EXPECT_EQ(store.Bytes(), 0u);
        const CoverageMask& mask = SquareMask(store, 40, drawn);
        EXPECT_EQ(drawn, 2);
        ASSERT_EQ(mask.coverage.size(), 40u * 40u);
        EXPECT_EQ(mask.coverage[20 * 40 + 20], 255);
    }
}

// One drawing that asks for more masks than the bound keeps them at the bound (and the one mask
// that reached it); the masks it asks for past that are made for their caller and are as right.
TEST(DrawingMasks, OneDrawingKeepsNoMoreThanItsBound) {
    CoverageMaskStore store;
    int drawn = 0;
    constexpr size_t kBound = 20000;
    const CoverageMaskStore::Drawing drawing(store, kBound);
    for (int size = 10; size < 80; ++size) {
        const CoverageMask& mask = SquareMask(store, size, drawn);
        ASSERT_EQ(mask.coverage.size(), size_t(size) * size_t(size)) << size;
        EXPECT_EQ(mask.coverage[size_t(size / 2) * size_t(size) + size_t(size / 2)], 255) << size;
    }
    EXPECT_EQ(drawn, 70);
    EXPECT_LE(store.Bytes(), kBound + 2 * 80 * 80);
    // A shape's fill and its outline are held together, each with its own pixels.
    const CoverageMask& fill = SquareMask(store, 90, drawn);
    const CoverageMask& outline = SquareMask(store, 95, drawn);
    EXPECT_EQ(fill.coverage.size(), 90u * 90u);
    EXPECT_EQ(outline.coverage.size(), 95u * 95u);
    // Kept masks stay found: nothing kept is drawn again.
    const int before = drawn;
    SquareMask(store, 10, drawn);
    EXPECT_EQ(drawn, before);
}
