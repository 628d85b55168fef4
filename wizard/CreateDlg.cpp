// The wizard dialog's construction: the template, the kind list with its icons, every option
// control (created hidden), the spins and the region board's painting.

#include "wizard/CreateDlg.h"
#include "platform/framework/WaitCursor.h"

#include "platform/Paths.h"
#include "services/AppServices.h"
#include "services/TextHelpers.h"
#include "wall/Wall.h"
#include "wizard/KindListCtrl.h"
#include "wizard/SymbolEdit.h"
#include "wizard/WizListCtrl.h"
#include "wizard/WizListEdit.h"
#include "wizard/WizardBitmaps.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using K = DlgItemKind;

// Positions and sizes are in dialog units, not pixels. The constructor calls this twice, once to
// build the dialog and once to place its controls, and repeats the size 535 x 297, so a change of
// size must be made there too.
DlgTemplate CreateTemplate() {
    DlgTemplate t;
    t.cx = 535;
    t.cy = 297;
    t.fontName = QStringLiteral("MS Shell Dlg");
    t.pointSize = 8;
    t.items = {
        DlgItem::Make(IDOK, K::DefPushButton, 220, 263, 92, 25, GetText(100)),
        DlgItem::Make(CCreateDlg::IDC_KIND_LIST, K::ListBox, 10, 18, 302, 270),
        DlgItem::Make(CCreateDlg::IDC_KIND_FRAME, K::GroupBox, 3, 4, 314, 290),
        DlgItem::Make(CCreateDlg::IDC_PREVIEW_FRAME, K::GroupBox, 322, 4, 206, 290),
    };
    return t;
}

// A rectangle of the option area: left, top, right, bottom relative to its top-left corner.
CRect O(int left, int top, int right, int bottom) {
    const CRect o = CCreateDlg::OptionsRect();
    return CRect(o.left + left, o.top + top, o.left + right, o.top + bottom);
}
constexpr int W = 462; // the option area's width and height
constexpr int H = 442;

} // namespace

// --- small widgets ---

CSpinButtons::CSpinButtons(QWidget* parent)
    : QWidget(parent), m_left(new QToolButton(this)), m_right(new QToolButton(this)) {
    m_left->setArrowType(Qt::LeftArrow);
    m_right->setArrowType(Qt::RightArrow);
    m_left->setAutoRepeat(true);
    m_right->setAutoRepeat(true);
    // The left button reports +1 and the right one -1. The spin handlers below are written for
    // that direction: a positive delta makes a count smaller and a negative one makes it larger.
    connect(m_left, &QToolButton::clicked, this, [this] {
        if (onDelta)
            onDelta(+1);
    });
    connect(m_right, &QToolButton::clicked, this, [this] {
        if (onDelta)
            onDelta(-1);
    });
}

void CSpinButtons::resizeEvent(QResizeEvent*) {
    // The right button takes the remainder of an odd width, so no pixel is left over: 45 is
    // divided into 22 and 23.
    const int half = width() / 2;
    m_left->setGeometry(0, 0, half, height());
    m_right->setGeometry(half, 0, width() - half, height());
}

CPreviewPane::CPreviewPane(QWidget* parent) : QWidget(parent) {}

void CPreviewPane::paintEvent(QPaintEvent*) {
    if (picture.isNull())
        return;
    QPainter g(this);
    g.drawImage(0, 0, picture);
}

void CPreviewPane::mousePressEvent(QMouseEvent* event) {
    // The point is mapped to the dialog's coordinates, because OnLButtonDown compares it with
    // PreviewRect there. The base handler is not called, so Qt does not pass the press on to the
    // dialog, which would otherwise handle it a second time.
    if (onClick && event->button() == Qt::LeftButton)
        onClick(mapToParent(event->position().toPoint()));
}

// --- the dialog ---

bool CCreateDlg::IsHelpLanguage(const QString& code, const CWizardSources& sources) {
    // Only a code of letters can name a file inside the help folders.
    if (code.isEmpty() || code.size() > 16)
        return false;
    // Only the letters a to z in either case pass. A digit, a dot, a slash or a dash refuses the
    // code, so "en" goes on to the lookup in the sources and "pt-BR" does not.
    for (QChar c : code)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    return sources.HasLanguage(code);
}

CCreateDlg::CCreateDlg(QWidget* parent, const CWizardSources& sources)
    : CDialog(CreateTemplate(), parent), m_sources(sources) {
    // The option area, the preview and the buttons have fixed places in pixels, laid out for the
    // usual dialog units of the template's font (6 x 13 pixels): the template keeps those units
    // whatever the font on this system measures, so that its frames and list match those places.
    const CSize units(6, 13);
    // A horizontal unit is a quarter of 6 pixels and a vertical one an eighth of 13, so 535 x 297
    // units come to about 802 x 482 pixels. The size is then fixed, since nothing here lays the
    // controls out again.
    const CRect client = ::MapDialogRect(CRect(0, 0, 535, 297), units);
    setFixedSize(client.Width(), client.Height());
    // The controls exist by now, built by the base class from the same template. They are placed
    // again with the fixed units so that they agree with the pixel positions used for the option
    // area and the preview.
    for (const DlgItem& item : CreateTemplate().items)
        if (QWidget* control = GetDlgItem(item.id))
            control->setGeometry(::MapDialogRect(item.rect, units).ToQRect());
    // This wraps the list widget that the template made; GetKindList returns the same widget.
    m_kindList = std::make_unique<CListCtrl3>(GetDlgItem<QListWidget>(IDC_KIND_LIST));
    m_previewPane = new CPreviewPane(this);
    const CRect p = PreviewRect();
    m_previewPane->setGeometry(p.left, p.top, p.Width(), p.Height());
    // The pane lies over the preview area and receives its presses, so it hands them to the
    // handler that also serves presses on the dialog itself.
    m_previewPane->onClick = [this](const QPoint& at) { OnLButtonDown(0, CPoint(at.x(), at.y())); };
    // The reason a generation failed, written over the grey preview.
    m_failureLabel = new QLabel(m_previewPane);
    // The label is a child of the pane, so its place is relative to the pane and it moves and
    // hides with it. It keeps a margin of 10 pixels on each side.
    m_failureLabel->setGeometry(10, 10, p.Width() - 20, p.Height() - 20);
    m_failureLabel->setAlignment(Qt::AlignCenter);
    m_failureLabel->setWordWrap(true);
    m_failureLabel->setStyleSheet(QStringLiteral("color: white;"));
    m_failureLabel->hide();
}

