// Pictures of walls of the kinds whose own tests leave none: match pairs, opinion board, random
// numbers, sequence, sums and table, each from a small example record with a scheme of the
// library and a few tiles marked (none on the opinion board). They are left in test-output/wizard for a
// person to look at; the test checks only that each wall was made and drawn.

#include "platform/Random.h"
#include "wall/SchemeLibrary.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/GeneratorChecks.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct Example {
    const char* file;
    WizardKind kind;
    std::function<void(CWizardSettings&)> fill;
};

// True when the picture shows more than one colour.
bool Varied(const QImage& image) {
    const QRgb corner = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 5)
        for (int x = 0; x < image.width(); x += 5)
            if (image.pixel(x, y) != corner)
                return true;
    return false;
}

} // namespace

TEST(GeneratedWallPictures, OneWallOfEachKind) {
    CSchemeLibrary schemes;
    schemes.BuildSchemes(nullptr);
    const QList<CScheme*>& list = schemes.GetGroup(2);
    ASSERT_FALSE(list.isEmpty());

    const Example examples[] = {
        {"match_pairs.png", WizardKind::MatchPairs,
         [](CWizardSettings& s) {
             const char* pairs[][2] = {
                 {"cat", "chat"}, {"dog", "chien"}, {"horse", "cheval"}, {"bird", "oiseau"}};
             for (const auto& pair : pairs)
                 s.AddEntry(QString::fromUtf8(pair[0]), 0);
             for (const auto& pair : pairs)
                 s.AddEntry(QString::fromUtf8(pair[1]), 1);
         }},
        {"opinion_board.png", WizardKind::OpinionBoard,
         [](CWizardSettings& s) {
             s.colourText1 = QStringLiteral("Agree\r\nNot sure\r\nDisagree");
             for (const char* entry : {"Homework helps", "School starts too early", "Uniforms are fair"})
                 s.AddEntry(QString::fromUtf8(entry));
         }},
        {"random_numbers.png", WizardKind::RandomNumbers,
         [](CWizardSettings& s) {
             s.columns = 6;
             s.rows = 4;
             s.intMinimum = 1;
             s.intMaximum = 100;
         }},
        {"sequence.png", WizardKind::Sequence,
         [](CWizardSettings& s) {
             s.columns = 5;
             s.rows = 2;
         }},
        {"sums.png", WizardKind::Sums,
         [](CWizardSettings& s) {
             s.columns = 3;
             s.rows = 4;
         }},
        {"table.png", WizardKind::Table,
         [](CWizardSettings& s) {
             for (const auto& [text, group] : {std::pair{"", 0},
                                               {"Mammals", 0},
                                               {"Birds", 0},
                                               {"Land", 1},
                                               {"dog", 1},
                                               {"hen", 1},
                                               {"Water", 2},
                                               {"whale", 2},
                                               {"duck", 2}})
                 s.AddEntry(QString::fromUtf8(text), group);
         }},
    };
    for (const Example& example : examples) {
        SCOPED_TRACE(example.file);
        CrtSrand(7);
        CWizardSettings settings;
        settings.kind = example.kind;
        settings.scheme = list[StoredValue(example.kind) % list.size()];
        example.fill(settings);
        CWall wall;
        ASSERT_TRUE(GenerateFromWizard(wall, settings));
        ExpectWholeGrid(wall);
        // The opinion board's tiles are moved, never marked, in class.
        for (int i = 0; example.kind != WizardKind::OpinionBoard && i < wall.GetTileCount(); i += 3)
            wall.GetTile(i)->m_marked = 1;
        wall.UpdateAllShades();
        EXPECT_TRUE(Varied(SaveGeneratedWall(wall, QString::fromLatin1(example.file))));
    }
}
