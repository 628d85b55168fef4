#pragma once
// A page printed as a worksheet for pupils: an optional date, a title, a header, the page's
// picture in 4:3 with a frame and a footer, once or 2, 4 or 6 times on one sheet. The options
// dialog edits them straight in the activity's wizard settings record (so they are saved with the
// activity) and shows a live preview of the sheet.
//
// The sheet is drawn from a copy of the page: the screen's layout, buffers and tile renders stay
// as they are, also while the dialog's preview or the print preview repaint.

#include "platform/Geometry.h"
#include "platform/framework/Dialog.h"
#include "wall/WallDrawContext.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QWidget>

class CWall;
class CWizardSettings;
class QPainter;
class QPrinter;
class QToolButton;

// The worksheet options, kept in the wizard settings record's spare texts and flags.
struct WorksheetOptions {
    static QString& Title(CWizardSettings& s);
    static QString& Header(CWizardSettings& s);
    static QString& Footer(CWizardSettings& s);
    static BYTE& DateFlag(CWizardSettings& s);
    static BYTE& PlainFlag(CWizardSettings& s);
    static BYTE& CopiesPerPage(CWizardSettings& s);
};

class CWorksheetPreview;

class CPrintWorksheet : public CDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 255,
        IDC_TITLE = 1105,
        IDC_HEADER = 1106,
        IDC_FOOTER = 1234,
        IDC_DATE = 1220,
        IDC_PLAIN = 1056,
        IDC_COPIES = 1057,
        IDC_COPIES_SPIN = 1058,
        IDC_PREVIEW = 1090,
        IDC_TITLE_LABEL = 1060,
        IDC_HEADER_LABEL = 1061,
        IDC_FOOTER_LABEL = 1062,
        IDC_COPIES_LABEL = 1059,
        IDC_INTRO = 1063,
    };

    // The options (the document's wizard settings) and the page to print; neither is owned.
    CPrintWorksheet(CWizardSettings* options, CWall* wall, QWidget* parent = nullptr);

    // How the window that prints draws its page: the preview shows the page so, as the print does.
    CWallDrawContext m_page = CWallDrawContext::Plain();

    bool OnInitDialog() override;

    // The copies control proposes a change: below 1 steps the copies up (1, 2, 4, 6), else down.
    void OnCopiesDelta(int delta);
    static int StepCopies(int copies, int delta);

    // Draws the sheet into the preview control's picture and shows it.
    void DrawPreview();
    const QImage& PreviewImage() const { return m_preview; }
    QWidget* PreviewControl() const;
    // The up-down control's arrows: up proposes -1, down +1.
    QToolButton* UpArrow() const { return m_up; }
    QToolButton* DownArrow() const { return m_down; }

    // The whole sheet into the rectangle P (device pixels of the target), the page drawn as the
    // context shows it (without its grid).
    static void DrawSheet(QPainter& dc, const CRect& P, const CWall& wall, const CWizardSettings& options,
                          const CWallDrawContext& context);
    // One worksheet into cell R of the sheet, the page drawn from `wall` (a copy the sheet owns),
    // with the sheet's fonts and margin; a cell whose texts would leave the picture too little
    // room gets the whole page scaled down (fonts, margin and gap together).
    // pictures, when given, keeps the page's renders by size for the sheet's other copies.
    static void DrawPage(QPainter& dc, const CRect& R, const QFont& large, const QFont& small, int margin,
                         CWall& wall, const CWizardSettings& options, const CWallDrawContext& context,
                         QHash<quint64, QImage>* pictures = nullptr);
    // The sheet's cells for a number of copies per page, in drawing order (none for other counts).
    static QList<CRect> SheetCells(const CRect& P, int copies);
    // The picture rectangle a page would get in cell R (the layout of DrawPage without drawing).
    static CRect PictureRect(QPainter& dc, const CRect& R, const QFont& large, const QFont& small, int margin,
                             const CWizardSettings& options);

protected:
    // Up and Down in the copies box work the up-down control.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowCopies();

    CWizardSettings* m_options; // not owned
    CWall* m_wall;              // not owned
    CWorksheetPreview* m_previewControl = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QImage m_preview;
    friend class CWorksheetPreview;
};

// The preview control: shows the dialog's picture of the sheet.
class CWorksheetPreview : public QWidget {
    Q_OBJECT
public:
    explicit CWorksheetPreview(CPrintWorksheet& dialog, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CPrintWorksheet& m_dialog;
};
