// Worksheet printing: the sheet's layout (margin, gap, fonts, cells, picture size), the plain
// print colours, the options dialog (copies control, texts, Escape), and printing through the
// real commands to a PDF file on the run's one printer, with the screen's page left untouched.
// Pictures of the dialog and of a printed page go into the build folder's test output.

#include "ActivityCommandSupport.h"
#include "support/WaitForEvent.h"

#include "platform/framework/CommandIds.h"
#include "services/Registry.h"
#include "ui/WorksheetPrint.h"
#include "wizard/WizardSettings.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

namespace {

QString OutDir() {
    const QString dir = QDir::current().filePath("test-output");
    QDir().mkpath(dir);
    return dir;
}

void Click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    // A check box answers clicks on its box and text only: click its box.
    const QPoint at = w->inherits("QCheckBox") ? QPoint(8, w->height() / 2) : w->rect().center();
    SendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// Runs `answer` on the next modal window of type T once it is up (polling, as modal loops nest).
template <class T> void AnswerNext(std::function<void(T*)> answer) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            dialog && dialog->isVisible()) {
            poll->stop();
            poll->deleteLater();
            answer(dialog);
        }
    });
    poll->start();
}

// Answers the worksheet dialog: the steps, then "Print".
void AnswerWorksheet(std::function<void(CPrintWorksheet*)> steps = {}) {
    AnswerNext<CPrintWorksheet>([steps](CPrintWorksheet* dialog) {
        if (steps)
            steps(dialog);
        Click(dialog->GetDlgItem(IDOK));
    });
}

QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(HangLimitMs());
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool IsBlack(const QImage& image, int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return c.red() < 60 && c.green() < 60 && c.blue() < 60;
}

bool IsWhite(const QImage& image, int x, int y) {
    return image.pixelColor(x, y) == QColor(255, 255, 255);
}

// A white sheet of that size with the worksheet drawn on it.
QImage Sheet(const CWall& wall, const CWizardSettings& options, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter dc(&image);
    CPrintWorksheet::DrawSheet(dc, CRect(0, 0, width, height), wall, options, CWallDrawContext::Plain());
    return image;
}

// The picture rectangle of one page laid out in a cell of a sheet `width` wide.
CRect Picture(const CRect& cell, int width, const CWizardSettings& options) {
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter dc(&image);
    QFont large(QStringLiteral("Tahoma"));
    large.setPixelSize(width / 30);
    QFont small(QStringLiteral("Tahoma"));
    small.setPixelSize(width / 45);
    return CPrintWorksheet::PictureRect(dc, cell, large, small, width / 20, options);
}

struct WorksheetLayout : ::testing::Test {
    FakeClock clock;
    CWall wall;
    CWizardSettings options;
    void SetUp() override { FillSamplePage(wall); }
};

TEST_F(WorksheetLayout, AWideSheetKeepsItsMarginGapAndFonts) {
    // No texts: the picture starts at the margin, as wide as the text area, three quarters high.
    const CRect sheet(0, 0, 4800, 6400);
    EXPECT_EQ(Picture(sheet, 4800, options), CRect(240, 240, 4560, 3480));

    // A title adds its height and the gap of 144; the large font is 160 pixels high.
    WorksheetOptions::Title(options) = QStringLiteral("Title");
    const int titled = Picture(sheet, 4800, options).top;
    EXPECT_GE(titled - 240 - 144, 160);
    EXPECT_LE(titled - 240 - 144, 160 * 3 / 2);
    // A header adds the small font's line (106 pixels) and another gap.
    WorksheetOptions::Header(options) = QStringLiteral("Header");
    const int headed = Picture(sheet, 4800, options).top;
    EXPECT_GE(headed - titled - 144, 106);
    EXPECT_LE(headed - titled - 144, 106 * 3 / 2);
    // The date line takes the small font's line and a gap as well.
    WorksheetOptions::DateFlag(options) = 1;
    EXPECT_EQ(Picture(sheet, 4800, options).top - headed, headed - titled);
}

