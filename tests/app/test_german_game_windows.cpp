// A German run's game windows speak German: the status bar with the receiver's line (its channel
// among it), the context menus as they open, the game dialog (its title, tabs, the headings and
// game names its panels paint, its options and help), the class register showing a rank game's
// answers (the places written as German writes them), and the message about a damaged activity
// file, whose technical line goes to the log. The program starts with German chosen, a colour receiver and
// three handsets; every text these windows show is looked up against the English language file:
// none of its texts that German words differently may show, whole or as words of a longer text.

#include "SessionTestSupport.h"
#include "WindowTexts.h"

#include "app/StartupTestSupport.h"

#include "document/Compress.h"
#include "document/ZipTestSupport.h"
#include "handsets/KV2Receiver.h"
#include "handsets/SessionReceivers.h"
#include "platform/framework/CommandRouter.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "services/Translation.h"
#include "support/ShippedLanguage.h"
#include "support/SimulatedColourReceiver.h"
#include "ui/ContextMenus.h"
#include "ui/MainFrameInput.h"
#include "ui/ZephkoraStatusBar.h"
#include "ui/games/GameDlg.h"
#include "ui/results/RegListCtrl.h"
#include "ui/results/RegistrationDoc.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextBrowser>

namespace {

constexpr int kDown = 11;
constexpr int kSubmit = 32;
constexpr int kPupils = 3;
constexpr int kTiles = 6;

QString Shown(QString text) {
    return text.remove(u'&').simplified();
}

// The words of a text: its runs of letters ("1st" has "st", "Öffentliche Rangfolge" two).
QStringList Words(const QString& text) {
    static const QRegularExpression kLetters(QStringLiteral("\\p{L}+"));
    QStringList words;
    for (auto match = kLetters.globalMatch(text); match.hasNext();)
        words << match.next().captured();
    return words;
}

// The English texts a German window must not show: those German words differently. A text equal
// to some German text, or a word that stands in some German text, is German too (a word both
// languages share) and not looked for inside longer texts.
class EnglishOnly {
public:
    EnglishOnly() {
        const CTranslation english = ShippedLanguage(QStringLiteral("eng"));
        const CTranslation german = ShippedLanguage(QStringLiteral("deu"));
        QSet<QString>& germanTexts = m_germanTexts;
        QSet<QString> germanWords;
        for (const QString& text : german.texts) {
            germanTexts << Shown(text);
            for (const QString& word : Words(text))
                germanWords << word;
        }
        for (int id = 1; id < english.texts.size() && id < german.texts.size(); ++id) {
            const QString text = Shown(english.texts[id]);
            if (text.isEmpty() || Words(text).isEmpty() || text == Shown(german.texts[id]) ||
                germanTexts.contains(text))
                continue;
            m_texts.insert(text, id);
            // A text of one word is looked for among a longer text's words, unless German uses it.
            const QStringList words = Words(text);
            if (words.size() == 1 && words.first() == text && !germanWords.contains(text))
                m_words.insert(text, id);
            else if (words.size() > 1)
                m_phrases.insert(text, id);
        }
    }
    bool IsEmpty() const { return m_texts.isEmpty(); }
    // The text is one of the German language file's.
    bool IsGermanText(const QString& text) const { return m_germanTexts.contains(Shown(text)); }
    // Why the shown text is English, or empty when it is not.
    QString Find(const QString& shown) const {
        const QString text = Shown(shown);
        if (const auto found = m_texts.constFind(text); found != m_texts.constEnd())
            return QStringLiteral("is English text %1").arg(*found);
        for (const QString& word : Words(text))
            if (const auto found = m_words.constFind(word); found != m_words.constEnd())
                return QStringLiteral("holds \"%1\", English text %2").arg(word).arg(*found);
        for (auto phrase = m_phrases.constBegin(); phrase != m_phrases.constEnd(); ++phrase) {
            const QRegularExpression whole(QStringLiteral("(^|\\P{L})") +
                                           QRegularExpression::escape(phrase.key()) +
                                           QStringLiteral("($|\\P{L})"));
            if (text.contains(whole))
                return QStringLiteral("holds \"%1\", English text %2").arg(phrase.key()).arg(phrase.value());
        }
        return QString();
    }

private:
    QSet<QString> m_germanTexts;
    QHash<QString, int> m_texts;
    QHash<QString, int> m_words;
    QHash<QString, int> m_phrases;
};

// A paint device that keeps the texts painted on it, so that a panel's own painting is read.
class PaintedTexts : public QPaintDevice {
public:
    explicit PaintedTexts(QSize size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QStringList Texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    struct Engine : QPaintEngine {
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        // Shapes and pictures leave no text: each kind is taken, so that none falls back on another.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        Type type() const override { return User; }
        QStringList texts;
    };
    QSize m_size;
    mutable Engine m_engine;
};

// What an owner-drawn panel paints.
QStringList PaintedBy(QWidget* panel) {
    if (!panel || !panel->isVisible())
        return {};
    PaintedTexts device(panel->size());
    panel->render(&device);
    return device.Texts();
}

// Every text of a list control: its headers and cells.
QStringList ListTexts(const QAbstractItemView& list) {
    QStringList texts;
    const QAbstractItemModel* model = list.model();
    if (!model)
        return texts;
    for (int c = 0; c < model->columnCount(); ++c)
        texts << model->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            texts << model->index(r, c).data().toString();
    return texts;
}

// The entries of a menu the frame has filled as it opened, and of its submenus.
QStringList MenuTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        texts << action->text() << action->toolTip();
        if (action->menu())
            texts << MenuTexts(*action->menu());
    }
    return texts;
}

