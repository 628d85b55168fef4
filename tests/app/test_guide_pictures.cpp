// The pictures of the program in the guide, drawn by the program from the sample activity kept
// beside the guide (docs/examples/capitals.zkf, opened through the application as a teacher opens
// it), each reached the way a teacher reaches it: the main window presenting the page, with tiles
// marked by clicks and a pen ring and a highlighter stroke drawn with the mouse; and a private poll
// on the same page, started from the ribbon with a class of colour handsets, answered by the
// letters the pupils press, and shown in the Views menu's Chips view, each pupil's chip standing on
// the tile chosen. They are written to guide-pictures/ in the build folder and, when
// ZK_GUIDE_PICTURES names a folder (docs/images/update.sh names docs/images), there too, so that
// the guide's pictures follow the program; and each is compared with the guide's own picture in
// docs/images, so that a change to what they show fails here until the guide's pictures are drawn
// again.

#include "ActivityCommandSupport.h"
#include "SessionTestSupport.h"

#include "app/support/ColourClassSupport.h"
#include "document/DocInputHost.h"
#include "handsets/SessionReceivers.h"
#include "services/CommandIds.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "support/SimulatedColourReceiver.h"
#include "wall/SketchArea.h"
#include "wall/Tile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int kGuidePupils = 24;
// The colour handsets' keys of the letters A to L, the letters of the sample page's twelve tiles.
constexpr int kLetterKeys[] = {2, 37, 28, 18, 17, 26, 34, 38, 23, 30, 22, 14};
// Which country each pupil would most like to visit, by its tile's letter: every pupil but the
// last two answered.
constexpr char kGuideAnswers[] = "ABBCBDEBFCHBJCBLDBCHAB";
constexpr int kAnswered = int(sizeof(kGuideAnswers)) - 1;

class SilentInput : public CDocInputHost {
public:
    void PlaySound(int, int, int, int) override {}
    bool IsShiftDown() const override { return false; }
};

QString SampleActivity() {
    return QDir::cleanPath(FixturePath(QStringLiteral("../../docs/examples/capitals.zkf")));
}

// The picture saved where the guide's pictures are kept for this run; false when a save failed.
bool SavePicture(const QImage& picture, const QString& name) {
    QStringList folders{QCoreApplication::applicationDirPath() + QStringLiteral("/guide-pictures")};
    const QString asked = qEnvironmentVariable("ZK_GUIDE_PICTURES");
    if (!asked.isEmpty())
        folders << asked;
    bool saved = true;
    for (const QString& folder : folders)
        saved = QDir().mkpath(folder) && picture.save(folder + QLatin1Char('/') + name) && saved;
    return saved;
}

// The guide's picture and the one drawn now may differ where another machine draws them: the
// window's own labels are laid out in the desktop's default font, which fontconfig picks among the
// fonts installed, and another version of a font or of its rasteriser draws the edges of its
// signs otherwise (smoothed or not, a pixel wider). What a picture shows must not differ: a word,
// a chip, a mark or a stroke missing or moved. So each pixel of one picture is held against the
// colours within a pixel of the same place in the other: an edge's pixel is a blend of the ink
// and the ground beside it, which the other picture has there too, while a missing word's ink has
// nothing like it near. Each way, pixels that agree with nothing near them are counted region by
// region, and a region with more than a few of them parts the pictures: a word of a tile, or a
// label of the ribbon, fills its regions with them, where a font's edges leave none.
constexpr int kRegion = 16;          // the side of a region, in pixels
constexpr int kLoneInRegion = 24;    // pixels a region may hold that agree with nothing near them
constexpr int kColourTolerance = 24; // in each channel, beyond the colours near

struct Parting {
    int regions = 0; // regions parted
    int pixels = 0;  // pixels that agree with nothing near them, in all regions
    int most = 0;    // the most of them in one region
    QImage where;    // the first picture in grey, those pixels in red, parted regions framed
};