CCreateDlg::~CCreateDlg() {
    // These are the two timers OnInitDialog starts.
    KillTimer(100);
    KillTimer(101);
}

// Chooses one of three scheme groups for a kind: the region board draws from group 2, five listed
// kinds from group 3 and the rest from group 1. The result may be null, which GiveRecordScheme
// handles.
const CScheme* CCreateDlg::DrawScheme(WizardKind kind) const {
    using enum WizardKind;
    int group = 1;
    if (kind == RegionBoard)
        group = 2;
    else if (kind == Columns || kind == MatchPairs || kind == Crossword || kind == RandomNumbers ||
             kind == OpinionBoard)
        group = 3;
    return m_sources.Scheme(group);
}

void CCreateDlg::GiveRecordScheme(WizardKind kind) {
    // A page of a damaged file may have a number no kind has: it has no record.
    if (!IsWizardKind(kind))
        return;
    // The record's scheme pointer leads into m_schemes, where each kind has its own copy. That
    // lets OnSchemeSpin turn the colours of one kind alone, and it means the elements of m_schemes
    // must not move while records point at them.
    CWizardSettings& record = m_kindSettings[KindIndex(kind)];
    if (const CScheme* drawn = DrawScheme(kind)) {
        m_schemes[KindIndex(kind)].CopyFrom(*drawn);
        record.scheme = &m_schemes[KindIndex(kind)];
    } else {
        // Without a drawn scheme the pointer is cleared, so the record cannot go on using an
        // earlier one. OnSchemeSpin tests for this null.
        record.scheme = nullptr;
    }
}

// Null for a number that is no kind, before OnInitDialog has filled the vector, and for kinds that
// got no sample wall. The dialog keeps ownership of the wall returned.
CWall* CCreateDlg::GetSampleWall(WizardKind kind) const {
    if (!IsWizardKind(kind) || KindIndex(kind) >= m_sampleWalls.size())
        return nullptr;
    return m_sampleWalls[KindIndex(kind)].get();
}

QString CCreateDlg::KindName(WizardKind kind) {
    // The names stand in the text table in the order of the stored numbers: BlankGrid (0) is text
    // 201 and StyledGrid (18) is text 219. Renumbering a kind would give it another's name.
    return GetText(201 + StoredValue(kind));
}

QListWidget* CCreateDlg::GetKindList() const {
    return GetDlgItem<QListWidget>(IDC_KIND_LIST);
}

QPushButton* CCreateDlg::GetOkButton() const {
    return GetDlgItem<QPushButton>(IDOK);
}

QImage CCreateDlg::GetIcon(WizardKind kind) const {
    return IsWizardKind(kind) ? m_icons[KindIndex(kind)] : QImage();
}

QWidget* CCreateDlg::GetControl(int id) const {
    // An id that was not registered gives null. The labels are not registered, as MakeLabel takes
    // no id.
    return m_controls.value(id);
}

CSpinButtons* CCreateDlg::GetSpin(int id) const {
    // The cast gives null when the id is unknown or belongs to a control that is not a spin.
    return qobject_cast<CSpinButtons*>(m_controls.value(id));
}

