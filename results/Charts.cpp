// The result charts: bars and pies of one item's options, a pupil's or the whole class's right,
// wrong and unanswered answers, and the class's score distribution. One body serves every kind
// of set: they differ only in the getters the charts read. Every chart is laid out from the
// rectangle alone (a twentieth of its width is the margin), so the presentation pictures and
// the analysis window look alike at any size.

#include "platform/drawing/ArrowCaps.h"
#include "platform/drawing/Fonts.h"
#include "platform/drawing/Gradients.h"
#include "platform/drawing/TextFormat.h"
#include "results/Class.h"
#include "results/Record.h"
#include "results/RecordSet.h"
#include "results/Student.h"
#include "services/TextHelpers.h"
#include "wall/Colour.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

const QColor kTextColour(32, 32, 32);
const QColor kHighlightColour(225, 32, 32);
const QColor kFootnoteColour(32, 32, 225);

constexpr int kHueCorrect = 120;
constexpr int kHueWrong = 0;
constexpr int kHueUnanswered = 240;
constexpr float kAxisWidth = 2.5f;

CColour HueColour(int hue) {
    CColour colour;
    colour.SetHSV(float(hue), 0.5f, 0.75f);
    return colour;
}

QRectF ToRectF(const CRect& r) {
    return QRectF(r.left, r.top, r.Width(), r.Height());
}

// Leaves the caller's painter as it was given.
class PainterState {
public:
    explicit PainterState(QPainter& dc) : m_dc(dc) { m_dc.save(); }
    ~PainterState() { m_dc.restore(); }
    PainterState(const PainterState&) = delete;
    PainterState& operator=(const PainterState&) = delete;

private:
    QPainter& m_dc;
};

// DrawLabel with extra string format flags.
void DrawText(QPainter& dc, const QString& text, int size, const CRect& rect, const QColor& colour,
              int alignment, bool vertical, int flags) {
    if (rect.Width() <= 0 || rect.Height() <= 0 || size <= 0)
        return;
    dc.save();
    CRect box = rect;
    if (vertical) {
        // Turned a quarter to the left about the box's bottom-left corner: the text reads upwards.
        QTransform turn;
        turn.translate(rect.left, rect.bottom);
        turn.rotate(-90.0);
        dc.setWorldTransform(turn, true);
        box = CRect(0, 0, rect.Height(), rect.Width());
    }
    StringFormat format;
    format.flags = flags;
    format.alignment = alignment == 0   ? StringAlignment::Near
                       : alignment == 2 ? StringAlignment::Far
                                        : StringAlignment::Center;
    format.lineAlignment = StringAlignment::Center;
    format.trimming = StringTrimming::EllipsisCharacter;
    dc.setRenderHint(QPainter::TextAntialiasing, true);
    DrawString(dc, text.trimmed(), MakePixelFont(QStringLiteral("Tahoma"), float(size)), ToRectF(box), format,
               QBrush(colour));
    dc.restore();
}

void FillWhite(QPainter& dc, const CRect& rect) {
    if (rect.Width() > 0 && rect.Height() > 0)
        dc.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), Qt::white);
}

// The areas every chart shares: the plot, the title above it, the band left of it for the
// vertical axis title and the footnote under it.
struct ChartAreas {
    ChartAreas(const CRect& r, bool tallTitle) {
        g = r.Width() / 20;
        plot = CRect(r.left + g, r.top + 2 * g, r.right - g, r.bottom - g);
        title =
            CRect(r.left + g, r.top + g / 2, r.right - g, tallTitle ? r.top + 5 * g / 3 : r.top + 3 * g / 2);
        side = CRect(r.left + g / 2, r.top + g, r.left + 3 * g / 2, r.bottom - g);
        footnote = CRect(r.left + g, r.bottom - g, r.right - g, r.bottom);
    }
    int g = 0;
    CRect plot;
    CRect title;
    CRect side;
    CRect footnote;
};

// The x of P left + percent of P width.
int PlotAt(const CRect& plot, int percent) {
    return plot.left + plot.Width() * percent / 100;
}