// Whether the colour lies among the colours of `other` within one pixel of (x, y).
bool AgreesNear(QRgb colour, const QImage& other, int x, int y) {
    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
    for (int row = std::max(0, y - 1); row <= std::min(other.height() - 1, y + 1); ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(other.constScanLine(row));
        for (int column = std::max(0, x - 1); column <= std::min(other.width() - 1, x + 1); ++column) {
            const int channels[3] = {qRed(line[column]), qGreen(line[column]), qBlue(line[column])};
            for (int c = 0; c < 3; ++c) {
                low[c] = std::min(low[c], channels[c]);
                high[c] = std::max(high[c], channels[c]);
            }
        }
    }
    // Where the other picture has an edge near, its ink may be drawn darker or lighter by half
    // the edge's contrast; where it has none, the colour must be its colour.
    const int channels[3] = {qRed(colour), qGreen(colour), qBlue(colour)};
    for (int c = 0; c < 3; ++c) {
        const int slack = kColourTolerance + (high[c] - low[c]) / 2;
        if (channels[c] < low[c] - slack || channels[c] > high[c] + slack)
            return false;
    }
    return true;
}

Parting PartingOf(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    Parting out;
    out.where = QImage(x.size(), QImage::Format_RGB32);
    const int columns = (x.width() + kRegion - 1) / kRegion;
    const int rows = (x.height() + kRegion - 1) / kRegion;
    QList<int> lone(columns * rows, 0);
    for (int row = 0; row < x.height(); ++row) {
        const auto* first = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* second = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        auto* marked = reinterpret_cast<QRgb*>(out.where.scanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            const bool alone =
                !AgreesNear(first[column], y, column, row) || !AgreesNear(second[column], x, column, row);
            const int grey = qGray(first[column]);
            marked[column] = alone ? qRgb(255, 0, 0) : qRgb(grey, grey, grey);
            if (alone) {
                ++out.pixels;
                ++lone[row / kRegion * columns + column / kRegion];
            }
        }
    }
    QPainter frames(&out.where);
    frames.setPen(QColor(255, 0, 0));
    for (int i = 0; i < lone.size(); ++i) {
        out.most = std::max(out.most, lone[i]);
        if (lone[i] > kLoneInRegion) {
            ++out.regions;
            frames.drawRect(i % columns * kRegion, i / columns * kRegion, kRegion - 1, kRegion - 1);
        }
    }
    return out;
}

// The picture drawn now parted from the guide's picture of that name; the pixels that moved are
// marked in guide-pictures/NAME-parted.png when any region parted.
Parting PartingFromTheGuide(const QImage& drawn, const QString& name) {
    const QString committed = QDir::cleanPath(FixturePath(QStringLiteral("../../docs/images/") + name));
    const QImage guide(committed);
    EXPECT_FALSE(guide.isNull()) << "the guide has no picture " << committed.toStdString();
    EXPECT_EQ(guide.size(), drawn.size()) << name.toStdString() << ": docs/images/update.sh draws it again";
    if (guide.isNull() || guide.size() != drawn.size())
        return {1, 0, 0, {}};
    Parting parting = PartingOf(drawn, guide);
    if (parting.regions > 0) {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/guide-pictures");
        QDir().mkpath(folder);
        parting.where.save(folder + QLatin1Char('/') + QFileInfo(name).completeBaseName() +
                           QStringLiteral("-parted.png"));
    }
    return parting;
}

// The picture drawn now shows what the guide's picture of that name shows.
void ExpectTheGuidesPicture(const QImage& drawn, const QString& name) {
    const Parting parting = PartingFromTheGuide(drawn, name);
    EXPECT_EQ(parting.regions, 0) << parting.regions << " regions of " << name.toStdString()
                                  << " differ from the guide's picture (marked in guide-pictures/): draw the "
                                     "guide's pictures again with docs/images/update.sh and commit them";
}

// The number of colours a picture shows, counted on a coarse grid: a window drawn blank shows one
// or two.
int ColoursShown(const QImage& picture) {
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 7)
        for (int x = 0; x < picture.width(); x += 7)
            colours.insert(picture.pixel(x, y));
    return int(colours.size());
}