TEST_F(WorksheetLayout, EmptyTextsAndFooterTakeNoRoom) {
    // A short cell: the picture is as high as the room left, four thirds as wide, centred.
    const CRect shortCell(0, 0, 3000, 1000);
    // a = 150, gap = 90: h = 1000 - 90 - 0 - 150 - 150.
    EXPECT_EQ(Picture(shortCell, 3000, options), CRect((3000 - 813) / 2, 150, (3000 + 813) / 2, 760));
    WorksheetOptions::Title(options) = QString();
    WorksheetOptions::Header(options) = QString();
    WorksheetOptions::Footer(options) = QStringLiteral("Footer");
    const CRect withFooter = Picture(shortCell, 3000, options);
    EXPECT_EQ(withFooter.top, 150);
    EXPECT_LT(withFooter.Height(), 610 - 60);

    // A tall cell: the picture is the text area's width and three quarters of it high.
    WorksheetOptions::Footer(options) = QString();
    EXPECT_EQ(Picture(CRect(100, 200, 1100, 3200), 1000, options), CRect(150, 250, 1050, 925));
}

TEST_F(WorksheetLayout, LongWordsAreShortenedAndAmpersandsPrintAsTheyAre) {
    const CRect sheet(0, 0, 1000, 1400);
    WorksheetOptions::Header(options) = QStringLiteral("Name");
    const int oneLine = Picture(sheet, 1000, options).top;
    // A word wider than the line keeps to one line, shortened, where plain wrapping would break
    // it over several.
    WorksheetOptions::Header(options) = QString(200, u'w');
    EXPECT_EQ(Picture(sheet, 1000, options).top, oneLine);
    // Two words wrap onto two lines.
    WorksheetOptions::Header(options) = QString(40, u'w') + u' ' + QString(40, u'w');
    EXPECT_GT(Picture(sheet, 1000, options).top, oneLine);

    // "&" is no mnemonic marker: it is printed, so "&&&&" leaves ink where "" leaves none.
    WorksheetOptions::Header(options).clear();
    WorksheetOptions::Title(options) = QStringLiteral("&&&&");
    const QImage sheetImage = Sheet(wall, options, 1000, 1400);
    bool ink = false;
    for (int y = 50; y < 50 + 1000 / 30; ++y)
        for (int x = 400; x < 600; ++x)
            ink = ink || IsBlack(sheetImage, x, y);
    EXPECT_TRUE(ink);
}