// The order matters here: first the slots for sample walls, then the offered kinds with their
// records, then the controls, then the starting grids, and last the page the dialog opens on.
// SelectKind and WriteControls are called only after the controls and the starting values exist.
bool CCreateDlg::OnInitDialog() {
    CWaitCursor wait;
    setWindowTitle(GetText(109));
    SetDlgItemText(IDC_KIND_FRAME, GetText(108));
    m_kindList->owner = this;
    // The sample walls keep their media in the temporary folder.
    const QString temp = TempFolder();
    // Each kind gets an empty slot first, so the vector can be indexed by kind even when the loop
    // below skips some of them or does not run.
    for (int k = 0; k < kKindCount; ++k)
        m_sampleWalls.push_back(nullptr);
    const CRect preview(0, 0, kPreviewWidth, kPreviewHeight);
    if (m_newWall)
        m_newWall->CreateBuffers(preview, m_page);

    // The kinds offered.
    QListWidget* list = GetKindList();
    m_kindRows = 0;
    // Rows without a kind read as None, so a row number past the offered kinds finds no kind left
    // from before.
    m_kindAtRow.fill(WizardKind::None);
    // Reopening offers no choice of kind: the list stays empty, m_kindRows stays 0 and only the
    // wall's own kind gets a scheme.
    if (m_openMode != WizardOpenMode::Reopen) {
        for (int index = 0; index < kKindCount; ++index) {
            const WizardKind k = WizardKindAt(index);
            // With a preselected kind, the other kinds get neither a sample wall nor a row.
            if (m_preselectedKind != WizardKind::None && m_preselectedKind != k)
                continue;
            m_sampleWalls[KindIndex(k)] = std::make_unique<CWall>(temp);
            m_sampleWalls[KindIndex(k)]->CreateBuffers(preview, m_page);
            // A new activity offers each kind that got this far. Otherwise the document's settings
            // must be convertible to the kind, unless it is the preselected one. The sample wall
            // made just above stays in its slot even when the kind is refused here.
            if (m_openMode != WizardOpenMode::New &&
                !(m_documentSettings && m_documentSettings->CanConvertTo(k)) && m_preselectedKind != k)
                continue;
            auto* item = new QListWidgetItem(KindName(k));
            item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
            item->setSizeHint(QSize(90, 96));
            list->insertItem(m_kindRows, item);
            // The record gets its kind and its scheme before BuildSampleWall is called for that
            // kind.
            m_kindSettings[KindIndex(k)].kind = k;
            GiveRecordScheme(k);
            BuildSampleWall(k);
            // The row number is the same in the list widget and in m_kindAtRow, because both are
            // filled at m_kindRows before it is raised. Sorting or inserting rows elsewhere would
            // break the link from a row to its kind.
            m_kindAtRow[size_t(m_kindRows)] = k;
            ++m_kindRows;
        }
    } else if (m_newWall) {
        // GiveRecordScheme ignores a type that is no wizard kind, so the wall's type needs no test
        // here.
        GiveRecordScheme(m_newWall->GetType());
    }
    m_shownPage = Page::Kinds;
    m_hoverKind = m_kindRows > 0 ? m_kindAtRow[0] : WizardKind::None;
    m_chosenKind = WizardKind::None;
    // Item n shows the icon of its own kind.
    for (int row = 0; row < m_kindRows; ++row)
        list->item(row)->setIcon(QIcon(QPixmap::fromImage(m_icons[KindIndex(m_kindAtRow[size_t(row)])])));
    CreateControls();
    // Set only once the controls exist. Until then OnPassageChange ignores the text signals of the
    // passage edit.
    m_ready = true;
    // The grid each kind starts with (0: sized to its entries).
    struct StartingGrid {
        WizardKind kind;
        int rows, columns;
    };
    using enum WizardKind;
    const StartingGrid grids[] = {{BlankGrid, 4, 4},     {WordGrid, 0, 0},    {RegionBoard, 9, 12},
                                  {GroupSort, 0, 0},     {Sequence, 4, 5},    {Sums, 5, 4},
                                  {RandomNumbers, 5, 3}, {PictureGrid, 3, 3}, {Table, 0, 0}};
    // These defaults go in before the opening page is chosen, because a reopened activity's own
    // settings are copied into its record further down and must come after them.
    for (const StartingGrid& grid : grids) {
        GetKindSettings(grid.kind).rows = grid.rows;
        GetKindSettings(grid.kind).columns = grid.columns;
    }
    GetKindSettings(OpinionBoard).colourCount = 5;
    // The OK button waits, hidden, for a chosen kind.
    if (QPushButton* ok = GetOkButton()) {
        // The button is moved from its place in the template to the row below the preview, beside
        // the new-layout button.
        ok->setEnabled(false);
        ok->hide();
        ok->setGeometry(320, 420, 140, 45);
    }
    m_regenerateButton->setEnabled(false);
    // Timer 100 runs every 100 milliseconds and timer 101 once a second.
    SetTimer(100, 100);
    SetTimer(101, 1000);
    // The page each way of opening starts on.
    if (m_openMode == WizardOpenMode::Convert) {
        setWindowTitle(GetText(1418));
    } else if (m_openMode == WizardOpenMode::Reopen) {
        // Without a new wall the type counts as None. No kind is then selected, but the title and
        // the controls are still written.
        const WizardKind k = m_newWall ? m_newWall->GetType() : WizardKind::None;
        if (IsWizardKind(k)) {
            if (m_documentSettings) {
                m_kindSettings[KindIndex(k)].CopyFrom(*m_documentSettings);
                // Record k builds kind k, also when an older activity's record names another.
                m_kindSettings[KindIndex(k)].kind = k;
                AdmitRecordPictures(m_kindSettings[KindIndex(k)]);
            }
            SelectKind(k);
        }
        setWindowTitle(GetText(1416));
        // Comes after SelectKind and the copied settings, so the controls show the reopened record
        // and not the defaults.
        WriteControls();
        RefreshQuestionList();
    } else {
        m_helpBrowser = new QTextBrowser(this);
        // The browser does not follow links by itself; a click is only reported through its
        // signal.
        m_helpBrowser->setOpenLinks(false);
        m_helpBrowser->setFrameShape(QFrame::Box);
        const CRect h = HelpRect();
        m_helpBrowser->setGeometry(h.left, h.top, h.Width(), h.Height());
        m_helpBrowser->show();
    }
    if (IsWizardKind(m_preselectedKind))
        SelectKind(m_preselectedKind);
    // SelectKind may have left the kinds page by now. Only when that page is still shown is the
    // first offered kind, set as the hover kind above, presented.
    if (m_shownPage == Page::Kinds)
        ShowHoverKind();
    return true;
}

QString CCreateDlg::TempFolder() {
    // When the application has no temporary folder set, the private one is used, so the sample
    // walls always get a result from one of the two.
    const QString folder = CAppServices::Instance().GetTempFolder();
    return folder.isEmpty() ? PrivateTempRoot() : folder;
}

// --- creating the controls ---

QLabel* CCreateDlg::MakeLabel(const QString& text, const CRect& r, Qt::Alignment alignment, bool sunken) {
    // Labels are made hidden and returned without being registered, so the caller has to keep the
    // pointer to show them later.
    auto* label = new QLabel(text, this);
    label->setAlignment(alignment);
    if (sunken) {
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
    }
    label->setGeometry(r.left, r.top, r.Width(), r.Height());
    label->hide();
    return label;
}

