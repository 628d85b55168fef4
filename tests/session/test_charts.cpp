// The result charts drawn at 1024 x 768 (the presentation picture's size): where the plot, the
// slots, the baseline and the bars fall, the bar and slice colours, pies sweeping clockwise from
// twelve o'clock while they animate, labels turned upright in narrow slots, the fitted font
// sizes, the header popup's question chart, rectangles too small for a chart, and the data set's
// thumbnails. Every chart kind and both thumbnails are written to test-output/results.

#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/DataSet.h"
#include "results/RecordSet.h"
#include "results/Student.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "support/ListedSet.h"
#include "support/SessionServices.h"
#include "wall/Colour.h"
#include "wall/WallDialogs.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
const CRect kChart(0, 0, kWidth, kHeight);

// A set of items as the charts see one: through its getters only.
class ChartSet : public CRecordSet {
public:
    struct Item {
        QString text;
        QStringList options;
        std::vector<int> counts;
        int correct = -1;
        QString fastest;
    };
    std::vector<Item> items;
    bool medals = false;

    int GetItemCount() const override { return int(items.size()); }
    QString GetItemText(int item) const override { return items.at(item).text; }
    int GetOptionCount(int item) const override { return int(items.at(item).options.size()); }
    QString GetOptionText(int item, int option) const override {
        return items.at(item).options.value(option);
    }
    int CountPupilsWithOption(int item, int option) override { return items.at(item).counts.at(option); }
    int GetCorrectIndex(int item) const override { return items.at(item).correct; }
    QString GetFastestAnswerText(int item) override { return items.at(item).fastest; }
    bool IsMedalTable() const override { return medals; }
};

QImage Canvas(int width = kWidth, int height = kHeight, QColor fill = QColor(255, 255, 255)) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

void Save(const QImage& image, const QString& name) {
    QDir().mkpath(QStringLiteral("test-output/results"));
    EXPECT_TRUE(image.save(QStringLiteral("test-output/results/%1.png").arg(name)));
}

bool IsWhite(QRgb p) {
    return qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255;
}

// The pixel shows the hue (a chart fill: saturation 0.5, lighter and darker by the gradient).
bool HasHue(QRgb p, int hue) {
    const QColor c = QColor::fromRgb(p);
    if (c.hsvSaturation() < 60)
        return false;
    const int d = std::abs(c.hsvHue() - hue) % 360;
    return std::min(d, 360 - d) <= 6;
}

bool IsGreyish(QRgb p) {
    return QColor::fromRgb(p).hsvSaturation() < 20;
}

bool IsDark(QRgb p) {
    return qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100;
}

// Pixels of the region that are text red (the marked option's label).
int CountRed(const QImage& image, const QRect& region) {
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += qRed(p) > 150 && qGreen(p) < 110 && qBlue(p) < 110 ? 1 : 0;
        }
    return n;
}