TEST_F(WorksheetLayout, CellsForEachNumberOfCopies) {
    const CRect P(0, 0, 1000, 900);
    EXPECT_EQ(CPrintWorksheet::SheetCells(P, 1), QList<CRect>({P}));
    EXPECT_EQ(CPrintWorksheet::SheetCells(P, 2),
              QList<CRect>({CRect(0, 0, 1000, 450), CRect(0, 450, 1000, 900)}));
    EXPECT_EQ(CPrintWorksheet::SheetCells(P, 4),
              QList<CRect>({CRect(0, 0, 500, 450), CRect(0, 450, 500, 900), CRect(500, 0, 1000, 450),
                            CRect(500, 450, 1000, 900)}));
    // Six: the left column from top to bottom, then the right one.
    EXPECT_EQ(
        CPrintWorksheet::SheetCells(P, 6),
        QList<CRect>({CRect(0, 0, 500, 300), CRect(0, 300, 500, 600), CRect(0, 600, 500, 900),
                      CRect(500, 0, 1000, 300), CRect(500, 300, 1000, 600), CRect(500, 600, 1000, 900)}));
    for (int other : {0, 3, 5, 7})
        EXPECT_TRUE(CPrintWorksheet::SheetCells(P, other).isEmpty()) << other;

    // Three copies draw nothing at all; six draw six framed pictures with the sheet's margin.
    WorksheetOptions::CopiesPerPage(options) = 3;
    const QImage none = Sheet(wall, options, 1000, 900);
    QImage white(1000, 900, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    EXPECT_EQ(none, white);
    WorksheetOptions::CopiesPerPage(options) = 6;
    const QImage six = Sheet(wall, options, 1000, 900);
    for (const CRect& cell : CPrintWorksheet::SheetCells(P, 6)) {
        // The margin of the whole sheet (50), not of the cell: the cell's picture starts there.
        const CRect L = Picture(cell, 1000, options);
        EXPECT_EQ(L.top, cell.top + 50);
        EXPECT_TRUE(IsBlack(six, L.left, L.top + L.Height() / 2)) << cell.left << "," << cell.top;
        EXPECT_TRUE(IsWhite(six, L.left - 2, L.top + L.Height() / 2));
    }
}

TEST_F(WorksheetLayout, PlainPrintsWhiteWithBlackTilesElseThePagesColours) {
    // The sample's first tile covers cells 1..2 of 8 columns and rows 1..2 of 6.
    const int width = 1600;
    const CRect L = Picture(CRect(0, 0, width, 2000), width, options);
    const QPoint background(L.left + L.Width() / 32, L.top + L.Height() / 24);
    const QPoint tileFace(L.left + L.Width() * 2 / 8, L.top + L.Height() * 2 / 6);

    WorksheetOptions::PlainFlag(options) = 1;
    const QImage plain = Sheet(wall, options, width, 2000);
    EXPECT_EQ(plain.pixelColor(background), QColor(255, 255, 255));
    EXPECT_TRUE(Near(plain.pixelColor(tileFace), QColor(255, 255, 255), 8))
        << plain.pixelColor(tileFace).name().toStdString();

    WorksheetOptions::PlainFlag(options) = 0;
    const QImage coloured = Sheet(wall, options, width, 2000);
    EXPECT_TRUE(Near(coloured.pixelColor(background), QColor(240, 240, 200)))
        << coloured.pixelColor(background).name().toStdString();
    EXPECT_TRUE(Near(coloured.pixelColor(tileFace), QColor(200, 40, 40), 60))
        << coloured.pixelColor(tileFace).name().toStdString();

    // The page the sheet was drawn from keeps its screen state: no layout, no buffers.
    EXPECT_TRUE(wall.m_backgroundBuffer.isNull());
    EXPECT_TRUE(wall.GetTile(0)->m_rect.IsRectEmpty());
}

TEST_F(WorksheetLayout, TheDateIsWrittenInEnglishAtTheTopRight) {
    WorksheetOptions::DateFlag(options) = 1;
    clock.localTime = QDateTime(QDate(2026, 3, 4), QTime(10, 0));
    const QImage sheet = Sheet(wall, options, 2400, 3200);
    // Ink in the top right corner of the text area, none at its left.
    bool right = false, left = false;
    for (int y = 120; y < 220; ++y) {
        for (int x = 1200; x < 2280; ++x)
            right = right || IsBlack(sheet, x, y);
        for (int x = 120; x < 900; ++x)
            left = left || IsBlack(sheet, x, y);
    }
    EXPECT_TRUE(right);
    EXPECT_FALSE(left);
}

// --- the dialog ---

struct WorksheetDialog : ActivityCommands {
    QString pdf;
    void SetUp() override {
        ActivityCommands::SetUp();
        pdf = f.sandbox.Path() + "/sheet.pdf";
        QPrinter& printer = f.app.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)));
    }
    QString PdfInfo() const { return RunTool("pdfinfo", {pdf}); }
};

