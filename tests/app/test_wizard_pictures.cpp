// The pictures a teacher gives the wizard stay with the activity: a picture grid's picture, a
// quiz's question pictures (from a file and from the clipboard) and a track's pictures, made with
// New with Wizard through the main window, come back when Back to the Wizard reopens the activity,
// and OK makes the same page again, in the same run and after Save and Open of the real file, also
// once the file the teacher picked is gone.

#include "app/support/WizardDialogSupport.h"

#include "platform/framework/FileDialog.h"
#include "services/CommandIds.h"
#include "wall/Image.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/CreateDlg.h"
#include "wizard/SymbolEdit.h"
#include "wizard/WizardMedia.h"

#include <QClipboard>
#include <QMap>
#include <QPushButton>

namespace {

// Role codes of the pages the kinds make.
constexpr int kRoleQuizPicture = 34;
constexpr int kRoleTrackEntry = 301;
constexpr int kRoleTrackEnd = 302;

struct WizardPictures : ActivityCommands {
    QString Picture(const QString& name, QColor left, QColor right, int width = 64, int height = 48) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(left);
        for (int y = 0; y < height; ++y)
            for (int x = width / 2; x < width; ++x)
                image.setPixelColor(x, y, right);
        const QString path = f.sandbox.Path() + u'/' + name;
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // A command on the activity, as the teacher gives it in its window; the dialog it opens is
    // answered by act.
    void RunOn(CZephkoraDoc* activity, UINT id, std::function<void(CCreateDlg&)> act) {
        if (activity) {
            CMDIChildWnd* frame = f.ViewOf(activity)->GetParentFrame();
            f.frame->MDIActivate(frame);
            ASSERT_TRUE(PumpUntil([&] { return f.frame->GetActiveDocument() == activity; }));
        }
        WhenWizardOpens(std::move(act));
        Trigger(id);
        ASSERT_TRUE(PumpUntil([] { return g_wizardActed && !QApplication::activeModalWidget(); }))
            << "command " << id;
        FlushDeletes();
    }
    CZephkoraDoc* Newest() const { return f.app.GetLiveActivities().back(); }

    // Saves the activity to a file of its own, closes every activity and opens that file.
    CZephkoraDoc* SaveCloseAndOpen(CZephkoraDoc* activity, const QString& name) {
        const QString file = f.sandbox.Path() + u'/' + name;
        CFileDialog::SetHandler([&file](CFileDialog& dialog) {
            dialog.SetChosenPath(file);
            return true;
        });
        const bool saved = activity->OnFileSaveAs();
        CFileDialog::SetHandler({});
        EXPECT_TRUE(saved);
        f.app.CloseAllDocuments(false);
        FlushDeletes();
        auto* opened = dynamic_cast<CZephkoraDoc*>(f.app.OpenActivity(file));
        EXPECT_NE(opened, nullptr);
        if (opened) {
            EXPECT_TRUE(PumpUntil([&] { return f.ViewOf(opened) && opened->m_bRelaid == 0; }));
        }
        clock.ticks += 2000; // past the input guard of an opened activity
        return opened;
    }