void DrawFitted(QPainter& dc, const QString& text, const CRect& box, const QColor& colour,
                bool vertical = false) {
    CRecordSet::DrawLabel(dc, text, CRecordSet::FitFontSize(text, box, vertical), box, colour, 1, vertical);
}

// The size every label of a row is drawn at: the smallest fitted size, at most 40 and at least 20
// (a label that needs less keeps its own).
int CommonLabelSize(const std::vector<int>& sizes) {
    int common = 40;
    for (int s : sizes)
        common = std::min(common, s);
    return std::max(common, 20);
}

// The line pen of the axes, separators and ticks; the vertical axis gets the arrow head.
CappedPen AxisPen(float width) {
    return CappedPen(QColor(0, 0, 0), width);
}

void DrawArrowAxis(QPainter& dc, CappedPen pen, QPointF from, QPointF to) {
    pen.SetCustomEndCap(AdjustableArrowCap{5.0f, 5.0f});
    pen.DrawLine(dc, from, to);
}

// Scale lines and numbers up the vertical axis for values 0..largest over height pixels above
// the baseline: numbers at multiples of the coarse step, ticks at multiples of the fine one.
struct ScaleLayout {
    int left;        // P left
    int baseline;    // y of value 0
    int height;      // pixels of the largest value
    int tickFrom[2]; // x where a tick starts: at a number, and between numbers
    int tickTo;
    int numberSize;
    int numberRight;
    int numberHalf; // half the number box's height
};

void DrawScale(QPainter& dc, const CappedPen& pen, int largest, const ScaleLayout& s) {
    if (largest <= 0)
        return;
    const int coarse = GetChartGridStep(s.height / largest);
    const int fine = GetChartGridStep(s.height * 10 / largest);
    for (int value = 0; value <= largest; ++value) {
        const int y = s.baseline - s.height * value / largest;
        const bool numbered = value % coarse == 0;
        if (value % fine == 0)
            pen.DrawLine(dc, QPointF(s.tickFrom[numbered ? 0 : 1], y), QPointF(s.tickTo, y));
        // Without the padding at the line's ends: the substitute of the chart font has wider
        // digits, and two-digit numbers would otherwise lose to an ellipsis.
        if (numbered)
            DrawText(dc, IntToString(value), s.numberSize,
                     CRect(s.left, y - s.numberHalf, s.numberRight, y + s.numberHalf), kTextColour, 2, false,
                     StringFormat::Typographic);
    }
}

// The pupil charts and the distribution share one fixed layout: slotCount from P left + 80, the
// baseline 80 above P bottom, bars up to 100 less than the plot's height.
struct FixedBarLayout {
    explicit FixedBarLayout(const CRect& plot, int slotCount) {
        x0 = plot.left + 80;
        w = (plot.Width() - 100) / slotCount;
        D = plot.Height() - 100;
        E = plot.bottom - 80;
    }
    bool Fits() const { return w > 0 && D > 0; }
    int x0, w, D, E;
};

void DrawSeparators(QPainter& dc, const CappedPen& pen, int x0, int w, int slotCount, int baseline,
                    int plotBottom) {
    for (int k = 1; k < slotCount; ++k)
        pen.DrawLine(dc, QPointF(x0 + k * w, baseline), QPointF(x0 + k * w, (plotBottom + 2 * baseline) / 3));
}

// The axes of the fixed layout and the scale for values 0..largest.
void DrawFixedAxes(QPainter& dc, const CRect& plot, const FixedBarLayout& l, int slotCount, int largest) {
    const CappedPen pen = AxisPen(kAxisWidth);
    DrawSeparators(dc, pen, l.x0, l.w, slotCount, l.E, plot.bottom);
    DrawScale(
        dc, pen, largest,
        ScaleLayout{
            plot.left, l.E, l.D, {plot.left + 70, plot.left + 70}, plot.left + 80, 28, plot.left + 68, 20});
}