TEST_F(WorksheetDialog, TheCopiesControlStepsThroughOneTwoFourSix) {
    doc->SetTitle(QStringLiteral("Fractions.week 2.zkf"));
    WorksheetOptions::Title(doc->m_wizard) = QStringLiteral("old title");
    WorksheetOptions::CopiesPerPage(doc->m_wizard) = 0;
    QStringList shown;
    QString titleBox;
    AnswerNext<CPrintWorksheet>([&](CPrintWorksheet* dialog) {
        titleBox = dialog->GetDlgItemText(CPrintWorksheet::IDC_TITLE);
        shown << dialog->GetDlgItemText(CPrintWorksheet::IDC_COPIES);
        for (int i = 0; i < 4; ++i) {
            Click(dialog->UpArrow());
            shown << dialog->GetDlgItemText(CPrintWorksheet::IDC_COPIES);
        }
        for (int i = 0; i < 3; ++i) {
            Click(dialog->DownArrow());
            shown << dialog->GetDlgItemText(CPrintWorksheet::IDC_COPIES);
        }
        // The keys of the copies box work the control too.
        SendKey(dialog->GetDlgItem(CPrintWorksheet::IDC_COPIES), Qt::Key_Down);
        shown << dialog->GetDlgItemText(CPrintWorksheet::IDC_COPIES);
        SendKey(dialog->GetDlgItem(CPrintWorksheet::IDC_COPIES), Qt::Key_Up);
        shown << dialog->GetDlgItemText(CPrintWorksheet::IDC_COPIES);
        SendKey(dialog->GetDlgItem(CPrintWorksheet::IDC_COPIES), Qt::Key_Escape);
    });
    Trigger(ID_FILE_PRINT_DIRECT);
    // The title is the document's up to its first ".", whatever the options held.
    EXPECT_EQ(titleBox, "Fractions");
    EXPECT_EQ(shown, QStringList({"1", "2", "4", "6", "6", "4", "2", "1", "1", "2"}));
    // Escape prints nothing and leaves the document unmodified; the changes made stay.
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(WorksheetOptions::CopiesPerPage(doc->m_wizard), 2);
}

TEST_F(WorksheetDialog, TheOptionsAreSavedWithTheActivity) {
    AnswerNext<CPrintWorksheet>([](CPrintWorksheet* dialog) {
        dialog->GetDlgItem<QPlainTextEdit>(CPrintWorksheet::IDC_FOOTER)
            ->insertPlainText(QStringLiteral("Well done!"));
        Click(dialog->GetDlgItem(CPrintWorksheet::IDC_DATE));
        Click(dialog->UpArrow());
        Click(dialog->UpArrow());
        SendKey(dialog, Qt::Key_Escape);
    });
    Trigger(ID_FILE_PRINT_PREVIEW);
    doc->SetModifiedFlag();
    Reopen();
    EXPECT_EQ(WorksheetOptions::Footer(doc->m_wizard), "Well done!");
    EXPECT_EQ(WorksheetOptions::DateFlag(doc->m_wizard), 1);
    EXPECT_EQ(WorksheetOptions::PlainFlag(doc->m_wizard), 1);
    EXPECT_EQ(WorksheetOptions::CopiesPerPage(doc->m_wizard), 4);
}