// The texts of a mini toolbar: its buttons' texts and tips.
QStringList ToolBarTexts(QWidget& bar) {
    QStringList texts = WindowTexts(bar);
    for (const QWidget* w : bar.findChildren<QWidget*>())
        texts << w->toolTip();
    return texts;
}

void MouseOn(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

struct ReceiverHolder {
    SimulatedColourReceiver sim;
};

// A first start with German chosen, the colour receiver found and set up, three handsets joined
// and a page of six word tiles in front.
struct GermanGames : ReceiverHolder, SessionFixture<CRecordingDriver> {
    SteppingClock steps{5};

    GermanGames() : SessionFixture<CRecordingDriver>("deu") {
        app.m_session.SetCurrentReceiver(nullptr);
        app.m_session.ConnectReceiver();
        EXPECT_TRUE(app.m_session.IsColourReceiver());
        for (int i = 0; i < 400 && ColourReceiverOf(app.m_session).IsSetupPending(); ++i)
            Tick();
        EXPECT_FALSE(ColourReceiverOf(app.m_session).IsSetupPending());
        static const char* const kNames[kTiles] = {"Äpfel",    "Birnen",  "Pflaumen",
                                                   "Kirschen", "Trauben", "Feigen"};
        FillSixWordPage(*doc->m_pWall, kNames);
        for (int id = 1; id <= kPupils; ++id)
            app.m_session.ConnectHandset(id, -1, true, 0);
    }
    ~GermanGames() {
        SetMessageBoxHandler({});
        if (app.m_session.GetGameDocument())
            doc->StopGame(0);
        app.m_session.ShutdownReceiver();
    }
    void Tick() {
        steps.now += 300;
        frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
    void EveryonePresses(int key) {
        CInterface_KV2_HID& colour = ColourReceiverOf(app.m_session);
        const size_t before = colour.GetIncomingCount();
        for (int id = 1; id <= kPupils; ++id)
            sim.InjectKeys({{id, key}});
        ASSERT_TRUE(WaitUntil([&] { return colour.GetIncomingCount() >= before + kPupils; }));
        Tick();
    }
};

} // namespace

TEST(GermanGameWindows, TheStatusBarMenusGameDialogRegisterAndDamageMessageShowNoEnglishText) {
    GermanGames f;
    ASSERT_EQ(f.app.GetLanguageCode(), QStringLiteral("deu"));
    const EnglishOnly english;
    ASSERT_FALSE(english.IsEmpty());
    // Where each text was seen, for the failure's message.
    QList<QPair<QString, QString>> seen;
    const auto see = [&](const QString& where, const QStringList& texts) {
        for (const QString& text : texts)
            seen.append({where, text});
    };

    // The status bar once the receiver has told the channel its handsets use (EE <channel>):
    // its line names that channel, the teacher's 5.
    CInterface_KV2_HID& colour = ColourReceiverOf(f.app.m_session);
    const size_t before = colour.GetIncomingCount();
    f.sim.Inject({0xEE, 0x04});
    ASSERT_TRUE(WaitUntil([&] { return colour.GetIncomingCount() > before; }));
    f.Tick();
    CZephkoraStatusBar* bar = f.frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->m_pConnectionPane->text().endsWith(QStringLiteral(" 5")))
        << "no channel on the line: " << bar->m_pConnectionPane->text().toStdString();
    see(QStringLiteral("status bar"), WindowTexts(*bar));

    // The tile's context menu as a right-click opens it, with its mini toolbar; the object's and
    // the page's, which need a drawing or a spot of the page no tile covers, as the frame fills
    // them when they open.
    CZephkoraView* view = f.ViewOf(f.doc);
    ASSERT_NE(view, nullptr);
    view->RedrawNow();
    ASSERT_TRUE(PumpUntil([&] { return !f.doc->m_rcWall.IsRectEmpty() && f.doc->m_bRelaid == 0; }));
    f.steps.now += 2000; // past the guard that keeps clicks from an activity just opened
    CCommandRouter::Instance().Execute(ID_MODE_SELECT);
    const CPoint onTile = f.doc->m_pWall->Tiles().front()->m_rect.CenterPoint();
    MouseOn(view, QEvent::MouseButtonPress, QPoint(onTile.x, onTile.y), Qt::RightButton, Qt::RightButton);
    MouseOn(view, QEvent::MouseButtonRelease, QPoint(onTile.x, onTile.y), Qt::RightButton, Qt::NoButton);
    CFrameDocInputHost& input = f.frame->GetInputHost();
    QMenu* tileMenu = input.OpenMenu();
    ASSERT_NE(tileMenu, nullptr);
    see(QStringLiteral("context menu of a tile"), MenuTexts(*tileMenu));
    QWidget* toolBar = input.OpenMiniToolBar();
    ASSERT_NE(toolBar, nullptr);
    see(QStringLiteral("mini toolbar of a tile"), ToolBarTexts(*toolBar));
    input.ClosePopupMenu();
    for (const CContextMenuDescription* description :
         {&ContextMenus::ObjectMenu(), &ContextMenus::BackgroundMenu()}) {
        std::unique_ptr<QMenu> menu(ContextMenus::BuildResource(*description, f.frame));
        f.frame->OnShowPopupMenu(menu.get());
        see(QStringLiteral("context menu ") + description->name, MenuTexts(*menu));
    }

    // The game dialog as Start Game opens it: every tab of the proposed game, then the public rank
    // chosen among the other games, then started.
    bool shown = false;
    // Looked for from the dialog's own loop until it is up.
    QTimer look;
    look.setInterval(1);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<CGameDlg*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        look.stop();
        shown = true;
        const auto walk = [&](const QString& game) {
            for (int tab = 0; tab < dialog->GetTabBar()->count(); ++tab) {
                dialog->GetTabBar()->setCurrentIndex(tab);
                const QString where = QStringLiteral("game dialog, %1, tab %2").arg(game).arg(tab);
                see(where, WindowTexts(*dialog));
                see(where, PaintedBy(dialog->GetDlgItem(CGameDlg::IDC_SELECTED_PANEL)));
                see(where, PaintedBy(dialog->GetDlgItem(CGameDlg::IDC_OTHERS_PANEL)));
            }
        };
        walk(QStringLiteral("proposed"));
        ASSERT_TRUE(dialog->GetOtherGames().contains(f.app.m_session.GetGameOfType(GameType::PublicRank)));
        for (const GameType type : {GameType::PrivateRank, GameType::PublicRank}) {
            dialog->SetGame(f.app.m_session.GetGameOfType(type));
            walk(dialog->windowTitle());
        }
        dialog->GetDlgItem<QPushButton>(IDOK)->click();
    });
    look.start();
    ASSERT_TRUE(CCommandRouter::Instance().ExecuteIfEnabled(ID_GAME_START));
    look.stop();
    ASSERT_TRUE(shown) << "no game dialog";
    ASSERT_EQ(f.app.m_session.GetRunningGameType(), GameType::PublicRank);

    // The pupils leave the introduction and submit the list as it stands; the game stops.
    f.EveryonePresses(kDown);
    f.EveryonePresses(kSubmit);
    f.Tick();
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));

    // The register shows every set's answers, the rank game's among them: each pupil's place for
    // each tile. Its template
    // is the program's own, as the start makes it.
    f.app.SetRegisterTemplate(
        f.app.AddDocTemplate(f.app.MakeRegisterTemplate(f.app.DocumentHostsFor(*f.frame))));
    ASSERT_TRUE(f.Ribbon(ID_REGISTER_LAYOUT_NAMES));
    ASSERT_TRUE(PumpUntil([&] { return !CRegistrationDoc::LiveDocuments().isEmpty(); }));
    auto* list = f.frame->findChild<CRegListCtrl*>();
    ASSERT_NE(list, nullptr);
    const QStringList cells = ListTexts(*list);
    // A pupil's answers to the rank set: the places given to the six tiles, as German writes them.
    EXPECT_FALSE(cells.filter(QStringLiteral("\"1.\",\"2.\",\"3.\",\"4.\",\"5.\",\"6.\"")).isEmpty())
        << cells.join(u'|').toStdString();
    see(QStringLiteral("register"), cells);
    see(QStringLiteral("register window"), WindowTexts(*list->parentWidget()));

    // A damaged activity file, opened as the teacher opens one.
    const QString whole = QDir(f.sandbox.Path()).filePath(QStringLiteral("Ganz.zkf"));
    ASSERT_TRUE(f.doc->DoSave(whole, false));
    // The activity's stream, packed as Save packs it but damaged halfway.
    const QByteArray stream = ReadFileBytes(whole);
    ASSERT_FALSE(stream.isEmpty());
    const QString damaged = QDir(f.sandbox.Path()).filePath(QStringLiteral("Beschädigt.zkf"));
    WriteFileBytes(damaged,
                   ziptest::DeflatedZip(MyCompress::kEntryName,
                                        ziptest::DeflatedThenDamaged(stream, stream.size() / 2), stream));
    QStringList messages;
    SetMessageBoxHandler([&](const QString& text, UINT) {
        messages << text;
        return IDOK;
    });
    EXPECT_EQ(f.app.OpenDocumentFile(damaged), nullptr);
    SetMessageBoxHandler({});
    ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.first().contains(QDir::toNativeSeparators(damaged))) << "the file is not named";
    const QStringList lines = messages.first().split(QStringLiteral("\r\n"));
    see(QStringLiteral("damage message"), lines);
    // Below the file's name every line is a text of the German file: no line of the unpacker's.
    for (qsizetype i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(english.IsGermanText(lines[i])) << "not a German text: " << lines[i].toStdString();
    // What exactly failed is in the log, for whoever looks into it.
    const QStringList log = LogTexts(f.app.LogFilePath());
    EXPECT_FALSE(log.filter(QStringLiteral("unpack failed: "))
                     .filter(QStringLiteral("the entry's data is damaged"))
                     .isEmpty())
        << log.join(u'|').toStdString();

    // The walk read what the dialog paints and shows: its headings, tabs and the games' names.
    QStringList shownTexts;
    for (const auto& [where, text] : std::as_const(seen))
        shownTexts << text;
    for (const int id : {1950, 1951, 1952, 1953, 1896, 1897})
        EXPECT_TRUE(shownTexts.join(u'|').contains(GetText(id))) << "text " << id << " was not seen";

    QStringList found;
    for (const auto& [where, text] : std::as_const(seen))
        if (const QString why = english.Find(text); !why.isEmpty())
            found << where + QStringLiteral(": \"") + text + QStringLiteral("\" ") + why;
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}