void DrawFixedAxisLines(QPainter& dc, const CRect& plot, const FixedBarLayout& l, int slotCount) {
    const CappedPen pen = AxisPen(kAxisWidth);
    pen.DrawLine(dc, QPointF(plot.left + 70, l.E), QPointF(l.x0 + slotCount * l.w + 10, l.E));
    DrawArrowAxis(dc, pen, QPointF(plot.left + 80, l.E + 10), QPointF(plot.left + 80, plot.top - 10));
}

int ClampedProgress(const int* progress) {
    return progress ? std::max(0, *progress) : 100;
}

// The pie with its legend rows (steps shared by the item and the pupil pies).
struct PieInput {
    std::vector<int> counts;
    QStringList labels;
    std::vector<CColour> colours;
    int highlighted = -1;     // the option whose texts turn red once the pie is complete
    bool strictStart = false; // a slice starts only once the sweep is past its start
};

void DrawPie(QPainter& dc, const ChartAreas& a, const PieInput& in, int progress) {
    const CRect& P = a.plot;
    const int n = int(in.counts.size());
    int total = 0;
    for (int c : in.counts)
        total += c;
    if (total <= 0)
        return;
    const int q = std::min(32, P.Height() / (5 * n));
    const int cx = P.left + P.Width() / 4;
    const int cy = P.top + P.Height() / 2;
    const int R = std::min(P.Width() / 4, P.Height() / 2) - a.g;
    const QRectF square(cx - R, cy - R, 2 * R, 2 * R);

    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.setPen(Qt::NoPen);
    dc.setBrush(QColor(0, 0, 0, 64));
    dc.drawEllipse(square.translated(4, 2));

    const int labelLeft = PlotAt(P, 65);
    const int percentLeft = PlotAt(P, 86);
    const int rowHeight = P.Height() / (n + 1);
    QStringList percents;
    std::vector<int> sizes(n);
    for (int k = 0; k < n; ++k) {
        percents << IntToString(in.counts[k] * 100 / total) + QLatin1Char('%');
        const int labelSize = CRecordSet::FitFontSize(
            in.labels[k], CRect(labelLeft, P.top, percentLeft, P.top + rowHeight), false);
        const int percentSize = CRecordSet::FitFontSize(
            percents[k], CRect(percentLeft, P.top, P.right, P.top + rowHeight), false);
        sizes[k] = std::min(labelSize, percentSize);
    }
    const int common = CommonLabelSize(sizes);

    const double sweep = progress * 3.6;
    const bool complete = progress >= 100;
    const int boxCentre = PlotAt(P, 60);
    int before = 0;
    for (int k = 0; k < n; ++k) {
        const double start = before * 360.0 / total;
        before += in.counts[k];
        const double end = before * 360.0 / total;
        const int rowTop = P.top + P.Height() * (k + 1) / (n + 2);
        const int rowBottom = P.top + P.Height() * (k + 2) / (n + 2);
        const QColor& colour = complete && k == in.highlighted ? kHighlightColour : kTextColour;
        const int size = std::min(sizes[k], common);
        if (in.strictStart ? sweep > start : sweep >= start) {
            if (complete || sweep > end)
                CRecordSet::DrawLabel(dc, percents[k], size, CRect(percentLeft, rowTop, P.right, rowBottom),
                                      colour, 1, false);
            CRecordSet::DrawPieSlice(dc, square, start, std::min(end, sweep), in.colours[k]);
        }
        const int mid = (rowTop + rowBottom) / 2;
        CRecordSet::DrawLegendBox(dc, CRect(boxCentre - q, mid - q, boxCentre + q, mid + q), in.colours[k]);
        CRecordSet::DrawLabel(dc, in.labels[k], size, CRect(labelLeft, rowTop, percentLeft, rowBottom),
                              colour, 1, false);
    }
}

// Whether a pie's circle keeps a positive radius in the rectangle.
bool PieFits(const ChartAreas& a) {
    return std::min(a.plot.Width() / 4, a.plot.Height() / 2) - a.g > 0;
}

} // namespace

// ===== the drawing helpers