TEST_F(WorksheetDialog, TextsAndChecksGoStraightIntoTheOptionsAndThePreview) {
    WorksheetOptions::PlainFlag(doc->m_wizard) = 1;
    QImage before, after, six;
    AnswerNext<CPrintWorksheet>([&](CPrintWorksheet* dialog) {
        QCoreApplication::processEvents();
        before = dialog->PreviewImage();
        auto* header = dialog->GetDlgItem<QPlainTextEdit>(CPrintWorksheet::IDC_HEADER);
        header->setFocus();
        header->insertPlainText(QStringLiteral("Name: ________"));
        dialog->GetDlgItem<QPlainTextEdit>(CPrintWorksheet::IDC_FOOTER)
            ->insertPlainText(QStringLiteral("Colour the tiles that show even numbers."));
        Click(dialog->GetDlgItem(CPrintWorksheet::IDC_DATE));
        Click(dialog->GetDlgItem(CPrintWorksheet::IDC_PLAIN));
        after = dialog->PreviewImage();
        dialog->grab().toImage().save(OutDir() + "/worksheet_dialog_1.png");
        Click(dialog->UpArrow());
        Click(dialog->UpArrow());
        Click(dialog->UpArrow());
        six = dialog->PreviewImage();
        dialog->grab().toImage().save(OutDir() + "/worksheet_dialog_6.png");
        dialog->reject();
    });
    Trigger(ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(WorksheetOptions::Header(doc->m_wizard), "Name: ________");
    EXPECT_EQ(WorksheetOptions::Footer(doc->m_wizard), "Colour the tiles that show even numbers.");
    EXPECT_EQ(WorksheetOptions::DateFlag(doc->m_wizard), 1);
    EXPECT_EQ(WorksheetOptions::PlainFlag(doc->m_wizard), 0);
    // The preview is a white page with a black frame, and it follows every change.
    ASSERT_FALSE(before.isNull());
    EXPECT_TRUE(IsBlack(before, 0, 0));
    EXPECT_TRUE(IsWhite(before, 3, 3));
    EXPECT_NE(before, after);
    EXPECT_NE(after, six);
}

TEST_F(WorksheetDialog, PrintingDirectWritesOnePageAndLeavesTheScreenAlone) {
    view->RedrawNow();
    QCoreApplication::processEvents();
    const QImage screen = view->Surface().copy();
    const CRect firstTile = Tile(0)->m_rect;
    const CRect wallRect = doc->m_rcWall;
    AnswerWorksheet([](CPrintWorksheet* dialog) {
        dialog->GetDlgItem<QLineEdit>(CPrintWorksheet::IDC_TITLE)->setText(QStringLiteral("Even numbers"));
        dialog->GetDlgItem<QPlainTextEdit>(CPrintWorksheet::IDC_HEADER)
            ->insertPlainText(QStringLiteral("Name: ______________"));
        dialog->GetDlgItem<QPlainTextEdit>(CPrintWorksheet::IDC_FOOTER)
            ->insertPlainText(QStringLiteral("Circle the tiles that show an even number."));
        Click(dialog->GetDlgItem(CPrintWorksheet::IDC_DATE));
    });
    Trigger(ID_FILE_PRINT_DIRECT);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(PdfInfo().contains(QRegularExpression("Pages:\\s+1\\n"))) << PdfInfo().toStdString();
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(WorksheetOptions::Title(doc->m_wizard), "Even numbers");
    // The screen's layout and pixels are those of before.
    EXPECT_EQ(Tile(0)->m_rect, firstTile);
    EXPECT_EQ(doc->m_rcWall, wallRect);
    view->RedrawNow();
    EXPECT_EQ(view->Surface(), screen);

    // A picture of the printed page, as a printer would have it.
    const QString png = OutDir() + "/worksheet_page";
    RunTool("pdftoppm", {"-png", "-r", "60", "-singlefile", pdf, png});
    const QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    int dark = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            dark += IsBlack(page, x, y) ? 1 : 0;
    EXPECT_GT(dark, 50);
}

TEST_F(WorksheetDialog, PrintDialogAndAPageSetUpThatHoldsForTheNextPrint) {
    // Page set-up on the run's printer: landscape, kept when the dialog is confirmed.
    f.app.Printer().setPageOrientation(QPageLayout::Landscape);
    // (A printer writing a file has no page set-up of its own: the print dialog's set-up stands in.)
    AnswerNext<QDialog>([](QDialog* dialog) { dialog->accept(); });
    Trigger(ID_FILE_PRINT_SETUP);
    EXPECT_FALSE(doc->IsModified());

    // Print: the worksheet options, then the print dialog, then the page.
    AnswerWorksheet();
    AnswerNext<QPrintDialog>([](QPrintDialog* dialog) { dialog->accept(); });
    Trigger(ID_FILE_PRINT);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString info = PdfInfo();
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    const QRegularExpressionMatch size =
        QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble());
    EXPECT_TRUE(doc->IsModified());

    // A cancelled print dialog prints nothing.
    QFile::remove(pdf);
    AnswerWorksheet();
    AnswerNext<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
    Trigger(ID_FILE_PRINT);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(WorksheetDialog, PreviewPaintsTheSheetAndLeavesTheScreenAlone) {
    view->RedrawNow();
    QCoreApplication::processEvents();
    const QImage screen = view->Surface().copy();
    int painted = 0;
    AnswerWorksheet([](CPrintWorksheet* dialog) { Click(dialog->UpArrow()); });
    AnswerNext<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
        QObject::connect(preview, &QPrintPreviewDialog::paintRequested, [&](QPrinter*) { ++painted; });
        // The preview repaints (as after a zoom or an orientation change) and is closed.
        QMetaObject::invokeMethod(
            preview,
            [preview] {
                for (auto* widget : preview->findChildren<QWidget*>())
                    if (widget->inherits("QPrintPreviewWidget"))
                        QMetaObject::invokeMethod(widget, "updatePreview");
                QCoreApplication::processEvents();
                preview->reject();
            },
            Qt::QueuedConnection);
    });
    Trigger(ID_FILE_PRINT_PREVIEW);
    EXPECT_GE(painted, 1);
    EXPECT_FALSE(QFile::exists(pdf));
    view->RedrawNow();
    EXPECT_EQ(view->Surface(), screen);
}

} // namespace