QCheckBox* CCreateDlg::MakeCheck(int id, const QString& text, const CRect& r, bool textLeft) {
    auto* box = new QCheckBox(text, this);
    // The right-to-left direction puts the box on the right of its text.
    if (textLeft)
        box->setLayoutDirection(Qt::RightToLeft);
    box->setGeometry(r.left, r.top, r.Width(), r.Height());
    // Plain boxes: the handler sets the mark.
    connect(box, &QCheckBox::clicked, this, [this, box, id] {
        // Qt has already toggled the box when clicked is emitted. This takes the toggle back, so
        // an empty box is empty again when OnCheckClicked decides about its mark. setChecked does
        // not emit clicked, so the handler is not entered again.
        box->setChecked(!box->isChecked());
        OnCheckClicked(id);
    });
    box->hide();
    m_controls.insert(id, box);
    return box;
}

QRadioButton* CCreateDlg::MakeRadio(int id, const QString& text, const CRect& r) {
    auto* radio = new QRadioButton(text, this);
    // All the radios here are children of the dialog, and Qt would treat them as one exclusive
    // group: choosing a number mode would clear the group layout. With this off, the click
    // handlers must clear the other marks of their set themselves.
    radio->setAutoExclusive(false);
    radio->setGeometry(r.left, r.top, r.Width(), r.Height());
    radio->hide();
    // If an id is used twice, the first radio stays registered under it.
    if (!m_controls.contains(id))
        m_controls.insert(id, radio);
    return radio;
}

QLineEdit* CCreateDlg::MakeEdit(int id, const CRect& r) {
    auto* edit = new QLineEdit(this);
    edit->setGeometry(r.left, r.top, r.Width(), r.Height());
    edit->hide();
    m_controls.insert(id, edit);
    return edit;
}

CSpinButtons* CCreateDlg::MakeSpin(int id, const CRect& r, std::function<void(int)> handler) {
    auto* spin = new CSpinButtons(this);
    spin->setGeometry(r.left, r.top, r.Width(), r.Height());
    // The handler receives +1 from the left button and -1 from the right one.
    spin->onDelta = std::move(handler);
    spin->hide();
    m_controls.insert(id, spin);
    return spin;
}

QPushButton* CCreateDlg::MakeImageButton(int id, const CRect& r, int bitmap) {
    auto* button = new QPushButton(this);
    // Qt makes push buttons in a dialog auto-default, which would let Enter press this one.
    button->setAutoDefault(false);
    button->setGeometry(r.left, r.top, r.Width(), r.Height());
    // Bitmap 0 means no picture; several callers then set a text instead.
    if (bitmap) {
        const QPixmap picture = WizardBitmap(bitmap);
        button->setIcon(QIcon(picture));
        button->setIconSize(picture.size());
    }
    button->hide();
    m_controls.insert(id, button);
    return button;
}

CWizListCtrl* CCreateDlg::MakeWordList(int id, const CRect& r) {
    // m_wordLists owns the list, while m_controls and the pointer returned only refer to it. The
    // list must therefore stay in m_wordLists as long as either is in use.
    CWizListCtrl* list = m_wordLists.emplace_back(std::make_unique<CWizListCtrl>(this, m_sources)).get();
    list->setGeometry(r.left, r.top, r.Width(), r.Height());
    list->hide();
    m_controls.insert(id, list);
    return list;
}