void CRecordSet::DrawShadedBar(QPainter& dc, const CRect& rect, const CColour& colour) {
    const int w = rect.Width();
    const int h = rect.Height();
    const int r = colour.GetRed(), g = colour.GetGreen(), b = colour.GetBlue();
    // A bar too low or too thin for its body (a bar of no height while the chart rises) leaves
    // nothing: the painter never gets a negative size.
    if (w - 4 <= 0)
        return;
    if (h - 4 > 0)
        dc.fillRect(QRectF(rect.left + 4, rect.top + 2, w - 4, h - 4), QColor(r / 2, g / 2, b / 2, 100));
    if (h - 2 <= 0)
        return;
    const QRectF body(rect.left, rect.top, w - 4, h - 2);
    const QColor light(std::min(255, r * 5 / 4), std::min(255, g * 5 / 4), std::min(255, b * 5 / 4));
    const QColor dark(r * 4 / 5, g * 4 / 5, b * 4 / 5);
    dc.fillRect(body, QBrush(MakeLinearGradient(body, light, dark, 70.0f)));
    QPen outline(QColor(r / 3, g / 3, b / 3), w >= 20 ? 2.0 : 1.0);
    outline.setJoinStyle(Qt::MiterJoin);
    dc.setPen(outline);
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(body);
}

void CRecordSet::DrawLegendBox(QPainter& dc, const CRect& rect, const CColour& colour) {
    const int w = rect.Width();
    const int h = rect.Height();
    if (h < 1 || w < 1)
        return;
    const int r = colour.GetRed(), g = colour.GetGreen(), b = colour.GetBlue();
    const QRectF body(rect.left, rect.top, w, h);
    dc.fillRect(body.translated(4, 2), QColor(r / 3, g / 3, b / 3, 100));
    const QColor light(std::min(255, r * 6 / 5), std::min(255, g * 6 / 5), std::min(255, b * 6 / 5));
    const QColor dark(r * 4 / 5, g * 4 / 5, b * 4 / 5);
    dc.fillRect(body, QBrush(MakeLinearGradient(body, light, dark, 70.0f)));
    QPen outline(QColor(r / 2, g / 2, b / 2), 2.0);
    outline.setJoinStyle(Qt::MiterJoin);
    dc.setPen(outline);
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(body);
}

void CRecordSet::DrawPieSlice(QPainter& dc, const QRectF& square, double a, double b, const CColour& colour) {
    if (square.width() <= 0 || square.height() <= 0)
        return;
    const int r = colour.GetRed(), g = colour.GetGreen(), bl = colour.GetBlue();
    const QColor light(std::min(255, r * 4 / 3), std::min(255, g * 4 / 3), std::min(255, bl * 4 / 3));
    const QColor dark(r * 3 / 4, g * 3 / 4, bl * 3 / 4);
    QPen outline(QColor(r / 2, g / 2, bl / 2), 2.0);
    outline.setJoinStyle(Qt::MiterJoin);
    const double sweep = std::fabs(b - a);
    QPainterPath path;
    if (sweep > 359.9) {
        path.addEllipse(square);
    } else {
        // Twelve o'clock is 90 degrees counter-clockwise from the painter's zero; a negative
        // span runs clockwise.
        path.moveTo(square.center());
        path.arcTo(square, 90.0 - std::min(a, b), -sweep);
        path.closeSubpath();
    }
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.fillPath(path, QBrush(MakeLinearGradient(square, light, dark, 70.0f)));
    dc.strokePath(path, outline);
    dc.restore();
}

int CRecordSet::FitFontSize(const QString& text, const CRect& rect, bool vertical) {
    const QString trimmed = text.trimmed();
    const int words = 1 + int(trimmed.count(QLatin1Char(' '))) + int(trimmed.count(QLatin1Char('\n')));
    double width = rect.Width();
    double height = rect.Height();
    if (vertical)
        std::swap(width, height);
    // A box of no width would measure without a limit.
    if (width <= 0 || height <= 0)
        return 8;
    StringFormat format;
    format.alignment = StringAlignment::Center;
    format.lineAlignment = StringAlignment::Center;
    const QRectF box(0, 0, width, height);
    int size = int(std::min(40.0, height));
    while (size > 8) {
        const TextMeasure m =
            MeasureString(trimmed, MakePixelFont(QStringLiteral("Tahoma"), float(size)), box, format);
        if (m.charactersFitted >= trimmed.size() && m.bounds.width() < width && m.bounds.height() < height &&
            m.linesFilled <= words)
            return size;
        size -= std::max(1, size / 8);
    }
    return 8;
}