    // Each test tries its activity in three rounds: as made, saved and opened, and saved and
    // opened again once the files the teacher picked are gone.
    static constexpr int kRounds = 3;
    // The activity of the round, saved as name.zkf and then as "name again.zkf"; null when a
    // picked file could not be removed.
    CZephkoraDoc* ActivityOfRound(CZephkoraDoc* activity, int round, const QString& name,
                                  const QStringList& picked) {
        if (round == 1)
            return SaveCloseAndOpen(activity, name + QStringLiteral(".zkf"));
        if (round == 2) {
            for (const QString& file : picked)
                if (!QFile::remove(file)) {
                    ADD_FAILURE() << "not removed: " << file.toStdString();
                    return nullptr;
                }
            return SaveCloseAndOpen(activity, name + QStringLiteral(" again.zkf"));
        }
        return activity;
    }
};

// OK as the teacher clicks it. A wizard that stays open (its page could not be made again) is
// ended without its question, so that the test goes on to say what is missing.
void PressOk(CCreateDlg& d) {
    d.GetOkButton()->click();
    if (d.isVisible()) {
        ADD_FAILURE() << "OK left the wizard open";
        d.EndDialog(IDCANCEL);
    }
}

void PickPictureFile(CCreateDlg& d, const QString& path) {
    CFileDialog::SetHandler([path](CFileDialog& dialog) {
        dialog.SetChosenPath(path);
        return true;
    });
    d.GetPictureAction(CCreateDlg::ID_PICTURE_FROM_FILE)->trigger();
    CFileDialog::SetHandler({});
}

// A tile's cover picture as drawing decodes it; null when it shows none.
QImage CoverPictureOf(tile* t) {
    if (!t || !t->m_coverPicture.CanDraw() || !t->m_coverPicture.GetBitmap())
        return QImage();
    return t->m_coverPicture.GetBitmap()->convertToFormat(QImage::Format_RGB32);
}

// The picture grid's pieces by the place each was cut from (the tiles are shuffled).
QMap<QString, QImage> GridPieces(CWall& wall) {
    QMap<QString, QImage> pieces;
    for (int i = 0; i < wall.GetTileCount(); ++i)
        pieces.insert(wall.GetTile(i)->m_markedText, CoverPictureOf(wall.GetTile(i)));
    return pieces;
}

// The pictures of the tiles with a role, in the order of the page.
QList<QImage> PicturesWithRole(CWall& wall, int role) {
    QList<QImage> pictures;
    for (int i = 0; i < wall.GetTileCount(); ++i)
        if (wall.GetTile(i)->m_code == role)
            pictures.append(CoverPictureOf(wall.GetTile(i)));
    return pictures;
}

// How many pixels of the preview show a colour: the picture in the preview.
int PreviewPixelsOf(const QImage& preview, QColor colour) {
    int n = 0;
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width(); ++x) {
            const QColor c = preview.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                     std::abs(c.blue() - colour.blue()) <
                 24;
        }
    return n;
}

bool EveryPictureShows(const QList<QImage>& pictures) {
    return !pictures.isEmpty() &&
           std::all_of(pictures.begin(), pictures.end(), [](const QImage& p) { return !p.isNull(); });
}

} // namespace

TEST_F(WizardPictures, APictureGridShowsItsPictureAgainInTheWizardAndOkCutsTheSamePieces) {
    const QString picked = Picture("meadow.png", QColor(250, 20, 20), QColor(20, 20, 250));
    QString named;
    RunOn(nullptr, ID_NEW_WITH_WIZARD, [&](CCreateDlg& d) {
        ClickRowOfKind(d, WizardKind::PictureGrid);
        PickPictureFile(d, picked);
        named = d.GetKindSettings(WizardKind::PictureGrid).picturePath;
        PressOk(d);
    });
    EXPECT_TRUE(IsOwnMediaName(named)) << named.toStdString();
    CZephkoraDoc* made = Newest();
    ASSERT_EQ(made->GetWall()->GetType(), WizardKind::PictureGrid);
    const QMap<QString, QImage> pieces = GridPieces(*made->GetWall());
    ASSERT_EQ(pieces.size(), 9);
    ASSERT_TRUE(EveryPictureShows(pieces.values()));

    // Back to the Wizard, in this run, after Save and Open, and once the picked file is gone.
    CZephkoraDoc* activity = made;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        activity = ActivityOfRound(activity, round, QStringLiteral("grid"), {picked});
        ASSERT_NE(activity, nullptr);
        int red = 0;
        int blue = 0;
        RunOn(activity, ID_RETURN_TO_WIZARD, [&](CCreateDlg& d) {
            red = PreviewPixelsOf(d.GetPreviewPane()->picture, QColor(250, 20, 20));
            blue = PreviewPixelsOf(d.GetPreviewPane()->picture, QColor(20, 20, 250));
            PressOk(d);
        });
        EXPECT_GT(red, 500) << "the preview shows the picture";
        EXPECT_GT(blue, 500);
        CZephkoraDoc* again = Newest();
        ASSERT_NE(again, activity);
        EXPECT_EQ(GridPieces(*again->GetWall()), pieces);
        EXPECT_TRUE(IsOwnMediaName(again->m_wizard.picturePath)) << again->m_wizard.picturePath.toStdString();
    }
}

