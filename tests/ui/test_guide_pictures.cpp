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

#include "document/DocInputHost.h"
#include "handsets/SessionReceivers.h"
#include "services/CommandIds.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "support/SimulatedColourReceiver.h"
#include "ui/support/ColourClassSupport.h"
#include "wall/SketchArea.h"
#include "wall/Tile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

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

// The guide's picture and the one drawn now may part by a few pixels where another machine draws
// them: the window's own labels are laid out in the desktop's default font, which fontconfig picks
// among the fonts installed, and a machine with more fonts may draw a sign of another. The page,
// the chips and the badges are the program's own drawing, the same on every machine. Up to 2 % of
// the pixels may differ, by any amount; a change to the program's drawing moves far more (the
// gradients of a page's tiles, shaded one step otherwise, are a tenth of the picture).
constexpr double kPartedShare = 0.02;

int PartedPixels(const QImage& a, const QImage& b, QImage* where) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    if (where)
        *where = QImage(x.size(), QImage::Format_RGB32);
    int parted = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const bool differs = p != y.pixel(column, row);
            parted += differs ? 1 : 0;
            if (where)
                where->setPixel(column, row, differs ? qRgb(255, 0, 0) : qRgb(qGray(p), qGray(p), qGray(p)));
        }
    return parted;
}

// The picture drawn now is the guide's picture of that name, within the tolerance above; where
// they part, the pixels that moved are marked in red in guide-pictures/NAME-parted.png.
void ExpectTheGuidesPicture(const QImage& drawn, const QString& name) {
    const QString committed = QDir::cleanPath(FixturePath(QStringLiteral("../../docs/images/") + name));
    const QImage guide(committed);
    ASSERT_FALSE(guide.isNull()) << "the guide has no picture " << committed.toStdString();
    ASSERT_EQ(guide.size(), drawn.size()) << name.toStdString() << ": docs/images/update.sh draws it again";
    QImage where;
    const int parted = PartedPixels(drawn, guide, &where);
    const int allowed = int(kPartedShare * guide.width() * guide.height());
    if (parted > allowed) {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/guide-pictures");
        QDir().mkpath(folder);
        where.save(folder + QLatin1Char('/') + QFileInfo(name).completeBaseName() +
                   QStringLiteral("-parted.png"));
    }
    EXPECT_LE(parted, allowed) << parted << " pixels of " << name.toStdString()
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
        CDocInputHost::SetInstance(&input);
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
        ASSERT_TRUE(PumpUntil([&] { return !doc->m_rcWall.IsRectEmpty() && view->m_bActive; }, 3000));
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
        CDocInputHost::SetInstance(nullptr);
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