void CRecordSet::DrawLabel(QPainter& dc, const QString& text, int size, const CRect& rect,
                           const QColor& colour, int alignment, bool vertical) {
    DrawText(dc, text, size, rect, colour, alignment, vertical, 0);
}

CColour CRecordSet::GetOptionColour(int option, int count) const {
    if (IsMedalTable() && option == 0)
        return HueColour(kHueCorrect);
    if (IsMedalTable() && option == 1)
        return HueColour(kHueWrong);
    return HueColour(count > 0 ? option * 360 / count : 0);
}

QString CRecordSet::GetShortName(const CStudent& pupil) {
    if (!pupil.GetDisplayName().isEmpty())
        return pupil.GetDisplayName();
    const int handset = pupil.GetHandsetId();
    return handset > 0 ? GetText(123) + IntToString(handset) : QString();
}

QString CRecordSet::GetChartName(const CStudent& pupil) {
    if (pupil.GetSurname().isEmpty())
        return GetShortName(pupil);
    return pupil.GetForename() + QLatin1Char(' ') + pupil.GetSurname();
}

// ===== the charts

void CRecordSet::DrawItemBars(QPainter& dc, const CRect& rect, bool showFootnote, bool markCorrect, int item,
                              const int* progress) {
    PainterState state(dc);
    dc.setRenderHint(QPainter::Antialiasing, false);
    FillWhite(dc, rect);
    if (item < 0 || item >= GetItemCount())
        return;
    const int n = GetOptionCount(item);
    if (n <= 0)
        return;
    const ChartAreas a(rect, false);
    const CRect& P = a.plot;
    const int B = std::min(P.Width() / 10, 80);
    const int w = (P.Width() - 5 * B / 4) / n;
    const int G = P.Height() - 5 * B / 4;
    const int H = P.bottom - B;
    const int x0 = P.left + B;
    if (B <= 0 || w <= 0 || G <= 0)
        return;

    std::vector<int> counts(n);
    QStringList labels;
    int largest = 0;
    for (int i = 0; i < n; ++i) {
        counts[i] = CountPupilsWithOption(item, i);
        labels << GetOptionText(item, i);
        largest = std::max(largest, counts[i]);
    }
    const CappedPen pen = AxisPen(P.Width() >= 200 ? kAxisWidth : 1.0f);
    const bool vertical = B > w;
    std::vector<int> sizes(n);
    for (int i = 0; i < n; ++i)
        sizes[i] = FitFontSize(labels[i], CRect(x0 + i * w, H, x0 + i * w + w, P.bottom), vertical);
    const int common = CommonLabelSize(sizes);
    const bool complete = ClampedProgress(progress) >= 100;
    const int limit = complete ? G : ClampedProgress(progress) * G / 100;
    const int correct = GetCorrectIndex(item);

    for (int i = 0; i < n; ++i) {
        const int x = x0 + i * w;
        if (largest > 0) {
            const int h = std::min(limit, G * counts[i] / largest);
            const int inset = w / 8;
            DrawShadedBar(dc, CRect(x + inset, H - h, x + w - inset + 1, H + 1), GetOptionColour(i, n));
        }
        const QColor& colour = markCorrect && correct == i && complete ? kHighlightColour : kTextColour;
        DrawLabel(dc, labels[i], std::min(sizes[i], common), CRect(x, H, x + w, P.bottom), colour, 1,
                  vertical);
    }

    dc.setRenderHint(QPainter::Antialiasing, true);
    DrawSeparators(dc, pen, x0, w, n, H, P.bottom);
    DrawScale(dc, pen, largest,
              ScaleLayout{P.left,
                          H,
                          G,
                          {P.left + 6 * B / 8, P.left + 7 * B / 8},
                          P.left + B,
                          B / 2,
                          P.left + 3 * B / 4,
                          B / 4});
    DrawFitted(dc, IntToString(item + 1) + QStringLiteral(") ") + GetItemText(item), a.title, kTextColour);
    pen.DrawLine(dc, QPointF(P.left + 7 * B / 8, H), QPointF(x0 + n * w + B / 8, H));
    DrawArrowAxis(dc, pen, QPointF(P.left + B, H + B / 8), QPointF(P.left + B, P.top - B / 8));
    if (showFootnote) {
        const QString footnote = GetFastestAnswerText(item);
        if (!footnote.isEmpty())
            DrawFitted(dc, footnote, a.footnote, kFootnoteColour);
    }
}