TEST_F(WizardPictures, AQuizShowsItsQuestionPicturesAgainInTheWizardAndOkMakesTheSamePages) {
    const QString picked = Picture("owl.png", QColor(240, 200, 10), QColor(10, 120, 40), 40, 60);
    QImage pasted(90, 30, QImage::Format_RGB32);
    pasted.fill(QColor(30, 30, 230));
    RunOn(nullptr, ID_NEW_WITH_WIZARD, [&](CCreateDlg& d) {
        ClickRowOfKind(d, WizardKind::Quiz);
        d.GetQuestionEdit()->setPlainText(QStringLiteral("Which bird?"));
        qobject_cast<QPushButton*>(d.GetControl(CCreateDlg::IDC_ANSWER_PRESET_A))->click();
        PickPictureFile(d, picked);
        qobject_cast<QPushButton*>(d.GetControl(CCreateDlg::IDC_NEW_QUESTION))->click();
        d.GetQuestionEdit()->setPlainText(QStringLiteral("Which sea?"));
        qobject_cast<QPushButton*>(d.GetControl(CCreateDlg::IDC_ANSWER_PRESET_B))->click();
        QApplication::clipboard()->setImage(pasted);
        d.OnTimer(101); // the menu's clipboard item follows the clipboard on this timer
        d.GetPictureAction(CCreateDlg::ID_PICTURE_FROM_CLIPBOARD)->trigger();
        QApplication::clipboard()->clear();
        PressOk(d);
    });
    CZephkoraDoc* made = Newest();
    ASSERT_EQ(made->GetPageCount(), 2);
    QList<QImage> pictures;
    for (int page = 0; page < 2; ++page)
        pictures += PicturesWithRole(*made->GetPage(page), kRoleQuizPicture);
    ASSERT_EQ(pictures.size(), 2);
    ASSERT_TRUE(EveryPictureShows(pictures));
    for (const CQuestion& q : made->m_wizard.questions)
        EXPECT_TRUE(IsOwnMediaName(q.picturePath)) << q.picturePath.toStdString();

    CZephkoraDoc* activity = made;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        activity = ActivityOfRound(activity, round, QStringLiteral("quiz"), {picked});
        ASSERT_NE(activity, nullptr);
        QList<QImage> previewed;
        int yellow = 0;
        RunOn(activity, ID_RETURN_TO_WIZARD, [&](CCreateDlg& d) {
            yellow = PreviewPixelsOf(d.GetPreviewPane()->picture, QColor(240, 200, 10));
            if (const auto* pages = d.GetKindSettings(WizardKind::Quiz).quizWalls.get())
                for (const std::unique_ptr<CWall>& page : *pages)
                    previewed += PicturesWithRole(*page, kRoleQuizPicture);
            PressOk(d);
        });
        EXPECT_GT(yellow, 100) << "the preview shows the first question's picture";
        EXPECT_EQ(previewed, pictures);
        CZephkoraDoc* again = Newest();
        ASSERT_NE(again, activity);
        ASSERT_EQ(again->GetPageCount(), 2);
        QList<QImage> remade;
        for (int page = 0; page < 2; ++page)
            remade += PicturesWithRole(*again->GetPage(page), kRoleQuizPicture);
        EXPECT_EQ(remade, pictures);
    }
}

