#pragma once
// A presentation written as a standard .pptx file (Office Open XML: XML parts and pictures in a
// zip): 4:3 slides of 720 x 540 points on one blank layout, each holding the pictures placed on
// it. The presentation export builds one through its slides interface and saves it where the
// teacher chose; presentation programs open it as any other presentation.

#include "results/PresentationExport.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

class CPptxSlide : public CPresentationSlide {
public:
    // A picture copied into the presentation: its PNG bytes and place in points.
    struct Picture {
        QByteArray png;
        QString name;
        float left = 0;
        float top = 0;
        float width = 0;
        float height = 0;
    };

    // Copies a PNG file into the slide. Linked pictures and other formats are refused.
    bool AddPicture(const QString& fileName, bool linkToFile, bool saveWithDocument, float left, float top,
                    float width, float height, QString* reason) override;
    const std::vector<Picture>& GetPictures() const { return m_pictures; }

private:
    std::vector<Picture> m_pictures;
};

class CPptxPresentation : public CPresentationSlides {
public:
    // Slide size in English Metric Units (12700 to the point).
    static constexpr qint64 kEmuPerPoint = 12700;
    static constexpr qint64 kSlideWidthEmu = 9144000;
    static constexpr qint64 kSlideHeightEmu = 6858000;

    CPptxPresentation();

    CPresentationSlide* AddSlide(int index, QString* reason) override;
    int GetSlideCount() const { return int(m_slides.size()); }
    // Slide index from 0, in presentation order; null out of range.
    const CPptxSlide* GetSlide(int index) const;

    // The title and creation time in the document properties.
    void SetTitle(const QString& title) { m_title = title; }
    void SetCreated(const QDateTime& created) { m_created = created; }

    // The package's parts, by name, in the order they are written.
    QList<QPair<QString, QByteArray>> BuildParts() const;
    // Writes the presentation to the file (beside it first, then renamed over it, so a failure
    // leaves an earlier file as it was). False with the reason on failure.
    bool Save(const QString& path, QString* reason = nullptr) const;

private:
    std::vector<std::unique_ptr<CPptxSlide>> m_slides;
    QString m_title;
    QDateTime m_created;
};