namespace {

// What the pupil charts show: the listed pupil (null for the whole class, pupil -1), how many
// pupils are listed, and the right, wrong and unanswered counts of the pupil or their sums over
// the listed pupils.
struct PupilOutcomes {
    const CStudent* one = nullptr;
    int listed = 0;
    std::array<int, 3> counts = {0, 0, 0};
};

// Nothing when there is nothing to show (no class, nobody listed).
std::optional<PupilOutcomes> FindPupilOutcomes(const CClass* pupils, int pupil) {
    if (!pupils)
        return std::nullopt;
    const CClass& list = *pupils;
    PupilOutcomes found;
    found.listed = list.GetListedCount();
    if (pupil == -1) {
        if (found.listed <= 0)
            return std::nullopt;
        for (int p = 0; p < found.listed; ++p)
            if (const CStudent* s = list.GetListedStudent(p)) {
                found.counts[0] += s->m_correct;
                found.counts[1] += s->m_wrong;
                found.counts[2] += s->m_unanswered;
            }
        return found;
    }
    if (pupil < 0 || pupil >= found.listed)
        return std::nullopt;
    found.one = list.GetListedStudent(pupil);
    if (!found.one)
        return std::nullopt;
    found.counts = {found.one->m_correct, found.one->m_wrong, found.one->m_unanswered};
    return found;
}

// The three outcomes' names and hues, in the order of their counts.
QString OutcomeName(int outcome) {
    return GetText(157 + outcome);
}
constexpr int kOutcomeHues[3] = {kHueCorrect, kHueWrong, kHueUnanswered};

QString PupilTitle(const CStudent& pupil) {
    QString title = CRecordSet::GetChartName(pupil);
    if (pupil.HasRankText())
        title += QStringLiteral(" (") + pupil.GetRankText() + QLatin1Char(')');
    return title;
}

} // namespace