// The bounding box of the not-white pixels in the region.
QRect InkBox(const QImage& image, const QRect& region) {
    QRect box;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (!IsWhite(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The pixel at radius r from the pie's centre, at the angle clockwise from twelve o'clock.
QRgb PieAt(const QImage& image, double degrees, double r = 100) {
    // 1024 x 768: margin 51, plot (51, 102, 973, 717); centre a quarter across, half down.
    const double cx = 51 + 922 / 4, cy = 102 + 615 / 2;
    const double a = degrees * M_PI / 180.0;
    return image.pixel(int(cx + r * std::sin(a)), int(cy - r * std::cos(a)));
}

class ChartTest : public ::testing::Test {
protected:
    // count pupils listed, with the given counters.
    void ListPupils(const std::vector<std::array<int, 3>>& counters) {
        for (size_t i = 0; i < counters.size(); ++i) {
            CStudent* s = pupils.GetStudent(int(i));
            s->SetForename(QStringLiteral("Pupil"));
            s->SetSurname(QString::number(i + 1));
            s->m_correct = counters[i][0];
            s->m_wrong = counters[i][1];
            s->m_unanswered = counters[i][2];
        }
        pupils.RebuildListed();
    }

    // Four options: 10, 5, 0 and 20 answers, the second one right.
    void FourOptions() {
        set.items.push_back({QStringLiteral("Which is the largest planet?"),
                             {QStringLiteral("Mars"), QStringLiteral("Jupiter"), QStringLiteral("Venus"),
                              QStringLiteral("Mercury")},
                             {10, 5, 0, 20},
                             1,
                             QStringLiteral("Fastest:   Anna   1.25s")});
    }

    SessionServices services{{{123, QStringLiteral("Handset")},
                              {130, QStringLiteral("Total")},
                              {157, QStringLiteral("Right")},
                              {ID_NEW_WITH_WIZARD, QStringLiteral("Wrong")},
                              {159, QStringLiteral("No answer")},
                              {1114, QStringLiteral("Answers")},
                              {1119, QStringLiteral("Fastest right answer")},
                              {1120, QStringLiteral("Whole class")},
                              {1122, QStringLiteral("Pupils")},
                              {1123, QStringLiteral("Score (right answers)")},
                              {1124, QStringLiteral("Score distribution")},
                              {1623, QStringLiteral("Yes")},
                              {1624, QStringLiteral("No")},
                              {1638, QStringLiteral("mean")},
                              {1639, QStringLiteral("standard deviation")}}};
    CClass pupils;
    CInteractive session{pupils};
    ChartSet& set = ListedSet<ChartSet>(session);
};

TEST_F(ChartTest, ItemBarsStandInTheirSlotsOnTheBaseline) {
    FourOptions();
    QImage image = Canvas(kWidth, kHeight, QColor(90, 90, 90));
    QPainter dc(&image);
    set.DrawItemBars(dc, kChart, true, true, 0, nullptr);
    dc.end();
    Save(image, QStringLiteral("item_bars"));

    // Slots 205 wide from x 131; the bar of 20 (the largest) rises the full 515 pixels from the
    // baseline at 637, the others in proportion; white above every bar.
    const int hues[4] = {0, 90, 180, 270};
    const int counts[4] = {10, 5, 0, 20};
    for (int i = 0; i < 4; ++i) {
        const int centre = 131 + 205 * i + 100;
        const int height = 515 * counts[i] / 20;
        SCOPED_TRACE(i);
        if (height > 0) {
            EXPECT_TRUE(HasHue(image.pixel(centre, 637 - height + 6), hues[i]));
            EXPECT_TRUE(HasHue(image.pixel(centre, 637 - 6), hues[i]));
            EXPECT_TRUE(HasHue(image.pixel(131 + 205 * i + 30, 637 - height / 2), hues[i]));
        }
        EXPECT_TRUE(IsWhite(image.pixel(centre, 637 - height - 6)));
        EXPECT_TRUE(IsWhite(image.pixel(centre, 110)));
        // The inset keeps the bars apart: the slot's edges stay white.
        EXPECT_TRUE(IsWhite(image.pixel(131 + 205 * i + 15, 600)));
    }
    // The baseline is the horizontal axis; the vertical axis stands at the first slot's left.
    EXPECT_TRUE(IsDark(image.pixel(131 + 205 * 2 + 100, 637)));
    EXPECT_TRUE(IsDark(image.pixel(131, 400)));
    EXPECT_TRUE(IsDark(image.pixel(131, 100))); // the arrow head above the plot's top (102)
    // Separators hang below the baseline between the slots.
    for (int k = 1; k < 4; ++k)
        EXPECT_TRUE(IsDark(image.pixel(131 + 205 * k, 650)));
    // The whole rectangle is the chart's: no pixel of the grey canvas is left.
    for (QPoint p : {QPoint(0, 0), QPoint(1023, 0), QPoint(0, 767), QPoint(1023, 767), QPoint(20, 400)})
        EXPECT_TRUE(IsWhite(image.pixel(p)));
    // The footnote in blue in the bottom band, the right option's label in red.
    int blue = 0;
    for (int y = 718; y < 768; ++y)
        for (int x = 51; x < 973; ++x) {
            const QRgb p = image.pixel(x, y);
            blue += qBlue(p) > 150 && qRed(p) < 110 && qGreen(p) < 110 ? 1 : 0;
        }
    EXPECT_GT(blue, 20);
    EXPECT_GT(CountRed(image, QRect(131 + 205, 640, 205, 76)), 20);
    EXPECT_EQ(CountRed(image, QRect(131, 640, 205, 76)), 0);
}

TEST_F(ChartTest, ItemBarsRiseWithProgressAndMarkTheRightOptionOnlyAtTheEnd) {
    FourOptions();
    struct Case {
        int progress;
        bool mark;
        int top; // of the largest bar
        bool red;
    };
    for (const Case& c : {Case{50, true, 637 - 257, false}, Case{100, true, 637 - 515, true},
                          Case{100, false, 637 - 515, false}, Case{0, true, 637, false}}) {
        SCOPED_TRACE(c.progress);
        QImage image = Canvas();
        QPainter dc(&image);
        set.DrawItemBars(dc, kChart, false, c.mark, 0, &c.progress);
        dc.end();
        const int centre = 131 + 205 * 3 + 100;
        EXPECT_TRUE(IsWhite(image.pixel(centre, c.top - 6)));
        if (c.top < 637 - 10) {
            EXPECT_TRUE(HasHue(image.pixel(centre, c.top + 6), 270));
        }
        // Below the limit every bar keeps its own height: 10 of 20 is 257 pixels.
        if (c.progress == 50) {
            EXPECT_TRUE(HasHue(image.pixel(131 + 100, 637 - 250), 0));
        }
        EXPECT_EQ(CountRed(image, QRect(131 + 205, 640, 205, 76)) > 20, c.red);
        // No footnote asked for.
        EXPECT_TRUE(InkBox(image, QRect(51, 720, 922, 47)).isEmpty());
    }
}

TEST_F(ChartTest, LabelsTurnUprightInSlotsNarrowerThanTheBand) {
    ChartSet::Item item{QStringLiteral("Months"), {}, {}, -1, {}};
    for (int i = 0; i < 12; ++i) {
        item.options << QStringLiteral("Month number %1").arg(i + 1);
        item.counts.push_back(i + 1);
    }
    set.items.push_back(item);
    FourOptions();
    QImage narrow = Canvas();
    QImage wide = Canvas();
    QPainter a(&narrow);
    set.DrawItemBars(a, kChart, false, false, 0, nullptr);
    a.end();
    QPainter b(&wide);
    set.DrawItemBars(b, kChart, false, false, 1, nullptr);
    b.end();
    Save(narrow, QStringLiteral("item_bars_12_options"));
    // Twelve slots of 68 pixels are narrower than the 80-pixel band: the label stands upright.
    const int w = (922 - 100) / 12;
    const QRect upright = InkBox(narrow, QRect(131 + 5 * w + 3, 645, w - 6, 717 - 645));
    ASSERT_FALSE(upright.isEmpty());
    EXPECT_GT(upright.height(), upright.width());
    const QRect lying = InkBox(wide, QRect(131 + 3, 645, 205 - 6, 717 - 645));
    ASSERT_FALSE(lying.isEmpty());
    EXPECT_GT(lying.width(), lying.height());
}

TEST_F(ChartTest, ItemPieSweepsClockwiseFromTwelve) {
    // A quarter for the first option, three quarters for the second.
    set.items.push_back(
        {QStringLiteral("Pie"),
         {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"), QStringLiteral("Four")},
         {1, 3, 0, 0},
         0,
         {}});
    QImage done = Canvas();
    QPainter dc(&done);
    set.DrawItemPie(dc, kChart, true, true, 0, nullptr);
    dc.end();
    Save(done, QStringLiteral("item_pie"));
    EXPECT_TRUE(HasHue(PieAt(done, 45), 0));
    EXPECT_TRUE(HasHue(PieAt(done, 135), 90));
    EXPECT_TRUE(HasHue(PieAt(done, 225), 90));
    EXPECT_TRUE(HasHue(PieAt(done, 315), 90));
    // The legend box of each option at 60 % across, in its row.
    const int boxX = 51 + 922 * 60 / 100;
    for (int k = 0; k < 4; ++k) {
        const int mid = (102 + 615 * (k + 1) / 6 + 102 + 615 * (k + 2) / 6) / 2;
        EXPECT_TRUE(HasHue(done.pixel(boxX - 4, mid - 4), k * 90)) << k;
    }
    // The right option's texts are red.
    const int rowTop = 102 + 615 / 6, rowBottom = 102 + 615 * 2 / 6;
    EXPECT_GT(CountRed(done, QRect(51 + 922 * 65 / 100, rowTop, 922 * 21 / 100, rowBottom - rowTop)), 20);

    // Half way: the first slice whole with its percentage; the second swept to six o'clock,
    // without its percentage.
    const int half = 50;
    QImage mid = Canvas();
    QPainter m(&mid);
    set.DrawItemPie(m, kChart, false, true, 0, &half);
    m.end();
    Save(mid, QStringLiteral("item_pie_progress_50"));
    EXPECT_TRUE(HasHue(PieAt(mid, 45), 0));
    EXPECT_TRUE(HasHue(PieAt(mid, 135), 90));
    EXPECT_TRUE(IsGreyish(PieAt(mid, 225)));
    EXPECT_TRUE(IsGreyish(PieAt(mid, 315)));
    const int percentLeft = 51 + 922 * 86 / 100;
    auto percentRow = [&](const QImage& image, int k) {
        const int top = 102 + 615 * (k + 1) / 6, bottom = 102 + 615 * (k + 2) / 6;
        return InkBox(image, QRect(percentLeft, top, 973 - percentLeft, bottom - top));
    };
    EXPECT_FALSE(percentRow(mid, 0).isEmpty());
    EXPECT_TRUE(percentRow(mid, 1).isEmpty());
    EXPECT_EQ(CountRed(mid, QRect(51 + 922 * 65 / 100, rowTop, 922 * 21 / 100, rowBottom - rowTop)), 0);

    // At 0 the legend is there, no slice is filled and no percentage shown.
    const int none = 0;
    QImage start = Canvas();
    QPainter s(&start);
    set.DrawItemPie(s, kChart, false, true, 0, &none);
    s.end();
    for (double angle : {45.0, 135.0, 225.0, 315.0})
        EXPECT_TRUE(IsGreyish(PieAt(start, angle))) << angle;
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(percentRow(start, k).isEmpty()) << k;
    EXPECT_TRUE(HasHue(start.pixel(boxX - 4, (102 + 615 / 6 + 102 + 615 * 2 / 6) / 2 - 4), 0));
}

TEST_F(ChartTest, OneOptionWithEveryAnswerIsAFullDisc) {
    set.items.push_back({QStringLiteral("All agree"),
                         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")},
                         {0, 0, 7, 0},
                         -1,
                         {}});
    QImage image = Canvas();
    QPainter dc(&image);
    set.DrawItemPie(dc, kChart, false, false, 0, nullptr);
    dc.end();
    Save(image, QStringLiteral("item_pie_one_option"));
    for (double angle = 5; angle < 360; angle += 30)
        EXPECT_TRUE(HasHue(PieAt(image, angle, 150), 180)) << angle;
}

TEST_F(ChartTest, AnItemWithoutAnswersHasNoBarsAndNoSlices) {
    set.items.push_back(
        {QStringLiteral("Nobody"), {QStringLiteral("A"), QStringLiteral("B")}, {0, 0}, -1, {}});
    QImage bars = Canvas();
    QPainter b(&bars);
    set.DrawItemBars(b, kChart, false, false, 0, nullptr);
    b.end();
    // Axes and labels only: no bar colour anywhere in the plot.
    for (int y = 110; y < 630; y += 7)
        for (int x = 140; x < 960; x += 7)
            ASSERT_TRUE(IsWhite(bars.pixel(x, y)) || IsGreyish(bars.pixel(x, y))) << x << "," << y;
    QImage pie = Canvas();
    QPainter p(&pie);
    set.DrawItemPie(p, kChart, false, false, 0, nullptr);
    p.end();
    EXPECT_TRUE(IsWhite(PieAt(pie, 90)));
    EXPECT_TRUE(InkBox(pie, QRect(51 + 922 / 2, 102, 922 / 2, 615)).isEmpty());
    EXPECT_FALSE(InkBox(pie, QRect(51, 25, 922, 51)).isEmpty()); // the title
}

TEST_F(ChartTest, WholeClassBarsBelowOneAverageScaleToOne) {
    // Averages 0.5 right, 0.25 wrong, 0.25 unanswered.
    ListPupils({{1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}});
    QImage image = Canvas();
    QPainter dc(&image);
    set.DrawPupilBars(dc, kChart, -1, nullptr);
    dc.end();
    Save(image, QStringLiteral("class_bars_below_one"));
    // Plot height 515, slots 274 wide from x 131, baseline 637: the right answers' bar reaches
    // half way up, the others a quarter.
    const int w = (922 - 100) / 3;
    EXPECT_TRUE(HasHue(image.pixel(131 + w / 2, 637 - 515 / 2 + 6), 120));
    EXPECT_TRUE(IsWhite(image.pixel(131 + w / 2, 637 - 515 / 2 - 6)));
    EXPECT_TRUE(HasHue(image.pixel(131 + w + w / 2, 637 - 515 / 4 + 6), 0));
    EXPECT_TRUE(IsWhite(image.pixel(131 + w + w / 2, 637 - 515 / 4 - 6)));
    EXPECT_TRUE(HasHue(image.pixel(131 + 2 * w + w / 2, 637 - 20), 240));
}

TEST_F(ChartTest, PupilChartsShowTheListedPupilOrNothing) {
    ListPupils({{3, 1, 1}, {1, 2, 2}});
    pupils.GetListedStudent(0)->SetRankText(QStringLiteral("1st"));
    for (int pupil : {-2, 2, 5}) {
        QImage image = Canvas(200, 150, QColor(90, 90, 90));
        QPainter dc(&image);
        set.DrawPupilBars(dc, CRect(0, 0, 200, 150), pupil, nullptr);
        set.DrawPupilPie(dc, CRect(0, 0, 200, 150), pupil, nullptr);
        dc.end();
        EXPECT_EQ(image.pixel(100, 75), qRgb(90, 90, 90)) << pupil;
    }
    QImage bars = Canvas();
    QPainter b(&bars);
    set.DrawPupilBars(b, kChart, 0, nullptr);
    b.end();
    Save(bars, QStringLiteral("pupil_bars"));
    // 3 right is the largest: the full height; 1 wrong a third of it.
    const int w = (922 - 100) / 3;
    EXPECT_TRUE(HasHue(bars.pixel(131 + w / 2, 637 - 515 + 6), 120));
    EXPECT_TRUE(HasHue(bars.pixel(131 + w + w / 2, 637 - 515 / 3 + 6), 0));
    EXPECT_TRUE(IsWhite(bars.pixel(131 + w + w / 2, 637 - 515 / 3 - 6)));

    const int done = 100;
    QImage pie = Canvas();
    QPainter p(&pie);
    set.DrawPupilPie(p, kChart, 0, &done);
    p.end();
    Save(pie, QStringLiteral("pupil_pie"));
    // 3 of 5 right from twelve o'clock (0..216 degrees), then wrong (216..288), unanswered.
    EXPECT_TRUE(HasHue(PieAt(pie, 100), 120));
    EXPECT_TRUE(HasHue(PieAt(pie, 250), 0));
    EXPECT_TRUE(HasHue(PieAt(pie, 320), 240));

    QImage classPie = Canvas();
    QPainter c(&classPie);
    set.DrawPupilPie(c, kChart, -1, &done);
    c.end();
    Save(classPie, QStringLiteral("class_pie"));
    // 4 of 10 right (0..144), 3 wrong (144..252), 3 unanswered.
    EXPECT_TRUE(HasHue(PieAt(classPie, 100), 120));
    EXPECT_TRUE(HasHue(PieAt(classPie, 200), 0));
    EXPECT_TRUE(HasHue(PieAt(classPie, 300), 240));

    QImage classBars = Canvas();
    QPainter cb(&classBars);
    set.DrawPupilBars(cb, kChart, -1, nullptr);
    cb.end();
    Save(classBars, QStringLiteral("class_bars"));
}

TEST_F(ChartTest, ScoreDistributionHasABarPerScore) {
    for (int i = 0; i < 5; ++i)
        FourOptions();
    // Scores 0..5: two pupils with 3 right, one with 5, one with 0.
    ListPupils({{3, 2, 0}, {5, 0, 0}, {3, 1, 1}, {0, 5, 0}});
    QImage image = Canvas();
    QPainter dc(&image);
    set.DrawScoreDistribution(dc, kChart, nullptr);
    dc.end();
    Save(image, QStringLiteral("score_distribution"));
    const int w = (922 - 100) / 6;
    const int expected[6] = {1, 0, 0, 2, 0, 1};
    for (int s = 0; s < 6; ++s) {
        const int centre = 131 + s * w + w / 2;
        const int height = 515 * expected[s] / 2;
        SCOPED_TRACE(s);
        EXPECT_TRUE(IsWhite(image.pixel(centre, 637 - height - 6)));
        if (height > 0) {
            EXPECT_TRUE(HasHue(image.pixel(centre, 637 - height + 6), 120));
        }
    }
    // Without an inset a bar fills its slot to the edges.
    EXPECT_TRUE(HasHue(image.pixel(131 + 3 * w + 3, 600), 120));

    // Without listed pupils nothing is drawn.
    CClass empty;
    CInteractive emptySession(empty);
    ChartSet& emptied = ListedSet<ChartSet>(emptySession);
    emptied.items = set.items;
    QImage none = Canvas(200, 150, QColor(90, 90, 90));
    QPainter n(&none);
    emptied.DrawScoreDistribution(n, CRect(0, 0, 200, 150), nullptr);
    n.end();
    EXPECT_EQ(none.pixel(100, 75), qRgb(90, 90, 90));
}

TEST_F(ChartTest, MedalTableColoursItsFirstTwoOptionsGreenAndRed) {
    set.medals = true;
    set.items.push_back(
        {QStringLiteral("Medals"),
         {QStringLiteral("Gold"), QStringLiteral("Silver"), QStringLiteral("Bronze"), QStringLiteral("Tin")},
         {4, 4, 4, 4},
         -1,
         {}});
    QImage image = Canvas();
    QPainter dc(&image);
    set.DrawItemBars(dc, kChart, false, false, 0, nullptr);
    dc.end();
    const int hues[4] = {120, 0, 180, 270};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(HasHue(image.pixel(131 + 205 * i + 100, 400), hues[i])) << i;
}

TEST_F(ChartTest, ARectangleTooSmallForTheLayoutIsOnlyWhite) {
    FourOptions();
    ListPupils({{1, 2, 3}, {2, 2, 2}});
    const int half = 50;
    using Draw = std::function<void(QPainter&, const CRect&)>;
    const std::vector<Draw> charts = {
        [&](QPainter& dc, const CRect& r) { set.DrawItemBars(dc, r, true, true, 0, nullptr); },
        [&](QPainter& dc, const CRect& r) { set.DrawItemPie(dc, r, true, true, 0, &half); },
        [&](QPainter& dc, const CRect& r) { set.DrawPupilBars(dc, r, 0, nullptr); },
        [&](QPainter& dc, const CRect& r) { set.DrawPupilBars(dc, r, -1, &half); },
        [&](QPainter& dc, const CRect& r) { set.DrawPupilPie(dc, r, -1, &half); },
        [&](QPainter& dc, const CRect& r) { set.DrawScoreDistribution(dc, r, nullptr); },
    };
    // Wide and flat: the margins alone are taller than the rectangle. Small: no room for the
    // fixed axes of the pupil bars and the distribution.
    const CRect flat(10, 10, 410, 50);
    const CRect small(10, 10, 40, 30);
    for (size_t i = 0; i < charts.size(); ++i)
        for (const CRect& r : {flat, small}) {
            if ((i <= 1 || i == 4) && r == small)
                continue; // the item bars' band and the pies' circles shrink with the rectangle
            QImage image = Canvas(420, 80, QColor(90, 90, 90));
            QPainter dc(&image);
            charts[i](dc, r);
            dc.end();
            const QRect drawn(r.left, r.top, r.Width(), r.Height());
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 420; ++x)
                    ASSERT_EQ(image.pixel(x, y),
                              drawn.contains(x, y) ? qRgb(255, 255, 255) : qRgb(90, 90, 90))
                        << "chart " << i << " in " << r.Width() << " x " << r.Height() << " at " << x << ","
                        << y;
        }
}

TEST_F(ChartTest, FitFontSizeStepsDownThroughItsSizes) {
    std::set<int> sizes;
    for (int width = 400; width >= 2; --width)
        sizes.insert(CRecordSet::FitFontSize(QStringLiteral("Abcdefgh"), CRect(0, 0, width, 60), false));
    EXPECT_EQ(sizes, (std::set<int>{40, 35, 31, 28, 25, 22, 20, 18, 16, 14, 13, 12, 11, 10, 9, 8}));
    // Turned on its side the height is the width to fill.
    EXPECT_EQ(CRecordSet::FitFontSize(QStringLiteral("Abcdefgh"), CRect(0, 0, 60, 400), true), 40);
    EXPECT_LT(CRecordSet::FitFontSize(QStringLiteral("Abcdefgh"), CRect(0, 0, 60, 400), false), 20);
    // A box lower than 40 starts at its height; no box at all gives the smallest size.
    EXPECT_LE(CRecordSet::FitFontSize(QStringLiteral("A"), CRect(0, 0, 100, 24), false), 24);
    EXPECT_EQ(CRecordSet::FitFontSize(QStringLiteral("A"), CRect(0, 0, 0, 0), false), 8);
    // Two words may take two lines, one word may not.
    const int twoWords = CRecordSet::FitFontSize(QStringLiteral("Abcd efgh"), CRect(0, 0, 90, 100), false);
    const int oneWord = CRecordSet::FitFontSize(QStringLiteral("Abcdefgh"), CRect(0, 0, 90, 100), false);
    EXPECT_GT(twoWords, oneWord);
}

TEST_F(ChartTest, HeaderPopupShowsTheQuestionsBars) {
    FourOptions();
    FourOptions();
    set.items[1].counts = {0, 0, 9, 0};
    set.items[1].correct = -1;
    CHeaderDlg popup;
    popup.resize(120, 90);
    popup.SetContent(&set, 1);
    const QImage& shown = popup.m_canvas;
    ASSERT_EQ(shown.size(), QSize(120, 90));
    Save(shown, QStringLiteral("header_popup_question"));
    // Only the third option has answers: its hue is the only one in the picture.
    int third = 0, other = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            third += HasHue(shown.pixel(x, y), 180) ? 1 : 0;
            other += HasHue(shown.pixel(x, y), 0) || HasHue(shown.pixel(x, y), 90) ||
                             HasHue(shown.pixel(x, y), 270)
                         ? 1
                         : 0;
        }
    EXPECT_GT(third, 100);
    EXPECT_EQ(other, 0);
}

// A quiz item whose right option is the third; answers by pupil id and time.
std::unique_ptr<CRecord> QuizRecord() {
    auto record = std::make_unique<CRecord>();
    record->m_question = QStringLiteral("Which ocean is the largest?");
    record->m_options = {QStringLiteral("Atlantic"), QStringLiteral("Indian"), QStringLiteral("Pacific"),
                         QStringLiteral("Arctic")};
    record->m_optionCount = 4;
    record->m_correctIndex = 2;
    return record;
}

void Answer(CRecord& record, int pupil, int option, uint32_t ms) {
    CRecordEntry& entry = record.GetEntry(pupil);
    entry.m_answerIndex = option;
    entry.m_responseTime = ms;
}

TEST_F(ChartTest, FootnoteNamesTheFastestRightAnswerTheEarlierPupilOnATie) {
    ListPupils({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    pupils.GetStudent(0)->GetDisplayNameBuffer() = QStringLiteral("Al");
    pupils.GetStudent(1)->GetDisplayNameBuffer() = QStringLiteral("Bo");
    pupils.GetStudent(2)->GetDisplayNameBuffer() = QStringLiteral("Cy");
    CQuestionSet& quiz = ListedSet<CQuestionSet>(session);
    quiz.AppendRecord(QuizRecord());
    CRecord& record = *quiz.GetRecord(0);
    Answer(record, 0, 1, 400);  // fastest, but wrong
    Answer(record, 1, 2, 1250); // right
    Answer(record, 2, 2, 1250); // as fast, later in the list
    Answer(record, 3, 2, 1900);
    EXPECT_EQ(quiz.GetFastestAnswerText(0), QStringLiteral("Fastest right answer:   Bo   1.25s"));

    // Pupils not listed count too; one without a display name is named by its handset.
    pupils.GetStudent(7)->GetDisplayNameBuffer().clear();
    Answer(record, 7, 2, 1000);
    EXPECT_EQ(quiz.GetFastestAnswerText(0), QStringLiteral("Fastest right answer:   Handset 0   1.00s"));
    // A time of 1000 s or more, and no time at all, are never the fastest.
    Answer(record, 7, 2, 1000000);
    Answer(record, 1, 2, CRecordEntry::kNoTime);
    EXPECT_EQ(quiz.GetFastestAnswerText(0), QStringLiteral("Fastest right answer:   Cy   1.25s"));
    // Nobody right: no footnote, and the chart's bottom band stays empty.
    for (int pupil = 0; pupil < 8; ++pupil)
        record.GetEntry(pupil).m_answerIndex = 0;
    EXPECT_TRUE(quiz.GetFastestAnswerText(0).isEmpty());
    QImage image = Canvas();
    QPainter dc(&image);
    quiz.DrawItemBars(dc, kChart, true, true, 0, nullptr);
    dc.end();
    EXPECT_TRUE(InkBox(image, QRect(51, 720, 922, 47)).isEmpty());
}

TEST_F(ChartTest, QuizSetChartsCountTheListedPupilsAnswers) {
    ListPupils({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    pupils.GetStudent(0)->GetDisplayNameBuffer() = QStringLiteral("Al");
    CQuestionSet& quiz = ListedSet<CQuestionSet>(session);
    quiz.AppendRecord(QuizRecord());
    CRecord& record = *quiz.GetRecord(0);
    Answer(record, 0, 2, 900);
    Answer(record, 1, 2, 1200);
    Answer(record, 2, 0, 1300);
    Answer(record, 3, 2, 1500);
    // An answer of a pupil who is not listed is not counted.
    Answer(record, 9, 0, 1000);
    QImage bars = Canvas();
    QPainter b(&bars);
    quiz.DrawItemBars(b, kChart, true, true, 0, nullptr);
    b.end();
    Save(bars, QStringLiteral("quiz_item_bars"));
    // Pacific 3 (full height), Atlantic 1 (a third).
    EXPECT_TRUE(HasHue(bars.pixel(131 + 2 * 205 + 100, 637 - 515 + 6), 180));
    EXPECT_TRUE(HasHue(bars.pixel(131 + 100, 637 - 515 / 3 + 6), 0));
    EXPECT_TRUE(IsWhite(bars.pixel(131 + 100, 637 - 515 / 3 - 6)));
    QImage pie = Canvas();
    QPainter p(&pie);
    const int done = 100;
    quiz.DrawItemPie(p, kChart, true, true, 0, &done);
    p.end();
    Save(pie, QStringLiteral("quiz_item_pie"));
    EXPECT_TRUE(HasHue(PieAt(pie, 45), 0));
    EXPECT_TRUE(HasHue(PieAt(pie, 200), 180));
}

// The data set's thumbnail as the register's header popup shows it.
QImage Thumbnail(CDataSet& data) {
    QImage image = Canvas(120, 90, QColor(90, 90, 90));
    QPainter dc(&image);
    data.DrawThumbnail(dc);
    dc.end();
    return image;
}

TEST_F(ChartTest, YesNoThumbnailIsAPieOfTheAnswers) {
    ListPupils({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    CDataSet& data =
        ListedSet<CDataSet>(session, QStringLiteral("Homework done"), false, CDataSet::YesNo, 0, QString());
    data.SetAnswer(0, QStringLiteral("yes"));
    data.SetAnswer(1, QStringLiteral("Yes"));
    data.SetAnswer(2, QStringLiteral("yes"));
    data.SetAnswer(3, QStringLiteral("no"));
    CHeaderDlg popup;
    popup.resize(120, 90);
    popup.SetContent(&data, -1);
    const QImage& image = popup.m_canvas;
    Save(image, QStringLiteral("thumbnail_yes_no"));
    // Of six listed pupils: one no (0..60 degrees), two unanswered (60..180), three yes.
    auto at = [&](double degrees) {
        const double a = degrees * M_PI / 180.0;
        return image.pixel(int(60 + 25 * std::sin(a)), int(45 - 25 * std::cos(a)));
    };
    EXPECT_TRUE(HasHue(at(30), 0));
    EXPECT_TRUE(HasHue(at(120), 240));
    EXPECT_TRUE(HasHue(at(270), 120));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(119, 89), qRgb(0, 0, 0));
    // The word and the count of each side: yes at the left, no at the right.
    for (const QRect& box :
         {QRect(4, 5, 30, 15), QRect(86, 5, 30, 15), QRect(4, 20, 20, 20), QRect(96, 20, 20, 20)})
        EXPECT_FALSE(InkBox(image, box.adjusted(0, 0, -1, -1)).isEmpty()) << box.x() << "," << box.y();

    // Nobody listed and no answers: a light grey circle.
    CClass empty;
    CInteractive emptySession(empty);
    CDataSet& blank =
        ListedSet<CDataSet>(emptySession, QStringLiteral("Blank"), false, CDataSet::TrueFalse, 0, QString());
    const QImage grey = Thumbnail(blank);
    EXPECT_EQ(grey.pixel(60, 45), qRgb(200, 200, 200));
    EXPECT_EQ(grey.pixel(119, 0), qRgb(0, 0, 0));
}

TEST_F(ChartTest, NumberThumbnailShowsMeanCountAndDeviation) {
    CDataSet data(QStringLiteral("Height"), false, CDataSet::Number, 0, QString());
    data.SetAnswer(0, QStringLiteral("2"));
    data.SetAnswer(1, QStringLiteral("4"));
    data.SetAnswer(2, QString());
    data.SetAnswer(3, QStringLiteral("6"));
    const QImage image = Thumbnail(data);
    Save(image, QStringLiteral("thumbnail_number"));

    // What the value rows must show: mean 4 of 3 answers, standard deviation 2.
    auto expected = [](const QString& mean, const QString& count, const QString& deviation) {
        QImage rows = Canvas(120, 90);
        QPainter dc(&rows);
        const QColor red(192, 0, 0);
        CRecordSet::DrawLabel(dc, mean, 10, CRect(5, 25, 115, 45), red, 0, false);
        CRecordSet::DrawLabel(dc, count, 10, CRect(5, 25, 115, 45), red, 2, false);
        CRecordSet::DrawLabel(dc, deviation, 10, CRect(5, 60, 115, 80), red, 0, false);
        dc.end();
        return rows;
    };
    auto sameRows = [](const QImage& a, const QImage& b) {
        for (int y : {25, 60})
            for (int dy = 0; dy < 20; ++dy)
                for (int x = 5; x < 115; ++x)
                    if (a.pixel(x, y + dy) != b.pixel(x, y + dy))
                        return false;
        return true;
    };
    EXPECT_TRUE(sameRows(image, expected(QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2"))));
    EXPECT_FALSE(sameRows(image, expected(QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("2"))));

    CDataSet one(QStringLiteral("Height"), false, CDataSet::Number, 0, QString());
    one.SetAnswer(5, QStringLiteral("1.5"));
    EXPECT_TRUE(
        sameRows(Thumbnail(one), expected(QStringLiteral("1.5"), QStringLiteral("1"), QStringLiteral("-"))));
    CDataSet none(QStringLiteral("Height"), false, CDataSet::Number, 0, QString());
    EXPECT_TRUE(
        sameRows(Thumbnail(none), expected(QStringLiteral("-"), QStringLiteral("0"), QStringLiteral("-"))));
    // The labels in grey above the values.
    EXPECT_FALSE(InkBox(image, QRect(5, 10, 110, 15)).isEmpty());
    EXPECT_FALSE(InkBox(image, QRect(5, 45, 110, 15)).isEmpty());
}

TEST_F(ChartTest, PupilsAreNamedByDisplayNameElseByHandset) {
    CChip chip(7, 0);
    struct Case {
        const char* display;
        const char* forename;
        const char* surname;
        bool handset;
        const char* shortName;
        const char* chartName;
    };
    const Case cases[] = {
        {"Jo", "Joanna", "Smith", true, "Jo", "Joanna Smith"},
        {"", "Joanna", "Smith", true, "Handset7", "Joanna Smith"},
        {"Jo", "Joanna", "", true, "Jo", "Jo"},
        {"", "Joanna", "", true, "Handset7", "Handset7"},
        {"", "Joanna", "", false, "", ""},
    };
    for (const Case& c : cases) {
        CStudent pupil(3, &pupils);
        pupil.GetDisplayNameBuffer() = QString::fromLatin1(c.display);
        pupil.GetForenameBuffer() = QString::fromLatin1(c.forename);
        pupil.GetSurnameBuffer() = QString::fromLatin1(c.surname);
        pupil.m_chip = c.handset ? &chip : nullptr;
        EXPECT_EQ(CRecordSet::GetShortName(pupil), QString::fromLatin1(c.shortName))
            << c.display << c.handset;
        EXPECT_EQ(CRecordSet::GetChartName(pupil), QString::fromLatin1(c.chartName))
            << c.display << c.handset;
        pupil.m_chip = nullptr;
    }
}

} // namespace