namespace {

struct Box {
    QString text;
    QRectF rect; // points of the printed page
};

// The words of the PDF with their boxes, as a text extractor reads them from the printed page.
QList<Box> PdfWords(const QString& pdf) {
    QList<Box> words;
    const QString html = RunTool("pdftotext", {"-bbox", pdf, "-"});
    const QRegularExpression word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.append({m.captured(5), QRectF(topLeft, bottomRight)});
    }
    return words;
}

bool Overlap(const QRectF& a, const QRectF& b) {
    // A quarter point of tolerance for the extractor's rounding.
    return a.adjusted(0.25, 0.25, -0.25, -0.25).intersects(b.adjusted(0.25, 0.25, -0.25, -0.25));
}

} // namespace

TEST_F(WorksheetDialog, SixCopiesOnALandscapeSheetEachShowTheirPageWithoutTextsOverlapping) {
    f.app.Printer().setPageOrientation(QPageLayout::Landscape);
    WorksheetOptions::PlainFlag(doc->m_wizard) = 0; // the page's own colours, to find it by them
    AnswerWorksheet([](CPrintWorksheet* dialog) {
        dialog->GetDlgItem<QLineEdit>(CPrintWorksheet::IDC_TITLE)->setText(QStringLiteral("Zebratitle"));
        dialog->GetDlgItem<QPlainTextEdit>(CPrintWorksheet::IDC_HEADER)
            ->insertPlainText(QStringLiteral("Headerword"));
        dialog->GetDlgItem<QPlainTextEdit>(CPrintWorksheet::IDC_FOOTER)
            ->insertPlainText(QStringLiteral("Footerword"));
        Click(dialog->GetDlgItem(CPrintWorksheet::IDC_DATE));
        for (int i = 0; i < 3; ++i)
            Click(dialog->UpArrow());
    });
    Trigger(ID_FILE_PRINT_DIRECT);
    ASSERT_EQ(WorksheetOptions::CopiesPerPage(doc->m_wizard), 6);
    ASSERT_TRUE(QFile::exists(pdf));

    // The printed page as a picture at 36 dots per inch: half a dot per point.
    const QString png = OutDir() + "/worksheet_landscape_six";
    RunTool("pdftoppm", {"-png", "-r", "36", "-singlefile", pdf, png});
    const QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    ASSERT_GT(page.width(), page.height());
    const double dots = 36.0 / 72.0;

    // The printable area (10 mm margins) in points, and its six cells: two columns of three.
    const double margin = 10 * 72 / 25.4;
    const QRectF area(margin, margin, page.width() / dots - 2 * margin, page.height() / dots - 2 * margin);
    QList<QRectF> cells;
    for (int column = 0; column < 2; ++column)
        for (int row = 0; row < 3; ++row)
            cells << QRectF(area.left() + column * area.width() / 2, area.top() + row * area.height() / 3,
                            area.width() / 2, area.height() / 3);

    const QList<Box> words = PdfWords(pdf);
    ASSERT_FALSE(words.isEmpty());
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        const QRectF& cell = cells[c];
        // The texts of this copy: the title, header and footer words, and the date's words.
        QList<Box> texts;
        for (const Box& w : words)
            if (cell.contains(w.rect.center()))
                texts << w;
        QStringList names;
        for (const Box& w : texts)
            names << w.text;
        for (const char* word : {"Zebratitle", "Headerword", "Footerword", "March"})
            EXPECT_EQ(names.count(QString::fromLatin1(word)), 1)
                << word << " in " << names.join(' ').toStdString();

        // The page's picture: the extent of its background colour inside the cell.
        const QRect dotsCell(int(cell.left() * dots), int(cell.top() * dots), int(cell.width() * dots),
                             int(cell.height() * dots));
        QRect picture;
        int tileDots = 0;
        for (int y = dotsCell.top(); y <= dotsCell.bottom(); ++y)
            for (int x = dotsCell.left(); x <= dotsCell.right(); ++x) {
                const QColor colour = page.pixelColor(x, y);
                if (Near(colour, QColor(240, 240, 200), 12))
                    picture |= QRect(x, y, 1, 1);
                if (Near(colour, QColor(200, 40, 40), 50))
                    ++tileDots;
            }
        EXPECT_GT(picture.width(), dotsCell.width() / 5) << "the page is shown";
        EXPECT_GT(picture.height(), dotsCell.height() / 4);
        EXPECT_GT(tileDots, 10) << "with its tiles";
        const QRectF picturePoints(picture.left() / dots, picture.top() / dots, picture.width() / dots,
                                   picture.height() / dots);

        // No two texts overlap, and none lies on the picture.
        for (int i = 0; i < texts.size(); ++i) {
            EXPECT_FALSE(Overlap(texts[i].rect, picturePoints)) << texts[i].text.toStdString();
            for (int j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(Overlap(texts[i].rect, texts[j].rect))
                    << texts[i].text.toStdString() << " / " << texts[j].text.toStdString();
        }
        // In reading order: date, title, header above the picture, the footer below it.
        for (const Box& w : texts) {
            if (w.text == "Footerword")
                EXPECT_GE(w.rect.top(), picturePoints.bottom() - 1);
            else
                EXPECT_LE(w.rect.bottom(), picturePoints.top() + 1) << w.text.toStdString();
        }
    }
}