void CRecordSet::DrawPupilBars(QPainter& dc, const CRect& rect, int pupil, const int* progress) {
    const std::optional<PupilOutcomes> outcomes = FindPupilOutcomes(GetClassList(), pupil);
    if (!outcomes)
        return;
    const CStudent* one = outcomes->one;
    PainterState state(dc);
    dc.setRenderHint(QPainter::Antialiasing, false);

    // One pupil's counts as they are, the class's as averages per listed pupil.
    double values[3] = {0, 0, 0};
    QString shown[3];
    for (int i = 0; i < 3; ++i) {
        const int count = outcomes->counts[size_t(i)];
        values[i] = one ? count : double(count) / outcomes->listed;
        shown[i] = one ? IntToString(count) : FormatFixedPoint(values[i], 1);
    }
    // The scale reaches the largest value, rounded up to a whole number: a bar never stands
    // above the scale's top, and 1.6 and 1.0 stand at their own heights.
    const int largest = int(std::ceil(std::max({values[0], values[1], values[2]})));
    QStringList labels;
    for (int i = 0; i < 3; ++i)
        labels << OutcomeName(i) + QStringLiteral(" (") + shown[i] + QLatin1Char(')');

    FillWhite(dc, rect);
    const ChartAreas a(rect, false);
    const CRect& P = a.plot;
    const FixedBarLayout l(P, 3);
    if (!l.Fits())
        return;
    std::vector<int> sizes(3);
    for (int i = 0; i < 3; ++i)
        sizes[i] = FitFontSize(labels[i], CRect(l.x0 + i * l.w, l.E, l.x0 + (i + 1) * l.w, P.bottom), false);
    const int common = CommonLabelSize(sizes);
    const int percent = ClampedProgress(progress);
    const int limit = percent >= 100 ? l.D : percent * l.D / 100;
    for (int i = 0; i < 3; ++i) {
        const int x = l.x0 + i * l.w;
        if (largest > 0) {
            const double h = std::min(double(limit), l.D * values[i] / largest);
            const int top = int(l.E - h);
            DrawShadedBar(dc, CRect(x + l.w / 8, top, x + l.w - l.w / 8 + 1, l.E + 1),
                          HueColour(kOutcomeHues[i]));
        }
        DrawLabel(dc, labels[i], std::min(sizes[i], common), CRect(x, l.E, x + l.w, P.bottom), kTextColour, 1,
                  false);
    }
    dc.setRenderHint(QPainter::Antialiasing, true);
    DrawFixedAxes(dc, P, l, 3, largest);
    const QString title = one ? PupilTitle(*one) : GetText(1120) + QLatin1Char('\n') + GetCountStatistics();
    DrawFitted(dc, title, a.title, kTextColour);
    DrawFixedAxisLines(dc, P, l, 3);
    QString axisTitle = GetText(1114);
    if (!one)
        axisTitle += QStringLiteral(" (") + GetText(1638) + QLatin1Char(')');
    DrawFitted(dc, axisTitle, a.side, kTextColour, true);
}

void CRecordSet::DrawItemPie(QPainter& dc, const CRect& rect, bool showFootnote, bool markCorrect, int item,
                             const int* progress) {
    if (item < 0 || item >= GetItemCount())
        return;
    PainterState state(dc);
    dc.setRenderHint(QPainter::Antialiasing, false);
    FillWhite(dc, rect);
    const int n = GetOptionCount(item);
    if (n <= 0)
        return;
    const ChartAreas a(rect, false);
    if (!PieFits(a))
        return;
    PieInput in;
    for (int k = 0; k < n; ++k) {
        in.counts.push_back(CountPupilsWithOption(item, k));
        in.labels << GetOptionText(item, k);
        in.colours.push_back(GetOptionColour(k, n));
    }
    in.highlighted = markCorrect ? GetCorrectIndex(item) : -1;
    DrawPie(dc, a, in, ClampedProgress(progress));
    DrawFitted(dc, GetItemText(item), a.title, kTextColour);
    if (showFootnote) {
        const QString footnote = GetFastestAnswerText(item);
        if (!footnote.isEmpty())
            DrawFitted(dc, footnote, a.footnote, kFootnoteColour);
    }
}

void CRecordSet::DrawPupilPie(QPainter& dc, const CRect& rect, int pupil, const int* progress) {
    const std::optional<PupilOutcomes> outcomes = FindPupilOutcomes(GetClassList(), pupil);
    if (!outcomes)
        return;
    PainterState state(dc);
    dc.setRenderHint(QPainter::Antialiasing, false);
    FillWhite(dc, rect);
    const ChartAreas a(rect, false);
    if (!PieFits(a))
        return;
    PieInput in;
    for (int k = 0; k < 3; ++k) {
        in.counts.push_back(outcomes->counts[size_t(k)]);
        in.labels << OutcomeName(k);
        in.colours.push_back(HueColour(kOutcomeHues[k]));
    }
    in.strictStart = true;
    DrawPie(dc, a, in, ClampedProgress(progress));
    const QString title = outcomes->one ? PupilTitle(*outcomes->one)
                                        : GetText(1120) + QLatin1Char('\n') + GetPercentStatistics();
    DrawFitted(dc, title, a.title, kTextColour);
}

