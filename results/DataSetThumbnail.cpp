// The data set's own thumbnail, shown in the class register's header popup: a yes/no (or
// true/false) set as a pie of its answers with the two counts, a number set as its mean,
// count and standard deviation.

#include "platform/drawing/Fonts.h"
#include "results/Class.h"
#include "results/DataSet.h"
#include "services/TextHelpers.h"
#include "wall/Colour.h"
#include "wall/WordList.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Saturation and value are fixed, so the pie's slices differ in hue alone.
CColour HueColour(int hue) {
    CColour colour;
    colour.SetHSV(float(hue), 0.5f, 0.75f);
    return colour;
}

// Counts the answers through GetYesNoChoice, then draws the pie and the two labelled counts over
// it. Answers that are neither choice, empty ones included, fall into the unanswered share.
void DrawYesNo(QPainter& g, const CDataSet& set) {
    const bool yesNo = set.GetKind() == CDataSet::YesNo;
    const QString yesText = GetText(yesNo ? 1623 : 121);
    const QString noText = GetText(yesNo ? 1624 : 122);
    int yes = 0;
    int no = 0;
    // The handsets' fixed words and the language's words both count, as in the set's display.
    for (const QString& answer : set.Answers()) {
        const int choice = set.GetYesNoChoice(answer);
        yes += choice == 1 ? 1 : 0;
        no += choice == 2 ? 1 : 0;
    }
    const CClass* pupils = set.GetClassList();
    // Answers can outnumber the listed pupils, or there may be no class at all; taking the larger
    // number keeps the unanswered count from going negative. With 20 listed, 12 yes and 5 no, 3
    // are unanswered; with 3 listed and 5 answers, the total is 5 and none are.
    const int total = std::max(pupils ? pupils->GetListedCount() : 0, yes + no);
    const int unanswered = total - yes - no;

    const QRectF square(20, 5, CRecordSet::kThumbnailHeight - 10, CRecordSet::kThumbnailHeight - 10);
    g.setRenderHint(QPainter::Antialiasing, true);
    // Nobody listed and nothing answered: a plain grey disc, since the angles below divide by the
    // total.
    if (total == 0) {
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(200, 200, 200));
        g.drawEllipse(square);
    } else {
        const int counts[3] = {no, unanswered, yes};
        const int hues[3] = {0, 240, 120};
        int before = 0;
        for (int i = 0; i < 3; ++i) {
            // Both angles come from the running count rather than from added-up angles, so
            // neighbouring slices meet exactly and the last ends at 360. For 5 no, 3 unanswered
            // and 12 yes, the slices run 0 to 90, 90 to 144 and 144 to 360.
            const double start = before * 360.0 / total;
            before += counts[i];
            CRecordSet::DrawPieSlice(g, square, start, before * 360.0 / total, HueColour(hues[i]));
        }
    }
    const QColor black(0, 0, 0);
    CRecordSet::DrawLabel(g, yesText, 10, CRect(4, 5, 116, 20), black, 0, false);
    CRecordSet::DrawLabel(g, noText, 10, CRect(4, 5, 116, 20), black, 2, false);
    CRecordSet::DrawLabel(g, IntToString(yes), 13, CRect(4, 20, 116, 40), black, 0, false);
    CRecordSet::DrawLabel(g, IntToString(no), 13, CRect(4, 20, 116, 40), black, 2, false);
}

// Gathers count, sum and sum of squares in one pass, which is enough for both mean and deviation.
void DrawNumbers(QPainter& g, const CDataSet& set) {
    int n = 0;
    double sum = 0;
    double squares = 0;
    for (const QString& answer : set.Answers()) {
        // GetAnswer leaves empty entries behind; counted as numbers they would distort the count
        // and the mean.
        if (answer.isEmpty())
            continue;
        const double value = StringToDouble(answer);
        ++n;
        sum += value;
        squares += value * value;
    }
    const QString mean = n < 1 ? QStringLiteral("-") : FormatDoubleCompact(sum / n);
    QString deviation = QStringLiteral("-");
    // The sample deviation divides by n - 1, so it needs two values; with fewer the dash stays.
    // For 2, 4 and 6 the sum is 12 and the squares 56: (3 * 56 - 144) / (2 * 3) = 4, deviation 2.
    // The cast makes the divisor a double before multiplying, so a large count cannot overflow an
    // int.
    if (n > 1) {
        // Rounding can leave a tiny negative variance for equal answers.
        const double variance = (n * squares - sum * sum) / (double(n - 1) * n);
        deviation = FormatDoubleCompact(std::sqrt(std::max(0.0, variance)));
    }
    const QColor label(64, 64, 64);
    const QColor value(192, 0, 0);
    g.setRenderHint(QPainter::Antialiasing, true);
    CRecordSet::DrawLabel(g, GetText(1638), 10, CRect(5, 10, 115, 25), label, 0, false);
    CRecordSet::DrawLabel(g, mean, 10, CRect(5, 25, 115, 45), value, 0, false);
    CRecordSet::DrawLabel(g, GetText(130), 10, CRect(5, 10, 115, 25), label, 2, false);
    CRecordSet::DrawLabel(g, IntToString(n), 10, CRect(5, 25, 115, 45), value, 2, false);
    CRecordSet::DrawLabel(g, GetText(1639), 10, CRect(5, 45, 115, 60), label, 0, false);
    CRecordSet::DrawLabel(g, deviation, 10, CRect(5, 60, 115, 80), value, 0, false);
}

} // namespace

void CDataSet::DrawThumbnail(QPainter& dc) {
    // For the other kinds the target is left untouched, without even a frame.
    if (!HasThumbnail())
        return;
    QImage bitmap = MakeDrawingImage(kThumbnailWidth, kThumbnailHeight);
    bitmap.fill(Qt::white);
    QPainter g(&bitmap);
    g.setPen(QPen(QColor(0, 0, 0), 1));
    g.setBrush(Qt::NoBrush);
    // One less in each direction, because a one-pixel outline extends a pixel beyond the
    // rectangle's width and height.
    g.drawRect(QRect(0, 0, kThumbnailWidth - 1, kThumbnailHeight - 1));
    if (m_kind == YesNo || m_kind == TrueFalse)
        DrawYesNo(g, *this);
    else if (m_kind == Number)
        DrawNumbers(g, *this);
    // Painting on the image must be finished before the image is itself drawn to the target.
    g.end();
    dc.drawImage(0, 0, bitmap);
}