TEST_F(WizardPictures, ATrackShowsItsPicturesAgainInTheWizardAndOkMakesTheSamePage) {
    const QString first = Picture("sun.png", QColor(250, 160, 0), QColor(250, 160, 0));
    const QString second = Picture("moon.png", QColor(80, 80, 200), QColor(200, 200, 80));
    RunOn(nullptr, ID_NEW_WITH_WIZARD, [&](CCreateDlg& d) {
        ClickRowOfKind(d, WizardKind::Track);
        PickPictureFile(d, first);
        PickPictureFile(d, second);
        PressOk(d);
    });
    CZephkoraDoc* made = Newest();
    ASSERT_EQ(made->GetWall()->GetType(), WizardKind::Track);
    const QList<QImage> entries = PicturesWithRole(*made->GetWall(), kRoleTrackEntry);
    ASSERT_EQ(entries.size(), 2);
    ASSERT_TRUE(EveryPictureShows(entries));
    // The end picture, as an activity read from a file names it: one of its own media.
    const QString end = Picture("end.png", QColor(0, 180, 180), QColor(180, 0, 180));
    ASSERT_TRUE(QFile::copy(end, made->m_strTempFolder + QStringLiteral("~zk77.png")));
    made->m_wizard.trackEndText = QStringLiteral("~zk77.png");
    QImage endPicture(end);
    endPicture = endPicture.convertToFormat(QImage::Format_RGB32);

    CZephkoraDoc* activity = made;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        activity = ActivityOfRound(activity, round, QStringLiteral("track"), {first, second});
        ASSERT_NE(activity, nullptr);
        int cyan = 0;
        RunOn(activity, ID_RETURN_TO_WIZARD, [&](CCreateDlg& d) {
            cyan = PreviewPixelsOf(d.GetPreviewPane()->picture, QColor(0, 180, 180));
            PressOk(d);
        });
        EXPECT_GT(cyan, 100) << "the preview shows the end picture";
        CZephkoraDoc* again = Newest();
        ASSERT_NE(again, activity);
        EXPECT_EQ(PicturesWithRole(*again->GetWall(), kRoleTrackEntry), entries);
        EXPECT_EQ(PicturesWithRole(*again->GetWall(), kRoleTrackEnd), QList<QImage>{endPicture});
    }
}

// Convert works on the activity's own pictures too: a quiz made again as a quiz keeps the
// picture of its question in the wizard's preview and on the page OK makes, in the same run and
// after Save and Open, also once the file the teacher picked is gone.
TEST_F(WizardPictures, AConvertedQuizKeepsItsQuestionPicture) {
    const QString picked = Picture("fox.png", QColor(230, 110, 20), QColor(250, 250, 250), 60, 40);
    RunOn(nullptr, ID_NEW_WITH_WIZARD, [&](CCreateDlg& d) {
        ClickRowOfKind(d, WizardKind::Quiz);
        d.GetQuestionEdit()->setPlainText(QStringLiteral("Which animal?"));
        qobject_cast<QPushButton*>(d.GetControl(CCreateDlg::IDC_ANSWER_PRESET_A))->click();
        PickPictureFile(d, picked);
        PressOk(d);
    });
    CZephkoraDoc* made = Newest();
    ASSERT_EQ(made->GetPageCount(), 1);
    const QList<QImage> pictures = PicturesWithRole(*made->GetPage(0), kRoleQuizPicture);
    ASSERT_EQ(pictures.size(), 1);
    ASSERT_TRUE(EveryPictureShows(pictures));

    CZephkoraDoc* activity = made;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        activity = ActivityOfRound(activity, round, QStringLiteral("fox"), {picked});
        ASSERT_NE(activity, nullptr);
        int orange = 0;
        RunOn(activity, ID_CONVERT, [&](CCreateDlg& d) {
            ClickRowOfKind(d, WizardKind::Quiz);
            orange = PreviewPixelsOf(d.GetPreviewPane()->picture, QColor(230, 110, 20));
            PressOk(d);
        });
        EXPECT_GT(orange, 100) << "the preview shows the question's picture";
        CZephkoraDoc* converted = Newest();
        ASSERT_NE(converted, activity);
        ASSERT_EQ(converted->GetPageCount(), 1);
        EXPECT_EQ(PicturesWithRole(*converted->GetPage(0), kRoleQuizPicture), pictures);
        EXPECT_TRUE(IsOwnMediaName(converted->m_wizard.questions.value(0).picturePath))
            << converted->m_wizard.questions.value(0).picturePath.toStdString();
    }
}
