#pragma once
// The two walls the rendering benchmark draws, built the same way for the tests that hold their
// pixels: a full 40 x 40 wall of small numbered tiles, and a typical page of 6 x 5 tiles with
// pictures, several text styles and drawing layers.

#include "wall/SketchArea.h"
#include "wall/SketchObject.h"
#include "wall/Wall.h"

#include <QImage>
#include <QPainter>
#include <memory>

// The full wall: every shape, border and edge style, some tiles hidden, some marked.
inline std::unique_ptr<CWall> MakeFullWall(const QString& family) {
    auto wall = std::make_unique<CWall>();
    wall->m_columns = 40;
    wall->m_rows = 40;
    wall->m_colour.SetRGB(255, 255, 255);
    wall->SetGradient(14);
    wall->UpdateBackgroundShades();
    for (int row = 0; row < 40; ++row) {
        for (int column = 0; column < 40; ++column) {
            tile* t = wall->AddTile(column, row, 1, 1);
            t->m_fontName = family;
            t->m_shape = BYTE(1 + (row + column) % 6);
            t->m_border = BYTE(row % 4);
            t->m_faceEdge = BYTE(column % 4);
            t->m_faceFill.SetRGB(200, 120 + column, 60 + row);
            t->m_markedFill.SetRGB(60, 200, 120);
            t->m_faceTextColour.SetRGB(0, 0, 0);
            t->m_faceText = QString::number(row * 40 + column + 1);
            t->m_marked = (row * column) % 5 == 1;
            t->m_shown = (row + column) % 9 != 0;
            t->UpdateShades();
        }
    }
    return wall;
}

// A page as teachers make them: 6 x 5 tiles of words and sentences, pictures in three aspect
// modes, fitted, common and fixed font sizes, bold and italic, marked faces with their own text,
// pen and highlighter ink on tiles and on the page.
inline std::unique_ptr<CWall> MakeTypicalPage(const QString& family, const QString& picturePath) {
    auto wall = std::make_unique<CWall>();
    wall->m_columns = 6;
    wall->m_rows = 5;
    wall->m_colour.SetRGB(40, 90, 160);
    wall->SetGradient(4);
    wall->UpdateBackgroundShades();
    const char* texts[] = {
        "apple",          "The cat sat on the mat",
        "photosynthesis", "7 x 8",
        "Paris",          "A long sentence that has to wrap over several lines of the tile"};
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 6; ++column) {
            const int k = row * 6 + column;
            tile* t = wall->AddTile(column, row, 1, 1);
            t->m_fontName = family;
            t->m_shape = BYTE(k % 7);
            t->m_border = BYTE(k % 4);
            t->m_faceEdge = BYTE(k % 4);
            t->m_fontSize = k % 5 == 4 ? 24 : (k % 3 == 1 ? 1 : 0);
            t->m_faceFill.SetRGB(230, 200 - 4 * k, 120 + 3 * k);
            t->m_faceTextColour.SetRGB(k % 2 ? 250 : 10, 20, 60);
            t->m_faceText = QString::fromLatin1(texts[k % 6]);
            t->m_faceBold = k % 4 == 1;
            t->m_faceItalic = k % 5 == 2;
            t->m_faceAlign = BYTE(1 + k % 3);
            t->m_markedText = k % 2 ? QStringLiteral("well done") : QString();
            t->m_markedFill.SetRGB(60, 200, 120);
            t->m_marked = k % 7 == 3;
            t->m_sharedStyle = k % 7 == 3 && k % 2 == 0;
            t->m_shown = k != 13;
            t->m_number = k % 8 == 5 ? k : 0;
            if (k % 3 == 0 && !picturePath.isEmpty())
                t->m_facePicture.Load(picturePath, k % 2 ? CwImage::AspectStretch : (k % 4 ? 2 : 4));
            if (k % 4 == 2) {
                auto pen = std::make_unique<CSketchPen>(nullptr, 10.0f, 10.0f);
                pen->AddPoint(40, 30);
                pen->AddPoint(90, 60);
                t->GetFaceLayer()->AddObject(std::move(pen));
                auto marker = std::make_unique<CSketchHighlight>(nullptr, 20.0f, 50.0f);
                marker->AddPoint(150, 55);
                t->GetFaceLayer()->AddObject(std::move(marker));
            }
            t->UpdateShades();
        }
    }
    CSketchObject* box = wall->m_sketch->AddObject(std::make_unique<CSketchRect>(nullptr, 30.0f, 900.0f));
    box->BuildShape(600, 1050);
    auto stroke = std::make_unique<CSketchPen>(nullptr, 100.0f, 100.0f);
    for (int i = 1; i < 40; ++i)
        stroke->AddPoint(100.0f + 40 * i, 100.0f + float((i * 37) % 200));
    stroke->RecalcBounds(); // finished, as the pen leaves a stroke when lifted: drawn as curves
    wall->m_sketch->AddObject(std::move(stroke));
    wall->m_sketch->SetRect(CRect(0, 0, 1920, 1080));
    return wall;
}

// A picture for the page's tiles: coloured bands with a diagonal, so scaling and cropping show.
inline QImage MakeTestPicture() {
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(QColor(250, 220, 40));
    QPainter g(&picture);
    g.fillRect(0, 0, 40, 80, QColor(200, 40, 40));
    g.fillRect(80, 0, 40, 80, QColor(40, 40, 200));
    g.setPen(QPen(Qt::black, 3));
    g.drawLine(0, 0, 120, 80);
    return picture;
}

// The document's page drawing from cold caches: lay out, fit with the background, every tile.
inline void DrawColdPage(CWall& wall, const CRect& r) {
    wall.ReleaseBuffers();
    wall.LayoutTiles(r);
    // As the document draws a page: buffers and background made while the texts are fitted.
    wall.ScaleTileFonts(r, [&] {
        wall.CreateBuffers(r, CWallDrawContext::Plain(), 1.0, r);
        wall.RenderToDC(r, CWallDrawContext::Plain());
    });
    QPainter g(&wall.m_wallBuffer);
    wall.BlitBuffer(g, r);
    wall.DrawTiles(g, r, DrawMode::Plain);
}