// Makes the option controls of all kinds once, hidden, so that choosing a kind has only to show
// and fill its own. Many rectangles overlap on purpose: the upper-case box and the columns label
// both begin at 10, 10. Rectangles through O are relative to the option area; plain CRect ones, as
// for the scheme spin, are relative to the dialog.
void CCreateDlg::CreateControls() {
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    const auto centre = Qt::AlignHCenter | Qt::AlignVCenter;

    m_regenerateButton = MakeImageButton(IDC_REGENERATE, CRect(170, 420, 310, 465), 8351);
    m_regenerateButton->setText(GetText(1212));
    connect(m_regenerateButton, &QPushButton::clicked, this, [this] { OnRegenerate(); });
    // Reaching from the spin to the new-layout button, so that its name shows whole.
    m_schemeLabel = MakeLabel(GetText(901), CRect(78, 425, 168, 460), left);
    m_schemeSpin = MakeSpin(IDC_SCHEME_SPIN, CRect(25, 425, 75, 460), [this](int d) { OnSchemeSpin(d); });
    m_upperCaseCheck = MakeCheck(IDC_UPPER_CASE, GetText(521), O(10, 10, 150, 30));
    m_backwardsCheck = MakeCheck(IDC_BACKWARDS, GetText(1643), O(170, 10, 320, 30));
    m_pictureMenuButton = MakeImageButton(IDC_PICTURE_MENU, O(200, 10, 320, 50), 0);
    m_pictureMenuButton->setText(GetText(833));
    m_columnsLabel = MakeLabel(GetText(112), O(10, 10, 90, 30), left);
    m_rowsLabel = MakeLabel(GetText(113), O(10, 32, 90, 52), left);
    m_columnsValue = MakeLabel(QStringLiteral("0"), O(90, 10, 120, 30), centre, true);
    m_rowsValue = MakeLabel(QStringLiteral("0"), O(90, 32, 120, 52), centre, true);
    m_columnsSpin = MakeSpin(IDC_COLUMNS_SPIN, O(121, 10, 165, 30), [this](int d) { OnColumnsSpin(d); });
    m_rowsSpin = MakeSpin(IDC_ROWS_SPIN, O(121, 32, 165, 52), [this](int d) { OnRowsSpin(d); });
    m_entryList = MakeWordList(IDC_ENTRY_LIST, O(10, 60, W - 10, 260));
    m_groupList = MakeWordList(IDC_GROUP_LIST, O(10, 270, W - 10, 440));
    m_groupLayoutLabel = MakeLabel(GetText(1652), O(250, 20, W - 10, 50), Qt::AlignLeft | Qt::AlignTop);
    const int groupTexts[3] = {1600, 1603, 1604};
    // The ids must stay consecutive from IDC_GROUP_LAYOUT_0, because OnGroupLayout subtracts that
    // base to get the value 0 to 2. The texts are not consecutive, hence the table above.
    for (int i = 0; i < 3; ++i) {
        m_groupLayoutRadios[i] = MakeRadio(IDC_GROUP_LAYOUT_0 + i, GetText(groupTexts[i]),
                                           O(250, 50 + 30 * i, W - 10, 80 + 30 * i));
        connect(m_groupLayoutRadios[i], &QRadioButton::clicked, this,
                [this, i] { OnGroupLayout(IDC_GROUP_LAYOUT_0 + i); });
    }
    // One set of radios serves both the pairs and the hidden letters; OnPairLayout stores the
    // value for both kinds.
    for (int i = 0; i < 3; ++i) {
        m_pairLayoutRadios[i] =
            MakeRadio(IDC_PAIR_LAYOUT_0 + i, GetText(1607 + i), O(50, 10 + 30 * i, W - 10, 40 + 30 * i));
        connect(m_pairLayoutRadios[i], &QRadioButton::clicked, this,
                [this, i] { OnPairLayout(IDC_PAIR_LAYOUT_0 + i); });
    }
    m_passageEdit = new CSymbolEdit(this, m_sources);
    m_passageEdit->setGeometry(O(10, 25, W - 10, 120).ToQRect());
    m_passageEdit->hide();
    m_controls.insert(IDC_PASSAGE, m_passageEdit);
    // textChanged is also emitted when the program sets the text, so OnPassageChange runs for that
    // as well as for typing.
    connect(m_passageEdit, &QPlainTextEdit::textChanged, this, [this] { OnPassageChange(); });
    // The captions come from the translated words, so they follow the language: English "Yes" and
    // "No" give "Y-N".
    const auto firstChar = [](int id) { return GetText(id).left(1); };
    m_answerPresetButtonA = MakeImageButton(IDC_ANSWER_PRESET_A, O(W - 80, 0, W - 50, 20), 0);
    m_answerPresetButtonA->setText(firstChar(kTextYes) + "-" + firstChar(kTextNo));
    connect(m_answerPresetButtonA, &QPushButton::clicked, this,
            [this] { OnAnswerPreset(IDC_ANSWER_PRESET_A); });
    m_answerPresetButtonB = MakeImageButton(IDC_ANSWER_PRESET_B, O(W - 45, 0, W - 15, 20), 0);
    m_answerPresetButtonB->setText(firstChar(kTextTrue) + "-" + firstChar(kTextFalse));
    connect(m_answerPresetButtonB, &QPushButton::clicked, this,
            [this] { OnAnswerPreset(IDC_ANSWER_PRESET_B); });
    m_questionCounter = MakeLabel(GetText(1617) + QStringLiteral(" 1 / 1"), O(15, 10, 230, 40), left);
    m_questionEdit = new CSymbolEdit(this, m_sources);
    m_questionEdit->setGeometry(O(10, 40, 230, 100).ToQRect());
    m_questionEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_questionEdit->hide();
    m_questionLayoutSpin =
        MakeSpin(IDC_QUESTION_LAYOUT_SPIN, O(20, 130, 65, 155), [this](int d) { OnQuestionLayoutSpin(d); });
    m_questionLayoutLabel = MakeLabel(GetText(1618), O(20, 110, 65, 130), centre);
    m_newQuestionButton = MakeImageButton(IDC_NEW_QUESTION, O(7, 180, 37, 210), 0);
    connect(m_newQuestionButton, &QPushButton::clicked, this, [this] { OnNewQuestion(); });
    m_moveQuestionUpButton = MakeImageButton(IDC_QUESTION_UP, O(7, 220, 37, 250), 0);
    connect(m_moveQuestionUpButton, &QPushButton::clicked, this, [this] { OnMoveQuestion(-1); });
    m_moveQuestionDownButton = MakeImageButton(IDC_QUESTION_DOWN, O(7, 260, 37, 290), 0);
    connect(m_moveQuestionDownButton, &QPushButton::clicked, this, [this] { OnMoveQuestion(+1); });
    m_deleteQuestionButton = MakeImageButton(IDC_DELETE_QUESTION, O(7, 300, 37, 330), 0);
    connect(m_deleteQuestionButton, &QPushButton::clicked, this, [this] { OnDeleteQuestion(); });
    m_questionList = new QTreeWidget(this);
    m_questionList->setRootIsDecorated(false);
    m_questionList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_questionList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The handler below passes on the row's index as the question's index, so the rows must stay
    // in the order of the questions.
    m_questionList->setSortingEnabled(false);
    m_questionList->setGeometry(O(43, 180, W - 10, H - 65).ToQRect());
    m_questionList->hide();
    m_controls.insert(IDC_QUESTION_LIST, m_questionList);
    connect(m_questionList, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Clearing the list also changes the selection, and then there is no row to report.
        const QList<QTreeWidgetItem*> selected = m_questionList->selectedItems();
        if (!selected.isEmpty())
            OnQuestionSelected(m_questionList->indexOfTopLevelItem(selected.first()));
    });
    for (int i = 0; i < 4; ++i)
        m_sumChecks[i] = MakeCheck(12023 + i, GetText(1625 + i), O(10, 90 + 20 * i, 190, 110 + 20 * i));
    // The second column goes on with the array, the ids and the texts of the first: entries 4 to 6
    // have ids 12027 to 12029 and texts 1629 to 1631.
    for (int i = 0; i < 3; ++i)
        m_sumChecks[4 + i] = MakeCheck(12027 + i, GetText(1629 + i), O(200, 90 + 20 * i, 300, 110 + 20 * i));
    // The two sequences: a check box, n² +, n + and the constant, and the first terms below.
    for (int s = 0; s < 2; ++s) {
        const int top = s == 0 ? 90 : 150;
        m_sequenceStatics << MakeLabel(QStringLiteral("n² +"), O(155, top, 185, top + 20), left)
                          << MakeLabel(QStringLiteral("n +"), O(225, top, 255, top + 20), left);
        QCheckBox* check =
            MakeCheck(s == 0 ? IDC_SEQUENCE_CHECK_1 : IDC_SEQUENCE_CHECK_2,
                      GetText(s == 0 ? 1632 : 1633) + QStringLiteral(" ="), O(10, top, 115, top + 20), true);
        (s == 0 ? m_sequenceCheck1 : m_sequenceCheck2) = check;
        // The ids leave out 12019, but the array has no gap: the first sequence fills
        // m_sequenceEdits 0 to 2 and the second 3 to 5. The last edit of the second has id 12020 +
        // 2 = 12022 and index 1 * 3 + 2 = 5.
        const int firstId = s == 0 ? 12016 : 12020;
        const int lefts[3] = {120, 190, 260};
        for (int i = 0; i < 3; ++i) {
            QLineEdit* edit = MakeEdit(firstId + i, O(lefts[i], top, lefts[i] + 30, top + 20));
            m_sequenceEdits[s * 3 + i] = edit;
            // textEdited is emitted for the user's typing only, so values that the program writes
            // into the edits do not come back as input.
            connect(edit, &QLineEdit::textEdited, this, [this, id = firstId + i] { OnSequenceEdit(id); });
        }
        // The starting texts are those of n and of 2n.
        QLabel* terms =
            MakeLabel(s == 0 ? QStringLiteral("= 1, 2, 3, 4, 5 ...") : QStringLiteral("= 2, 4, 6, 8, 10 ..."),
                      O(107, top + 20, W - 10, top + 50), left);
        (s == 0 ? m_firstSequenceLabel : m_secondSequenceLabel) = terms;
    }
    // Random numbers. The edits stand 40 pixels further right than the first layout put them, and
    // the places of decimals as far again: the modes' names (the normal distribution's with its
    // mean) then show whole.
    const int e = 200; // where the edits begin
    m_numberModeRadios[0] = MakeRadio(IDC_NUMBER_INTEGERS, GetText(1634), O(10, 80, e, 105));
    // The seven edits have the ids 12035 to 12041 in the order of their index: 0 and 1 are the
    // ends of the integer range, 2 the list, 3 and 4 the ends of the decimal range, 5 and 6 the
    // normal distribution.
    m_numberEdits[0] = MakeEdit(12035, O(e, 80, e + 45, 105));
    m_numberStatics << MakeLabel(GetText(1637), O(e + 45, 80, e + 70, 105), centre);
    m_numberEdits[1] = MakeEdit(12036, O(e + 70, 80, e + 115, 105));
    m_numberModeRadios[1] = MakeRadio(IDC_NUMBER_LIST, GetText(1635), O(10, 120, W - 10, 145));
    m_numberEdits[2] = MakeEdit(12037, O(20, 145, W - 20, 170));
    m_numberModeRadios[2] = MakeRadio(IDC_NUMBER_DECIMALS, GetText(1636), O(10, 190, e, 215));
    m_numberEdits[3] = MakeEdit(12038, O(e, 190, e + 45, 215));
    m_numberStatics << MakeLabel(GetText(1637), O(e + 45, 190, e + 70, 215), centre);
    m_numberEdits[4] = MakeEdit(12039, O(e + 70, 190, e + 115, 215));
    m_numberModeRadios[3] = MakeRadio(
        IDC_NUMBER_NORMAL, GetText(1636) + QStringLiteral(":  ") + GetText(1638) + QStringLiteral(" = "),
        O(10, 235, e, 260));
    m_numberEdits[5] = MakeEdit(12040, O(e, 235, e + 45, 260));
    // Right-aligned against its edit; it reaches left over the free room below the mode radio.
    m_numberStatics << MakeLabel(GetText(1639) + QStringLiteral(" = "), O(10, 265, e, 290),
                                 Qt::AlignRight | Qt::AlignVCenter);
    m_numberEdits[6] = MakeEdit(12041, O(e, 265, e + 45, 290));
    // Must be in the order of m_numberModeRadios, as the loop pairs each radio with the id at the
    // same index.
    const int modeIds[4] = {IDC_NUMBER_INTEGERS, IDC_NUMBER_LIST, IDC_NUMBER_DECIMALS, IDC_NUMBER_NORMAL};
    for (int i = 0; i < 4; ++i)
        connect(m_numberModeRadios[i], &QRadioButton::clicked, this,
                [this, id = modeIds[i]] { OnNumberMode(id); });
    m_decimalsSpin = MakeSpin(IDC_DECIMALS_SPIN, O(360, 255, 400, 280), [this](int d) { OnDecimalsSpin(d); });
    m_decimalsValue = MakeLabel(QStringLiteral("2"), O(360, 230, 400, 255), centre, true);
    m_numberStatics << MakeLabel(GetText(1640), O(320, 205, 440, 230), centre);
    // Styled grid.
    const int styleTexts[4] = {520, 519, 518, 523};
    // In the order of the ids: the first two styles stand one below the other on the left, the
    // last two on the right.
    const CRect styleRects[4] = {O(200, 5, 280, 30), O(200, 30, 280, 55), O(280, 5, W - 10, 30),
                                 O(280, 30, W - 10, 55)};
    for (int i = 0; i < 4; ++i) {
        m_styleRadios[i] = MakeRadio(IDC_STYLE_0 + i, GetText(styleTexts[i]), styleRects[i]);
        connect(m_styleRadios[i], &QRadioButton::clicked, this,
                [this, id = IDC_STYLE_0 + i] { OnStyle(id); });
    }
    // Track: the sides 1, 2, 3, 4 under the ids 12051, 12052, 12054, 12053, in reading order. Their
    // names are longer than a quarter of the row holds, so they stand two by two in its two halves.
    const int trackIds[4] = {12051, 12052, 12054, 12053};
    for (int i = 0; i < 4; ++i) {
        // The remainder picks the half and the quotient the row: i = 3 gives left 160 + 140 = 300
        // and top 15 + 20 = 35, for id 12053 with text 1613.
        const int left = 160 + 140 * (i % 2), top = 15 + 20 * (i / 2);
        m_trackSideRadios[i] = MakeRadio(trackIds[i], GetText(1610 + i), O(left, top, left + 140, top + 20));
        connect(m_trackSideRadios[i], &QRadioButton::clicked, this,
                [this, id = trackIds[i]] { OnTrackSide(id); });
    }
    // Opinion board.
    m_colourCountLabel = MakeLabel(GetText(1645), O(200, 5, W - 10, 30), centre);
    m_colourCountValue = MakeLabel(QStringLiteral("5"), O(W - 80, 30, W - 50, 60), centre, true);
    m_colourCountSpin =
        MakeSpin(IDC_COLOUR_COUNT_SPIN, O(W - 50, 30, W - 10, 60), [this](int d) { OnColourCountSpin(d); });
    m_colourCombo = new QComboBox(this);
    m_colourCombo->setGeometry(O(200, 32, W - 90, 57).ToQRect());
    m_colourCombo->hide();
    m_controls.insert(IDC_COLOUR_COMBO, m_colourCombo);
    // activated is emitted when the user picks an entry, not when the program sets the current
    // one, so filling the box does not apply a preset.
    connect(m_colourCombo, &QComboBox::activated, this, [this] { OnChoicePreset(); });
    m_colourList = MakeWordList(IDC_COLOUR_LIST, O(200, 70, W - 10, H - 65));
    m_headerChecks[0] = MakeCheck(IDC_HEADER_ROW, GetText(1612), O(250, 10, 400, 30));
    // This box has the same text, 1610, as the first track side, so a change of that text shows in
    // both places.
    m_headerChecks[1] = MakeCheck(IDC_HEADER_COLUMN, GetText(1610), O(250, 32, 400, 52));
}

