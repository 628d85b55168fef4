#pragma once
// Checks and helpers shared by the generator tests: the grid rule every generated wall keeps,
// a language with just the texts a generator needs, and pictures of generated walls for a person
// to look at.

#include "services/AppServices.h"
#include "services/Translation.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/test_tile_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

// The grid lies in 1..40 each way, every tile with its spans inside it, no two on one cell.
inline void ExpectWholeGrid(const CWall& wall) {
    ASSERT_GE(wall.m_columns, 1);
    ASSERT_LE(wall.m_columns, CWall::kMaxGrid);
    ASSERT_GE(wall.m_rows, 1);
    ASSERT_LE(wall.m_rows, CWall::kMaxGrid);
    std::vector<int> covered(size_t(wall.m_columns * wall.m_rows), 0);
    for (int i = 0; i < wall.GetTileCount(); ++i) {
        const tile* t = wall.GetTile(i);
        ASSERT_GE(t->m_column, 0) << i;
        ASSERT_GE(t->m_row, 0) << i;
        ASSERT_GE(t->m_columnSpan, 1) << i;
        ASSERT_GE(t->m_rowSpan, 1) << i;
        ASSERT_LE(t->m_column + t->m_columnSpan, wall.m_columns) << i;
        ASSERT_LE(t->m_row + t->m_rowSpan, wall.m_rows) << i;
        for (int r = t->m_row; r < t->m_row + t->m_rowSpan; ++r)
            for (int c = t->m_column; c < t->m_column + t->m_columnSpan; ++c)
                ASSERT_EQ(++covered[size_t(r * wall.m_columns + c)], 1) << "cell " << c << "," << r;
    }
}

// Just enough of an application for generated texts: an English language holding the given
// texts, installed for the object's lifetime.
class GeneratorTexts : public CAppServices {
public:
    explicit GeneratorTexts(std::initializer_list<std::pair<int, QString>> texts) {
        m_translation.Reset();
        m_translation.SetCode(QStringLiteral("eng"));
        for (const auto& [id, text] : texts)
            m_translation.SetText(id, text);
    }
    void WriteLog(const QString&, LogStart) override {}
    void WriteLogOnce(const QString&) override {}
    void PlaySound(int, int, int, int) override {}
    bool PlaySoundFile(const QString&, QString*) override { return false; }
    QString GetTempFolder() const override { return QDir::tempPath() + '/'; }
    const CTranslation& GetTranslation() const override { return m_translation; }

private:
    CTranslation m_translation;
    const InstalledSlot<CAppServices>::Installer m_installed{*this};
};

// Where the generator tests leave pictures of their walls.
inline QString GeneratedWallFolder() {
    const QString folder = QDir::currentPath() + QStringLiteral("/test-output/wizard");
    QDir().mkpath(folder);
    return folder;
}

// Draws the wall as the document does at the given size, saves it as name in the folder above
// and answers the picture.
inline QImage SaveGeneratedWall(CWall& wall, const QString& name, int width = 1024, int height = 768) {
    DrawPage(wall, CRect(0, 0, width, height));
    EXPECT_TRUE(wall.m_wallBuffer.save(GeneratedWallFolder() + QLatin1Char('/') + name))
        << name.toStdString();
    return wall.m_wallBuffer.copy();
}
