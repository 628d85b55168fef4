#include "results/PresentationExport.h"
#include "platform/Paths.h"
#include "platform/framework/WaitCursor.h"

#include "results/ExportFile.h"
#include "results/PptxWriter.h"
#include "results/RecordSet.h"
#include "services/AppServices.h"
#include "services/TextHelpers.h"
#include "services/WebText.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

// The file type's name in the save dialog.
constexpr int kTextPresentationFiles = 1995;

bool Failure(QString* reason, const QString& why) {
    if (reason)
        *reason = why;
    return false;
}

} // namespace

QString PresentationPicturePath(int chart) {
    // Without an application (a single-folder test), the system's temporary folder.
    QString folder = CAppServices::Instance().GetTempFolder();
    if (folder.isEmpty())
        folder = SystemTempFolder() + QLatin1Char('/');
    return folder + QStringLiteral("~zkxpp") + QString::number(chart) + QStringLiteral(".png");
}

bool AddChartSlides(CRecordSet* set, CPresentationSlides& slides, QString* reason) {
    if (!set)
        return true;
    // The pupils' counters and the class lines the charts print belong to whichever set was
    // counted last (the register counts each set it shows): count this one.
    set->ComputeStatistics();

    const int items = set->GetItemCount();
    const bool quiz = set->GetSetType() == CRecordSet::QuestionType;
    const int first = quiz ? 0 : 1;
    const int last = quiz ? items + 1 : items;
    const CRect whole(0, 0, kPresentationChartWidth, kPresentationChartHeight);
    QImage picture(kPresentationChartWidth, kPresentationChartHeight, QImage::Format_RGB32);

    int s = 1;
    for (int c = first; c <= last; ++c) {
        const QString path = PresentationPicturePath(c);
        QString why;
        CPresentationSlide* slide = slides.AddSlide(s, &why);
        if (!slide)
            return Failure(reason, why);
        ++s;
        // A chart that has nothing to draw (a class without listed pupils) leaves the picture as
        // it is: cleared, so that it never shows the chart before it.
        picture.fill(Qt::white);
        {
            QPainter painter(&picture);
            if (quiz && c == 0)
                set->DrawPupilBars(painter, whole, -1, nullptr);
            else if (quiz && c == items + 1)
                set->DrawScoreDistribution(painter, whole, nullptr);
            else
                set->DrawItemBars(painter, whole, false, true, c - 1, nullptr);
        }
        if (!picture.save(path, "PNG"))
            return Failure(reason, QStringLiteral("%1 cannot be written").arg(path));
        if (!slide->AddPicture(path, false, true, 0, 0, kPresentationSlideWidth, kPresentationSlideHeight,
                               &why))
            return Failure(reason, why);
    }
    return true;
}

void ExportSetToPresentation(CRecordSet* set) {
    if (!set || !set->IsChoiceSet())
        return;
    SaveAndOpenExport(SafeFileName(set->GetName()), QStringLiteral("pptx"), GetText(kTextPresentationFiles),
                      [set](const QString& path, QString* reason) {
                          CWaitCursor wait;
                          CPptxPresentation presentation;
                          presentation.SetTitle(set->GetName());
                          return AddChartSlides(set, presentation, reason) && presentation.Save(path, reason);
                      });
}