// The date on the sheet names its month in the program's language: a German class reads German.
TEST_F(WorksheetDialog, TheDateNamesItsMonthInTheProgramsLanguage) {
    clock.localTime = QDateTime(QDate(2026, 12, 16), QTime(10, 0));
    const struct {
        const char* language;
        const char* month;
        const char* otherMonth;
    } cases[] = {
        {"deu", "Dezember", "December"}, {"eng", "December", "Dezember"}, {"deu", "Dezember", "December"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The language is chosen in the settings and read again, as a restart reads it.
        CRegistry(HKEY_CURRENT_USER).WriteString(kAppRegistryKey, QStringLiteral("Language"), c.language);
        ASSERT_TRUE(f.app.LoadLanguage());
        ASSERT_EQ(f.app.GetLanguageCode(), c.language);
        QFile::remove(pdf);
        WorksheetOptions::DateFlag(doc->m_wizard) = 1;
        AnswerWorksheet();
        Trigger(ID_FILE_PRINT_DIRECT);
        ASSERT_TRUE(QFile::exists(pdf));
        QStringList words;
        for (const Box& w : PdfWords(pdf))
            words << w.text;
        EXPECT_TRUE(words.contains(QLatin1String(c.month))) << words.join(' ').toStdString();
        EXPECT_FALSE(words.contains(QLatin1String(c.otherMonth))) << words.join(' ').toStdString();
        EXPECT_TRUE(words.contains(QStringLiteral("16,"))) << words.join(' ').toStdString();
        EXPECT_TRUE(words.contains(QStringLiteral("2026"))) << words.join(' ').toStdString();
    }
}
