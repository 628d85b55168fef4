// Generators of the two list games: matching pairs and the opinion board. The games recognise the
// tiles by their role codes, so these codes are fixed: a left item k carries 151 + k, its partner
// 101 + k; a choice header i carries 400 + i and every entry below the headers 410.

#include "platform/Random.h"
#include "wall/Colour.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WordList.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <algorithm>
#include <vector>

namespace {

// Two rows a pair within 40 rows.
constexpr int kMaxPairs = CWall::kMaxGrid / 2;
// Four columns a choice within 40 columns; the game knows ten header codes.
constexpr int kMaxChoices = CWall::kMaxGrid / 4;
// One row for the headers, the rest for the entries.
constexpr int kMaxOpinionEntries = CWall::kMaxGrid - 1;

constexpr int kRoleMatchRight = 101;
constexpr int kRoleMatchLeft = 151;
constexpr int kRoleChoice = 400;
constexpr int kRoleOpinionEntry = 410;

// Exchanges positions of the identity until no position holds its own index, for at most 100
// rounds; the last round's order is kept when none succeeds (always so with one pair).
std::vector<int> DerangedOrder(int n) {
    std::vector<int> order(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    if (n == 0)
        return order;
    for (int round = 0; round < 100; ++round) {
        for (int swap = 0; swap < n + 2; ++swap)
            std::swap(order[size_t(RandomIndex(n))], order[size_t(RandomIndex(n))]);
        bool fixed = false;
        for (int i = 0; i < n; ++i)
            fixed = fixed || order[size_t(i)] == i;
        if (!fixed)
            break;
    }
    return order;
}

} // namespace

bool GenerateMatchPairs(CWall& wall, CWizardSettings& settings) {
    int left = 0;
    int right = 0;
    for (const wiztile& entry : settings.entries) {
        if (entry.group == 0)
            ++left;
        else if (entry.group == 1)
            ++right;
    }
    // Pairs beyond what 40 rows hold are left out.
    const int n = std::min(std::max(left, right), kMaxPairs);

    // At least three columns so that the partners' column always lies inside the grid.
    wall.m_columns = std::max(n + 1, 3);
    wall.m_rows = std::max(2 * n, 1);
    wall.DetachAllTiles();
    wall.m_scheme.m_shape = 4;
    wall.m_scheme.m_border = 2;
    wall.m_scheme.m_faceEdge = 1;
    wall.m_scheme.m_markedEdge = 1;
    wall.m_scheme.m_faceFill = RGB(240, 240, 240);
    wall.m_scheme.m_faceOutline = RGB(0, 0, 0);
    wall.m_scheme.m_faceTextColour = RGB(0, 0, 0);
    wall.m_scheme.m_markedTextColour = RGB(255, 255, 255);

    const std::vector<int> order = DerangedOrder(n);
    const int hues = n >= 2 ? n : 1;
    int k0 = 0;
    int k1 = 0;
    for (const wiztile& entry : settings.entries) {
        if (entry.group == 0 && k0 < n) {
            tile* t = wall.AddTile(0, 2 * k0, 2, 2);
            entry.ApplyToTile(*t);
            t->m_faceFill.SetRGB(220, 220, 220);
            t->m_markedFill.SetHSV(float(k0 * 360 / hues), 0.5f, 0.6f);
            t->m_markedOutline.Assign(t->m_markedFill);
            t->m_code = kRoleMatchLeft + k0;
            t->m_markedText = t->m_faceText;
            if (settings.pairLayout == 0)
                t->m_faceText.clear();
            ++k0;
        } else if (entry.group == 1 && k1 < n) {
            const int row = settings.pairLayout == 2 ? order[size_t(k1)] : k1;
            tile* t = wall.AddTile(2, 2 * row, wall.m_columns - 2, 2);
            entry.ApplyToTile(*t);
            t->m_markedFill.SetHSV(float(k1 * 360 / hues), 0.5f, 0.6f);
            t->m_markedOutline.Assign(t->m_markedFill);
            t->m_code = kRoleMatchRight + k1;
            t->m_markedText = t->m_faceText;
            if (settings.pairLayout == 1)
                t->m_faceText.clear();
            ++k1;
        }
    }
    return true;
}

bool GenerateOpinionBoard(CWall& wall, CWizardSettings& settings) {
    if (settings.quizWalls)
        settings.quizWalls->clear();

    QStringList lines;
    SplitAtControlChars(settings.colourText1, lines);
    QStringList choices;
    for (const QString& line : lines)
        if (!line.isEmpty())
            choices.append(line);
    if (choices.size() < 2)
        return false;
    // Choices beyond what 40 columns hold are left out.
    const int c = std::min(int(choices.size()), kMaxChoices);

    wall.m_columns = 4 * c;
    wall.m_gradient = 19;
    wall.m_scheme.m_shape = 4;
    wall.m_scheme.m_border = 1;
    wall.m_scheme.m_faceEdge = 1;
    wall.m_scheme.m_markedEdge = 1;
    wall.m_scheme.m_faceFill = RGB(245, 245, 245);
    wall.m_scheme.m_markedFill = RGB(100, 100, 100);
    wall.m_scheme.m_faceOutline = RGB(0, 0, 0);
    wall.m_scheme.m_markedOutline = RGB(0, 0, 0);
    wall.m_scheme.m_faceTextColour = RGB(0, 0, 0);
    wall.m_scheme.m_markedTextColour = RGB(245, 245, 245);

    settings.CollectEntries(-1);
    // Entries beyond what fits below the header row are left out.
    const int n = std::min(int(settings.workEntries.size()), kMaxOpinionEntries);
    wall.m_rows = std::max(n, 6) + 1;
    wall.DetachAllTiles();

    for (int i = 0; i < c; ++i) {
        tile* t = wall.AddTile(4 * i, 0, 4, 1);
        t->m_locked = 1;
        t->m_faceText = choices[i];
        t->m_shape = 1;
        t->m_border = 0;
        t->m_faceEdge = 1;
        t->m_faceTextColour.SetRGB(240, 240, 240);
        t->m_faceFill.SetHSV(float(i * 360 / c), 0.5f, 0.3f);
        t->m_group = 1;
        t->m_code = kRoleChoice + i;
    }
    for (int j = 0; j < n; ++j) {
        tile* t = wall.AddTile(4 * (c / 2), j + 1, 4, 1);
        settings.workEntries[j].ApplyToTile(*t);
        t->m_group = 0;
        t->m_code = kRoleOpinionEntry;
    }
    return true;
}
