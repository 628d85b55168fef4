// The wall model's small dialogs: the picture aspect choice, pen entry into a tile and the grid
// header popup.

#include "wall/Image.h"
#include "wall/Tile.h"
#include "wall/WallDialogs.h"

#include <QCheckBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A 40 x 20 picture: left half red, right half blue.
QString WritePicture(const QTemporaryDir& dir) {
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            img.setPixel(x, y, qRgb(255, 0, 0));
    const QString path = dir.filePath("pic.png");
    img.save(path);
    return path;
}

// The item found is dereferenced without a check, so id must name a radio button that exists by
// then; the tests ask only after OnInitDialog.
bool Checked(CDialog& dlg, int id) {
    return dlg.GetDlgItem<QRadioButton>(id)->isChecked();
}

TEST(ImageAspectDlg, ChoicesSetTheModeAtOnceAndThePreviewFollows) {
    QTemporaryDir dir;
    CwImage picture;
    // Starting from a mode that none of the three buttons stands for means each later click has to
    // change it.
    ASSERT_TRUE(picture.Load(WritePicture(dir), CwImage::AspectTiled));
    CImageAspectDlg dlg;
    // The dialog works on the caller's picture through this pointer, which is why the checks below
    // can read the new mode from picture while the dialog is still open.
    dlg.m_picture = &picture;
    dlg.OnInitDialog();
    // Tiled: no choice selected.
    EXPECT_FALSE(Checked(dlg, CImageAspectDlg::IDC_STRETCH));
    EXPECT_FALSE(Checked(dlg, CImageAspectDlg::IDC_FIT));
    EXPECT_FALSE(Checked(dlg, CImageAspectDlg::IDC_CROP));

    dlg.resize(400, 300);
    // In a square preview the 40 x 20 picture fits as 100 x 50. Centred, that leaves 25 empty rows
    // above it, so row 5 lies outside the picture.
    dlg.GetDlgItem(CImageAspectDlg::IDC_PREVIEW)->resize(100, 100);
    dlg.GetDlgItem<QRadioButton>(CImageAspectDlg::IDC_FIT)->click();
    EXPECT_EQ(picture.GetAspectMode(), CwImage::AspectFit);
    const QImage fit = dlg.RenderPreview();
    // Fitted, the 2:1 picture leaves the top of a square preview empty.
    EXPECT_EQ(QColor(fit.pixel(50, 5)), QColor(Qt::white));
    dlg.GetDlgItem<QRadioButton>(CImageAspectDlg::IDC_STRETCH)->click();
    EXPECT_EQ(picture.GetAspectMode(), CwImage::AspectStretch);
    EXPECT_TRUE(Checked(dlg, CImageAspectDlg::IDC_STRETCH));
    const QImage stretched = dlg.RenderPreview();
    // Stretched to 100 x 100, the red half covers columns 0 to 49 down the full height, so (10, 5)
    // now falls inside it.
    EXPECT_EQ(QColor(stretched.pixel(10, 5)).red(), 255);
    dlg.GetDlgItem<QRadioButton>(CImageAspectDlg::IDC_CROP)->click();
    EXPECT_EQ(picture.GetAspectMode(), CwImage::AspectFill);

    // DoModal blocks until the dialog closes, so the click on OK is queued beforehand and runs
    // once the modal event loop starts.
    QTimer::singleShot(0, &dlg, [&] { dlg.GetDlgItem<QPushButton>(IDOK)->click(); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST(ImageAspectDlg, DontAskBoxTogglesUnlessLocked) {
    CwImage picture;
    {
        CImageAspectDlg dlg;
        dlg.m_picture = &picture;
        dlg.OnInitDialog();
        dlg.GetDlgItem<QCheckBox>(CImageAspectDlg::IDC_DONT_ASK)->click();
        EXPECT_EQ(dlg.m_dontAsk, 1);
        EXPECT_TRUE(dlg.GetDlgItem<QCheckBox>(CImageAspectDlg::IDC_DONT_ASK)->isChecked());
    }
    {
        CImageAspectDlg dlg;
        dlg.m_picture = &picture;
        // Both fields are set before OnInitDialog, which carries them over to the box.
        dlg.m_lockDontAsk = 1;
        dlg.m_dontAsk = 1;
        dlg.OnInitDialog();
        auto* box = dlg.GetDlgItem<QCheckBox>(CImageAspectDlg::IDC_DONT_ASK);
        EXPECT_FALSE(box->isEnabled());
        EXPECT_TRUE(box->isChecked());
        box->click(); // a disabled box takes no click
        EXPECT_EQ(dlg.m_dontAsk, 1);
    }
}

TEST(HandwritingDlg, EntryReachesTheTileAndIsCutAtTheBuffer) {
    tile t;
    t.m_faceText = "start";
    // Marked valid by hand, so that the 0 checked after typing can only come from the edit.
    t.m_faceCacheValid = 1;
    int updates = 0;
    CHWRecogDlg dlg;
    dlg.m_tile = &t;
    dlg.m_document = [&updates] { ++updates; };
    dlg.OnInitDialog();
    auto* edit = dlg.GetDlgItem<QPlainTextEdit>(CHWRecogDlg::IDC_INK);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->toPlainText(), "start");
    // The cursor stands behind the five letters of "start" with nothing selected, so typing
    // appends; a selection would be replaced by the first insertion.
    EXPECT_EQ(edit->textCursor().position(), 5);
    EXPECT_FALSE(edit->textCursor().hasSelection());
    // Filling the edit box during OnInitDialog must not be reported as a change to the document.
    EXPECT_EQ(updates, 0);

    edit->insertPlainText(" here");
    EXPECT_EQ(t.m_faceText, "start here");
    EXPECT_EQ(t.m_faceCacheValid, 0);
    EXPECT_EQ(t.m_handsetCodeLengths[0], 255);
    // Only a lower bound is checked, because one insertion may be reported more than once.
    EXPECT_GE(updates, 1);

    // Replaces the whole text with 16050 characters, of which the tile keeps 15998; the last 52
    // are cut.
    edit->setPlainText(QString(16050, 'w'));
    EXPECT_EQ(t.m_faceText.size(), 15998);
}

// Counts which of the two drawing calls the dialog makes and keeps the last arguments, so a redraw
// shows as a higher count.
class RecordingSource : public CHeaderContentSource {
public:
    void DrawContent(QPainter& dc) override {
        ++whole;
        dc.fillRect(0, 0, 10, 10, Qt::green);
    }
    void DrawColumnHeader(QPainter& dc, const CRect& rect, int column) override {
        ++headers;
        lastColumn = column;
        lastRect = rect;
    }
    int whole = 0;
    int headers = 0;
    // Differs from both columns the test passes, 3 and -1, so it cannot be mistaken for a drawn
    // one.
    int lastColumn = -2;
    CRect lastRect;
};

TEST(HeaderDlg, DrawsOnlyWhenTheContentChanges) {
    CHeaderDlg dlg;
    dlg.resize(120, 90);
    RecordingSource source;
    dlg.SetContent(nullptr, 3); // only stores
    EXPECT_EQ(dlg.m_column, 3);
    // The column is still 3, but the source has changed from null, and that alone is enough to
    // draw.
    dlg.SetContent(&source, 3);
    EXPECT_EQ(source.headers, 1);
    EXPECT_EQ(source.lastRect, CRect(0, 0, 120, 90));
    // The one-pixel black frame round the client area.
    EXPECT_EQ(QColor(dlg.m_canvas.pixel(0, 45)), QColor(Qt::black));
    // The last pixel of the 120 x 90 area: the right and bottom of a CRect lie just outside it.
    EXPECT_EQ(QColor(dlg.m_canvas.pixel(119, 89)), QColor(Qt::black));
    // Same source and same column as before, so nothing is drawn again.
    dlg.SetContent(&source, 3);
    EXPECT_EQ(source.headers, 1);
    // Column -1 asks for the whole content: DrawContent is called instead of DrawColumnHeader,
    // whose count stays at 1.
    dlg.SetContent(&source, -1);
    EXPECT_EQ(source.whole, 1);
    EXPECT_EQ(QColor(dlg.m_canvas.pixel(5, 5)), QColor(Qt::green));
    EXPECT_EQ(source.headers, 1);
}

} // namespace
