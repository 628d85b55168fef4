/*
 * Builds four groups of tile style presets and paints one strip image that previews them all.
 * BuildSchemes empties the library, adds the groups in turn and renders the strip last, from the
 * finished list. m_schemes owns the presets, and a preset's index there is also its cell in the
 * strip. The groups only point to them, so pointers handed out end with the next Clear or rebuild.
 */
#include "wall/SchemeLibrary.h"

#include "platform/Random.h"
#include "wall/Colour.h"

#include <QPainter>

namespace {
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

void RotateAll(std::initializer_list<CColour*> colours) {
    for (CColour* c : colours)
        c->RotateHue(60);
}
} // namespace

const CScheme* CSchemeLibrary::GetScheme(int index) const {
    if (index < 0 || index >= GetSchemeCount())
        return nullptr;
    return m_schemes[size_t(index)].get();
}

// Groups count from 1 here but from 0 in Add: group 1 holds the Tahoma presets added with 0.
const QList<CScheme*>& CSchemeLibrary::GetGroup(int group) const {
    static const QList<CScheme*> none;
    return group >= 1 && group <= kGroupCount ? m_groups[group - 1] : none;
}

CScheme* CSchemeLibrary::RandomOf(const QList<CScheme*>& group) {
    if (group.isEmpty())
        return nullptr;
    return group[RandomIndex(int32_t(group.size()))];
}

void CSchemeLibrary::Clear() {
    for (auto& group : m_groups)
        group.clear();
    m_schemes.clear();
    m_strip = QImage();
}

// Each preset is its own heap object, so the group's pointer stays good while m_schemes grows.
void CSchemeLibrary::Add(int group, const CScheme& scheme) {
    m_schemes.push_back(std::make_unique<CScheme>(scheme));
    m_groups[group].append(m_schemes.back().get());
}

void CSchemeLibrary::BuildSchemes(CSchemePreviewPainter* painter) {
    Clear();

    // Every preset: common fitted font size, options 1..3 off, 4 and 5 on.
    CColour a(230, 185, 185);
    CColour b = a;
    // Both colours step by 60 degrees after each preset, so the marked fill stays 120 ahead: hues
    // 0 and 120, then 60 and 180.
    b.RotateHue(120);
    for (int i = 0; i < kSchemesPerGroup; ++i) {
        Add(0, CScheme("Tahoma", 0, 1, 0, 3, 1, a.GetColorRef(), b.GetColorRef(), kBlack, kBlack, kBlack,
                       kBlack, 0, 0, 0, 1, 1, kWhite, 5));
        RotateAll({&a, &b});
    }

    a.SetRGB(120, 10, 10);
    b.SetRGB(255, 180, 180);
    CColour c(60, 5, 5);
    for (int i = 0; i < kSchemesPerGroup; ++i) {
        const COLORREF fill = a.GetColorRef();
        Add(1, CScheme("Verdana", 0, 4, 1, 1, 1, fill, c.GetColorRef(), b.GetColorRef(), kWhite, fill, fill,
                       0, 0, 0, 1, 1, b.GetColorRef(), 5));
        RotateAll({&a, &b, &c});
    }

    a.SetRGB(240, 170, 150);
    b = a;
    // 240 / 255 is about 0.94, so the marked fill keeps the face's brightness while saturation
    // rises from 0.375 to 0.7.
    b.SetSaturationValue(0.7f, 0.94f);
    for (int i = 0; i < kSchemesPerGroup; ++i) {
        Add(2, CScheme("Microsoft Sans Serif", 0, 3, 1, 1, 2, a.GetColorRef(), b.GetColorRef(), kBlack,
                       kBlack, kBlack, kBlack, 0, 0, 0, 1, 1, RGB(225, 225, 225), 9));
        RotateAll({&a, &b});
    }

    a.SetRGB(240, 165, 160);
    b.SetHSV(a.GetHue(), 0.5f, 0.3f);
    for (int i = 0; i < kSchemesPerGroup; ++i) {
        Add(3, CScheme("Impact", 0, 2, 1, 1, 1, a.GetColorRef(), b.GetColorRef(), kBlack, kWhite, kBlack,
                       kBlack, 0, 0, 0, 1, 1, RGB(100, 100, 100), 11));
        RotateAll({&a, &b});
    }

    RenderStrip(painter);
}

void CSchemeLibrary::RenderStrip(CSchemePreviewPainter* painter) {
    const int count = GetSchemeCount();
    const int width = kCellWidth * count;
    m_strip = QImage(width, kCellHeight, QImage::Format_ARGB32_Premultiplied);
    m_strip.fill(Qt::black);
    // Without schemes the strip has no width, and a QPainter cannot begin on such an image.
    if (count == 0)
        return;
    QImage marked(width, kCellHeight, QImage::Format_ARGB32_Premultiplied);
    marked.fill(Qt::black);
    if (painter) {
        for (int i = 0; i < count; ++i) {
            const CRect cell(kCellWidth * i, 0, kCellWidth * i + kCellWidth, kCellHeight);
            painter->PaintPreview(*m_schemes[size_t(i)], cell, m_strip, marked);
        }
    }
    // Each cell shows its face above and its marked face below a white line.
    const int half = kCellHeight / 2;
    QPainter p(&m_strip);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Copied before the line is drawn, as it would cover row half. An odd height of 31 gives half
    // 15 and copies the remaining 16 rows.
    p.drawImage(QPoint(0, half), marked, QRect(0, half, width, kCellHeight - half));
    p.fillRect(QRect(0, half, width, 1), Qt::white);
}
