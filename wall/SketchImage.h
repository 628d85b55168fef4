#pragma once
// A picture on a drawing layer: a box shape that draws its picture stretched into the box,
// turned with the box and faded by the style's alpha.

#include "wall/Image.h"
#include "wall/SketchObject.h"

class CSketchImage : public CSketchRect {
public:
    CSketchImage() = default;
    explicit CSketchImage(CSketchArea* area);
    ~CSketchImage() override;

    void CopyAttributes(const CSketchObject* source) override;
    BOOL IsPicture() const override { return 1; }
    void CollectMedia(const MediaCollector& collect) override;
    std::unique_ptr<CSketchObject> Clone() const override;
    void ReloadPicture() override;
    void ReleasePicture() override;
    uint8_t GetTypeCode() const override { return 102; }
    void Draw(QPainter* g, CPoint offset) override;

    CwImage* GetImage() { return &m_image; }
    QString GetPicturePath() const { return m_image.GetFileName(); }
    // Loads the file stretched into the box; false when it cannot be loaded.
    bool LoadImage(const QString& path);

    CwImage m_image;
};
