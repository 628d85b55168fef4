#pragma once
// A drawing host a test makes and keeps, installed while it lives: it keeps the styles and the
// shape gallery's selection the test sets, as the main window's host answers them from the
// window, and the pen's last stroke, which handwriting joins. The plain host keeps none of them.

#include "wall/SketchEdit.h"
#include "wall/SketchHost.h"

class TestSketchHost : public CSketchHost {
public:
    CPenStyle PenStyle() const override { return m_penStyle; }
    CPenStyle HighlightStyle() const override { return m_highlightStyle; }
    int GetShapeGalleryIndex() const override { return m_galleryIndex; }
    CLastPenStroke* LastPenStroke() override { return &m_lastPenStroke; }

    void SetPenStyle(const CPenStyle& style) { m_penStyle = style; }
    void SetHighlightStyle(const CPenStyle& style) { m_highlightStyle = style; }
    void SetShapeGalleryIndex(int index) { m_galleryIndex = index; }

private:
    CPenStyle m_penStyle;
    CPenStyle m_highlightStyle;
    int m_galleryIndex = -1;
    CLastPenStroke m_lastPenStroke;
    const InstalledSlot<CSketchHost>::Installer m_installed{*this};
};

// Where editing steps report, as a test makes and keeps it, installed while it lives: it keeps the
// text reported last, which the main window would show on its status bar.
class TestSketchEditHost : public CSketchEditHost {
public:
    void SetProgress(const QString& text, int position, int total) override { m_lastText = text; }
    const QString& LastText() const { return m_lastText; }

private:
    QString m_lastText;
    const InstalledSlot<CSketchEditHost>::Installer m_installed{*this};
};