void CRecordSet::DrawScoreDistribution(QPainter& dc, const CRect& rect, const int* progress) {
    const CClass* pupils = GetClassList();
    const int listed = pupils ? pupils->GetListedCount() : 0;
    if (listed <= 0)
        return;
    const CClass& list = *pupils;
    PainterState state(dc);
    dc.setRenderHint(QPainter::Antialiasing, false);
    const int bars = std::max(0, GetItemCount()) + 1;
    std::vector<int> counts(bars, 0);
    for (int p = 0; p < listed; ++p)
        if (const CStudent* s = list.GetListedStudent(p))
            if (s->m_correct >= 0 && s->m_correct < bars)
                ++counts[s->m_correct];
    const int largest = *std::max_element(counts.begin(), counts.end());

    FillWhite(dc, rect);
    const ChartAreas a(rect, true);
    const CRect& P = a.plot;
    const FixedBarLayout l(P, bars);
    if (!l.Fits())
        return;
    std::vector<int> sizes(bars);
    QStringList labels;
    for (int s = 0; s < bars; ++s) {
        labels << IntToString(s);
        sizes[s] = FitFontSize(labels[s], CRect(l.x0 + s * l.w, l.E, l.x0 + (s + 1) * l.w, P.bottom), false);
    }
    const int common = CommonLabelSize(sizes);
    const int percent = ClampedProgress(progress);
    const int limit = percent < 100 ? percent * l.D / 100 : l.D;
    const CColour green = HueColour(kHueCorrect);
    for (int s = 0; s < bars; ++s) {
        const int x = l.x0 + s * l.w;
        if (largest > 0) {
            const int h = std::min(limit, l.D * counts[s] / largest);
            // No inset: neighbouring scores touch.
            DrawShadedBar(dc, CRect(x, l.E - h, x + l.w + 1, l.E + 1), green);
        }
        DrawLabel(dc, labels[s], std::min(sizes[s], common), CRect(x, l.E, x + l.w, P.bottom), kTextColour, 1,
                  false);
    }
    dc.setRenderHint(QPainter::Antialiasing, true);
    DrawFixedAxes(dc, P, l, bars, largest);
    DrawFitted(dc, GetText(1124) + QLatin1Char('\n') + GetCountStatistics(), a.title, kTextColour);
    DrawFixedAxisLines(dc, P, l, bars);
    DrawFitted(dc, GetText(1123),
               CRect(rect.left + a.g, rect.bottom - 3 * a.g / 2, rect.right - a.g, rect.bottom - a.g / 2),
               kTextColour);
    DrawFitted(dc, GetText(1122), a.side, kTextColour, true);
}

void CRecordSet::DrawColumnHeader(QPainter& dc, const CRect& rect, int column) {
    // The popup over a question's column: that question's bars, final, the right option marked.
    DrawItemBars(dc, rect, false, true, column, nullptr);
}

// ===== the footnote

QString CRecord::GetFastestAnswerText(const CClass* pupils) {
    // Without a class there is no one to name.
    if (!pupils)
        return {};
    const CClass& list = *pupils;
    uint32_t best = 1000000;
    const CStudent* fastest = nullptr;
    // In list order: a later pupil with the same time does not take the place of an earlier one.
    for (int i = 0; i < list.GetStudentCount(); ++i) {
        const CStudent* pupil = list.GetStudent(i);
        // A pupil without an entry has no time; asking would make an empty entry.
        if (!pupil || !HasEntry(pupil->m_id))
            continue;
        const uint32_t time = GetAnswerTime(pupil->m_id);
        if (time == CRecordEntry::kNoTime || time >= best || !IsCorrect(pupil->m_id))
            continue;
        best = time;
        fastest = pupil;
    }
    if (!fastest)
        return {};
    QString name = fastest->GetDisplayName();
    if (name.isEmpty())
        name = GetText(123) + QLatin1Char(' ') + IntToString(fastest->GetHandsetId());
    return GetText(1119) + QStringLiteral(":   ") + name + QStringLiteral("   ") +
           FormatFixedPoint(best / 1000.0, 2) + QLatin1Char('s');
}
