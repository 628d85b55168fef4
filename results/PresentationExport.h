#pragma once
// Presentation export of a choice set's charts: one full-slide picture per chart, saved as a
// presentation the teacher chooses and then opened.

#include <QString>

class CRecordSet;

// One slide of a presentation being built.
class CPresentationSlide {
public:
    virtual ~CPresentationSlide() = default;
    // Places the picture file on the slide at left, top, width and height in points. Linked
    // pictures refer to the file; others copy it into the presentation (saveWithDocument).
    // False with a reason when the picture cannot be placed.
    virtual bool AddPicture(const QString& fileName, bool linkToFile, bool saveWithDocument, float left,
                            float top, float width, float height, QString* reason) = 0;
};

// The slides of a presentation being built.
class CPresentationSlides {
public:
    virtual ~CPresentationSlides() = default;
    // Inserts an empty slide so that it becomes slide index (1 = first, up to one past the last).
    // The slides keep it; null with a reason when it cannot be added.
    virtual CPresentationSlide* AddSlide(int index, QString* reason) = 0;
};

// The slide size the charts fill, in points (4:3).
constexpr float kPresentationSlideWidth = 720;
constexpr float kPresentationSlideHeight = 540;
// The size in pixels at which each chart is drawn.
constexpr int kPresentationChartWidth = 1024;
constexpr int kPresentationChartHeight = 768;

// The file a chart's picture is written to before it is placed: "~zkxpp", the chart number and
// ".png" in the application's temporary folder. Pictures stay there until the folder is emptied.
QString PresentationPicturePath(int chart);

// Draws the set's charts (a quiz: the class chart, each question's bars with the right option
// marked, the score distribution; other choice sets: each question's bars), writes each to its
// picture file and places it as a full-slide picture on a new slide of its own, in order from
// slide 1. Stops at the first failure, with its reason; slides added until then stay.
bool AddChartSlides(CRecordSet* set, CPresentationSlides& slides, QString* reason = nullptr);

// Asks where to save the presentation of the set's charts, writes it there and opens it. Nothing
// for a set that is not a choice set. A failure is shown with its reason; an earlier file of that
// name stays as it was.
void ExportSetToPresentation(CRecordSet* set);