// --- spins ---

void CCreateDlg::OnColumnsSpin(int delta) {
    // Chosen gives the record of the chosen kind, so there must be one before it is used.
    if (m_chosenKind == WizardKind::None)
        return;
    // The word grid and the table may size themselves (0: automatic).
    const int minimum = m_chosenKind == WizardKind::WordGrid || m_chosenKind == WizardKind::Table ? 0 : 1;
    int32_t& columns = Chosen().columns;
    // A positive delta takes a column away. At the minimum or at 30 the count stays as it is,
    // though the texts and the preview are still refreshed.
    if (delta > 0 && columns > minimum)
        --columns;
    else if (delta < 0 && columns < 30)
        ++columns;
    UpdateGridSizeTexts();
    RegeneratePreview();
}

void CCreateDlg::OnRowsSpin(int delta) {
    if (m_chosenKind == WizardKind::None)
        return;
    const int minimum = m_chosenKind == WizardKind::WordGrid ? 0 : 1;
    int32_t& rows = Chosen().rows;
    if (delta > 0 && rows > minimum)
        --rows;
    else if (delta < 0 && rows < 30)
        ++rows;
    UpdateGridSizeTexts();
    RegeneratePreview();
}

void CCreateDlg::OnSchemeSpin(int delta) {
    // A record without a scheme has nothing to turn. The two directions turn the hue by the same
    // 30, so one step back undoes one step forward apart from rounding.
    if (m_chosenKind == WizardKind::None || !Chosen().scheme)
        return;
    // The record's own copy turns; the application's presets stay as they are.
    Chosen().scheme->RotateHue(delta < 0 ? 30.0 : -30.0);
    RegeneratePreview();
}