struct GuidePictures : ::testing::Test {
    // Stands still unless a step is asked for, while a receiver's wait has to come to its end.
    SteppingClock clock;
    ViewFixture f{true};
    SilentInput input;
    CZephkoraDoc* doc = nullptr;
    CZephkoraView* view = nullptr;
    CWall* wall = nullptr;

    void SetUp() override {
        f.inputHost = &input;
        // A projector's size, the window as the program shows it at start.
        f.frame->showNormal();
        f.frame->setGeometry(0, 0, 1280, 800);
        // A copy: nothing the test does can reach the repository's file.
        const QString lesson = f.sandbox.Path() + QStringLiteral("/capitals.zkf");
        ASSERT_TRUE(QFile::copy(SampleActivity(), lesson)) << SampleActivity().toStdString();
        doc = dynamic_cast<CZephkoraDoc*>(f.app.OpenActivity(lesson));
        ASSERT_NE(doc, nullptr);
        view = f.ViewOf(doc);
        ASSERT_NE(view, nullptr);
        wall = doc->GetWall();
        ASSERT_EQ(wall->GetTileCount(), 12);
        clock.now += 2000; // past the input guard of a newly opened document
        wall->UpdateAllShades();
        doc->UpdateStatus();
        view->RedrawNow();
        ASSERT_TRUE(PumpUntil([&] { return !doc->m_rcWall.IsRectEmpty() && view->m_bActive; }));
        // From here on the test steps the page's sequences itself.
        view->KillTimer(CZephkoraView::TIMER_SEQUENCES);
        Tick();
        ASSERT_EQ(doc->m_bRelaid, 0);
    }
    void TearDown() override {
        CInteractive& session = f.app.m_session;
        session.SetMode(SessionMode::Idle);
        session.SetCurrentGame(nullptr);
        session.ClearGameDocument();
        session.RemoveAllChips();
        f.frame->AttachSession(nullptr);
        f.CloseDocuments();
    }