void CCreateDlg::OnQuestionLayoutSpin(int delta) {
    if (m_chosenKind != WizardKind::Quiz)
        return;
    // What was typed into the question is read first: writing the controls alone would lose it.
    ReadControls();
    WriteControls();
    QList<CQuestion>& questions = Chosen().questions;
    // Adds one empty question when the current index lies just past the end, as in a quiz that has
    // none yet. One is enough only while the index is at most the list's size.
    if (m_currentQuestion >= questions.size())
        questions.append(CQuestion());
    // Taken after the append, which may move the list's elements and would leave an earlier
    // reference dangling.
    int32_t& layout = questions[m_currentQuestion].layout;
    // The five layouts 0 to 4 form a ring: the left button goes from 0 to 4 and the right one from
    // 4 to 0. A stored value outside the range lands on one of these ends when it passes the
    // nearer limit.
    if (delta > 0)
        layout = layout <= 0 ? 4 : layout - 1;
    else
        layout = layout >= 4 ? 0 : layout + 1;
    RegeneratePreview();
}

// --- radios of the group sort, the pairs and the hidden letters, and the passage ---

void CCreateDlg::OnGroupLayout(int id) {
    const int value = id - IDC_GROUP_LAYOUT_0;
    GetKindSettings(WizardKind::GroupSort).groupMarkMode = BYTE(value);
    // The radios do not exclude one another, so the marks of the whole set are written here.
    for (int i = 0; i < 3; ++i)
        m_groupLayoutRadios[i]->setChecked(i == value);
}

void CCreateDlg::OnPairLayout(int id) {
    const int value = id - IDC_PAIR_LAYOUT_0;
    GetKindSettings(WizardKind::MatchPairs).pairLayout = value;
    // The two kinds share these radios, so the choice goes into both records, whichever kind is
    // being built.
    GetKindSettings(WizardKind::HiddenLetters).letterLabels = value;
    for (int i = 0; i < 3; ++i)
        m_pairLayoutRadios[i]->setChecked(i == value);
    RegeneratePreview();
}

void CCreateDlg::OnPassageChange() {
    // Ignores changes made while the dialog is being set up, and those made before a kind is
    // chosen, when there is no record to read into.
    if (!m_ready || m_chosenKind == WizardKind::None)
        return;
    // The typed passage must be in the record before the preview is built again.
    ReadControls();
    RegeneratePreview();
}

// --- region painting of the region board ---

void CCreateDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        OnLButtonDown(0, CPoint(at.x(), at.y()));
    }
    CDialog::mousePressEvent(event);
}

void CCreateDlg::keyPressEvent(QKeyEvent* event) {
    // Enter is the OK button's: nothing while the button is hidden or not yet enabled.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        QPushButton* ok = GetOkButton();
        if (ok && !ok->isHidden() && ok->isEnabled())
            OnOK();
        // Enter ends here even when OK cannot be used. Passing it on could let the base dialog act
        // on it.
        return;
    }
    CDialog::keyPressEvent(event);
}

void CCreateDlg::OnLButtonDown(UINT, CPoint point) {
    if (m_chosenKind != WizardKind::RegionBoard)
        return;
    // The right and bottom edges are excluded, so the offsets passed on run from 0 to one less
    // than the preview's width and height.
    const CRect preview = PreviewRect();
    if (point.x >= preview.left && point.x < preview.right && point.y >= preview.top &&
        point.y < preview.bottom)
        PaintRegionCell(point.x - preview.left, point.y - preview.top);
    for (int i = 0; i < 5; ++i) {
        // The hit areas of the five swatches, which must match the places paintEvent draws them
        // at. For i = 2 the press must lie between 348 and 368 across and between 50 and 70 down,
        // the limits themselves excluded.
        if (point.x > 300 + 24 * i && point.x < 320 + 24 * i && point.y > 50 && point.y < 70) {
            m_regionColour = i;
            DrawRegionPalette();
        }
    }
}

void CCreateDlg::PaintRegionCell(int x, int y) {
    if (!m_newWall)
        return;
    // The cell is worked out from the grid of the wall shown, not from the counts in the record,
    // so a press meets the cell the user sees.
    const int c = m_newWall->GetColumnCount();
    const int r = m_newWall->GetRowCount();
    if (c <= 0 || r <= 0)
        return;
    // Multiplies before dividing, since x / kPreviewWidth alone would be 0 in whole numbers. With
    // 12 columns, a press halfway across gives column 6.
    const int column = x * c / kPreviewWidth;
    const int row = y * r / kPreviewHeight;
    // The last two tests keep the press inside the record's own grid, which has a fixed size
    // whatever the wall's counts are.
    if (column < 0 || column >= c || row < 0 || row >= r || column >= CWizardSettings::kGridUsed ||
        row >= CWizardSettings::kGridUsed)
        return;
    GetKindSettings(WizardKind::RegionBoard).RegionCell(column, row) = BYTE(m_regionColour);
    RegeneratePreview();
}

void CCreateDlg::DrawRegionPalette() {
    // Only asks for a repaint; paintEvent does the drawing. The swatches reach from 300 to 416,
    // and the area from 298 to 422 leaves room for the frame of the chosen one.
    update(QRect(298, 48, 5 * 24 + 4, 24));
}

void CCreateDlg::paintEvent(QPaintEvent* event) {
    CDialog::paintEvent(event);
    if (m_chosenKind != WizardKind::RegionBoard)
        return;
    static const QColor swatches[5] = {QColor(192, 192, 192), QColor(245, 245, 245), QColor(243, 99, 78),
                                       QColor(78, 243, 99), QColor(99, 78, 243)};
    QPainter g(this);
    g.setPen(QPen(QColor(64, 64, 64), 2));
    // Each swatch is 20 pixels wide and they stand 24 apart, the same numbers as in OnLButtonDown.
    // Moving them means changing the hit test and the repaint area as well.
    for (int i = 0; i < 5; ++i) {
        g.fillRect(300 + 24 * i, 50, 20, 20, swatches[i]);
        if (i == m_regionColour) {
            g.setBrush(Qt::NoBrush);
            g.drawRect(QRect(301 + 24 * i, 51, 19, 19));
        }
    }
    // The cross marks colour 0 and lies within the first swatch, 4 pixels from its edges. It is
    // drawn after the fills, which would otherwise cover it.
    g.drawLine(304, 54, 316, 66);
    g.drawLine(316, 54, 304, 66);
}