    void Tick() {
        clock.now += 40;
        view->OnTimer(CZephkoraView::TIMER_SEQUENCES);
    }
    void RunToIdle() {
        for (int i = 0; i < 5000 && !(doc->IsSequenceIdle() && doc->m_anims.empty()); ++i)
            Tick();
    }
    void ShowRibbonTab(const char* key) {
        CZephkoraRibbonBar* bar = f.frame->GetRibbonBar();
        ASSERT_TRUE(bar->SetActiveCategory(bar->GetCategoryIndex(QLatin1String(key)))) << key;
    }
    void Click(QPoint at) {
        SendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    // A stroke through the points, a few pixels a move, as a hand draws it.
    void Draw(const QList<QPoint>& points) {
        SendMouse(view, QEvent::MouseButtonPress, points.first(), Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i < points.size(); ++i)
            SendMouse(view, QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
        SendMouse(view, QEvent::MouseButtonRelease, points.last(), Qt::LeftButton, Qt::NoButton);
    }
    tile* TileNamed(const QString& country) const {
        for (tile* t : wall->Tiles())
            if (t->m_faceText == country)
                return t;
        ADD_FAILURE() << "no tile " << country.toStdString();
        return wall->Tiles().first();
    }
    // The strokes on the page and on its tiles.
    int InkStrokes() const {
        int strokes = wall->m_sketch->GetObjectCount() + wall->m_sketch->GetHighlightCount();
        for (const tile* t : wall->Tiles())
            if (const CSketchArea* layer = t->GetCurrentLayerIfMade())
                strokes += layer->GetObjectCount() + layer->GetHighlightCount();
        return strokes;
    }
    // A click on the command's control in the ribbon: the action the ribbon shares.
    static void Trigger(UINT id) {
        CCommandRouter::Instance().UpdateAll();
        CCommandRouter::Instance().Action(id)->trigger();
    }
    QImage Window() {
        CCommandRouter::Instance().UpdateAll();
        view->RedrawNow();
        QCoreApplication::processEvents();
        return f.frame->grab().toImage();
    }
};

TEST_F(GuidePictures, APageBeingPresented) {
    ShowRibbonTab("tools");
    // Three countries turned to their capitals with the Mark tool.
    Trigger(ID_MODE_MARK);
    const QStringList marked{QStringLiteral("Italy"), QStringLiteral("Greece"), QStringLiteral("Norway")};
    for (const QString& country : marked) {
        Click(QPoint(TileNamed(country)->m_rect.CenterPoint().x, TileNamed(country)->m_rect.CenterPoint().y));
        RunToIdle();
    }
    for (const QString& country : marked)
        EXPECT_EQ(TileNamed(country)->m_marked, 1) << country.toStdString();

    // A tile's word ringed with the pen, and another's underlined with the highlighter.
    Trigger(ID_MODE_PEN);
    const CRect ringed = TileNamed(QStringLiteral("Poland"))->m_rect;
    const double cx = ringed.CenterPoint().x, cy = ringed.CenterPoint().y;
    const double rx = ringed.Width() * 0.43, ry = ringed.Height() * 0.36;
    QList<QPoint> ring;
    for (int i = 0; i <= 90; ++i) {
        const double a = 3.6 + i * 6.7 / 90.0; // a little past one turn, as a hand closes a ring
        ring << QPoint(int(std::lround(cx + rx * std::cos(a))), int(std::lround(cy + ry * std::sin(a))));
    }
    Draw(ring);
    Trigger(ID_MODE_HIGHLIGHTER);
    const CRect underlined = TileNamed(QStringLiteral("Sweden"))->m_rect;
    const int lineY = underlined.CenterPoint().y + underlined.Height() * 3 / 10;
    QList<QPoint> line;
    for (int i = 0; i <= 40; ++i)
        line << QPoint(underlined.left + underlined.Width() / 6 + underlined.Width() * 2 / 3 * i / 40, lineY);
    Draw(line);
    EXPECT_EQ(InkStrokes(), 2);

    const QImage picture = Window();
    EXPECT_GT(ColoursShown(picture), 20);
    EXPECT_TRUE(SavePicture(picture, QStringLiteral("presenting.png")));
    ExpectTheGuidesPicture(picture, QStringLiteral("presenting.png"));

    // The comparison sees a word go: one tile's word wiped out parts the pictures, though its
    // pixels are fewer than a fiftieth of the picture's.
    tile* wiped = nullptr;
    for (tile* t : wall->Tiles())
        if (!wiped && !t->m_marked && !t->GetCurrentLayerIfMade())
            wiped = t;
    ASSERT_NE(wiped, nullptr);
    const QString word = wiped->m_faceText;
    // The page's texts share one fitted size: all are fitted again.
    const auto refit = [&] {
        for (tile* t : wall->Tiles())
            t->m_fitValid = 0;
        wall->ScaleTileFonts(doc->m_rcWall);
        wall->InvalidateTiles();
    };
    wiped->m_faceText.clear();
    refit();
    const QImage withoutTheWord = Window();
    const Parting missing = PartingFromTheGuide(withoutTheWord, QStringLiteral("presenting.png"));
    EXPECT_GT(missing.regions, 0) << "the tile's word " << word.toStdString() << " went unseen";
    int changed = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            changed += picture.pixel(x, y) != withoutTheWord.pixel(x, y) ? 1 : 0;
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, picture.width() * picture.height() / 50);
    wiped->m_faceText = word;
    refit();
    ASSERT_EQ(Window(), picture);

    // Signs drawn with other edges, as another font version or rasteriser draws them, part nothing:
    // the window's labels here drawn without smoothing.
    const QFont font = QApplication::font();
    QFont jagged = font;
    jagged.setStyleStrategy(QFont::NoAntialias);
    QApplication::setFont(jagged);
    const QImage otherEdges = Window();
    QApplication::setFont(font);
    EXPECT_NE(otherEdges, picture) << "the labels were drawn as before";
    const Parting edges = PartingFromTheGuide(otherEdges, QStringLiteral("presenting.png"));
    EXPECT_EQ(edges.regions, 0) << edges.pixels << " pixels agree with nothing near them, " << edges.most
                                << " in one region";

    // And a label of the ribbon gone: the last change, as the ribbon is not laid out again as it was.
    QAbstractButton* mark = nullptr;
    for (QAbstractButton* button :
         f.frame->GetRibbonBar()->findChildren<QAbstractButton*>(QStringLiteral("cmd_%1").arg(ID_MODE_MARK)))
        if (button->isVisible() && !button->text().isEmpty())
            mark = button;
    ASSERT_NE(mark, nullptr);
    const QString label = mark->text();
    mark->setText(QString());
    EXPECT_GT(PartingFromTheGuide(Window(), QStringLiteral("presenting.png")).regions, 0)
        << "the label " << label.toStdString() << " went unseen";
    mark->setText(label);
}

// The colour receiver on the other side of the transport, there before the driver looks for it.
struct ColourReceiverHolder {
    SimulatedColourReceiver sim;
};

struct GuidePoll : ColourReceiverHolder, GuidePictures {
    void TearDown() override {
        StopColourClass(f.app.m_session, clock);
        GuidePictures::TearDown();
    }
    static bool Enabled(UINT id) {
        CCmdUI ui(id);
        CCommandRouter::Instance().UpdateCommand(ui);
        return ui.enabled;
    }
    // The letter the tile of the pupil's chip shows, or '-' for no answer.
    char LetterChosen(int handset) const {
        const CChip* chip = f.app.m_session.FindChip(handset);
        if (!chip || !chip->HasChoice() || chip->GetChoice() >= wall->GetTileCount())
            return '-';
        return char('A' + wall->GetTile(chip->GetChoice())->m_number - 1);
    }
};

TEST_F(GuidePoll, APrivatePollInTheChipsView) {
    ShowRibbonTab("handsets");
    CInteractive& session = f.app.m_session;
    f.frame->AttachSession(&session);
    ConnectColourClass(session, clock, kGuidePupils);
    ASSERT_EQ(session.GetChipCount(), kGuidePupils);

    // Start Game, with Private Poll chosen in the game dialog.
    clock.step = 5;
    ASSERT_TRUE(StartGameFromRibbon(session, GameType::PrivatePoll));
    clock.step = 0;
    ASSERT_TRUE(doc->IsVoting());
    ASSERT_EQ(session.GetRunningGameType(), GameType::PrivatePoll);
    ASSERT_EQ(session.GetGameMode(), GameDisplay::Hidden);
    // The colour handsets name the tiles by letter, and the tiles show their letters.
    ASSERT_EQ(wall->m_coordinateMode, CoordinateMode::Letter);

    // The pupils press the letters of the tiles they choose.
    ASSERT_TRUE(PressOnEveryHandset(sim, ColourReceiverOf(session), kAnswered, [](int handset) {
        return kLetterKeys[kGuideAnswers[handset - 1] - 'A'];
    }));
    clock.now += 300;
    f.frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    for (int handset = 1; handset <= kGuidePupils; ++handset)
        EXPECT_EQ(LetterChosen(handset), handset <= kAnswered ? kGuideAnswers[handset - 1] : '-') << handset;

    // Views > Chips: each chip goes to the tile it chose.
    ASSERT_TRUE(Enabled(ID_ANSWERS_CHIPS));
    Trigger(ID_ANSWERS_CHIPS);
    ASSERT_EQ(session.GetGameMode(), GameDisplay::Chips);
    for (const tile* t : wall->Tiles()) {
        const char letter = char('A' + t->m_number - 1);
        EXPECT_EQ(int(t->m_chips.size()), int(std::count(kGuideAnswers, kGuideAnswers + kAnswered, letter)))
            << letter;
    }
    PlaceChipsAtTheirTargets(session);
    // Past the view's banner.
    clock.now += 6000;
    for (int i = 0; i < 22; ++i)
        view->repaint();

    const QImage picture = Window();
    EXPECT_GT(ColoursShown(picture), 20);
    EXPECT_TRUE(SavePicture(picture, QStringLiteral("poll.png")));
    ExpectTheGuidesPicture(picture, QStringLiteral("poll.png"));
}

} // namespace
