#pragma once
// The creation wizard's dialog: the teacher picks one of the nineteen activity kinds from a list of
// small sample pictures (hovering a kind shows its help page and an animated sample), then edits
// the chosen kind's word lists and options while a live preview of the generated wall is redrawn.
// The dialog keeps one settings record per kind, each with its own copy of a colour scheme; on OK
// the chosen record is copied into the caller's record and the last generated wall (or the quiz's
// question walls) goes to the caller.
//
// Everything shown in the preview area is drawn off-screen at 295 x 225 and copied in one piece;
// the kind icons are those renders scaled smoothly to 60 x 42.

#include "platform/Geometry.h"
#include "platform/Types.h"
#include "platform/framework/Dialog.h"
#include "wall/Scheme.h"
#include "wall/WallDrawContext.h"
#include "wizard/WizardOpenMode.h"
#include "wizard/WizardSettings.h"
#include "wizard/WizardSources.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class CListCtrl3;
class CSymbolEdit;
class CWall;
class CWizListCtrl;
class CwImage;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTextBrowser;
class QToolButton;
class QTreeWidget;

// A pair of arrow buttons that stands in for an up-down control without a buddy: the left arrow
// reports a step of +1 and the right arrow a step of -1, as the up-down notification's position
// change does; the handler decides what a step means.
class CSpinButtons : public QWidget {
    Q_OBJECT
public:
    explicit CSpinButtons(QWidget* parent = nullptr);
    QToolButton* Left() const { return m_left; }
    QToolButton* Right() const { return m_right; }
    std::function<void(int delta)> onDelta;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_left;
    QToolButton* m_right;
};

// The preview area: shows the dialog's present off-screen picture and passes clicks on to the
// dialog in dialog client coordinates.
class CPreviewPane : public QWidget {
    Q_OBJECT
public:
    explicit CPreviewPane(QWidget* parent = nullptr);
    QImage picture; // null: the pane shows nothing over the dialog's background
    std::function<void(const QPoint& dialogPoint)> onClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class CCreateDlg : public CDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 201,
        IDC_KIND_LIST = 1020,
        IDC_KIND_FRAME = 1025,
        IDC_PREVIEW_FRAME = 1019,
        IDC_REGENERATE = 3,
        IDC_SCHEME_SPIN = 12059,
        IDC_UPPER_CASE = 12060,
        IDC_BACKWARDS = 12061,
        IDC_PICTURE_MENU = 12062,
        ID_PICTURE_FROM_FILE = 12063,
        ID_PICTURE_FROM_CLIPBOARD = 12064,
        ID_PICTURE_ASPECT = 12065,
        ID_PICTURE_REMOVE = 12066,
        IDC_COLUMNS_SPIN = 1095,
        IDC_ROWS_SPIN = 8085,
        IDC_ENTRY_LIST = 12000,
        IDC_GROUP_LIST = 12001,
        IDC_GROUP_LAYOUT_0 = 12002,
        IDC_GROUP_LAYOUT_1 = 12003,
        IDC_GROUP_LAYOUT_2 = 12004,
        IDC_PAIR_LAYOUT_0 = 12011,
        IDC_PAIR_LAYOUT_1 = 12012,
        IDC_PAIR_LAYOUT_2 = 12013,
        IDC_PASSAGE = 12014,
        IDC_ANSWER_PRESET_A = 12009,
        IDC_ANSWER_PRESET_B = 12010,
        IDC_QUESTION = 12004, // shares its id with a group-layout radio; no handler of its own
        IDC_QUESTION_LAYOUT_SPIN = 8086,
        IDC_NEW_QUESTION = 12005,
        IDC_QUESTION_UP = 12006,
        IDC_QUESTION_DOWN = 12007,
        IDC_DELETE_QUESTION = 11999,
        IDC_QUESTION_LIST = 12067,
        IDC_SEQUENCE_CHECK_1 = 12015,
        IDC_SEQUENCE_CHECK_2 = 12019,
        IDC_NUMBER_INTEGERS = 12032,
        IDC_NUMBER_LIST = 12033,
        IDC_NUMBER_DECIMALS = 12034,
        IDC_NUMBER_NORMAL = 12042,
        IDC_DECIMALS_SPIN = 12043,
        IDC_STYLE_0 = 12044,
        IDC_STYLE_3 = 12047,
        IDC_COLOUR_COUNT_SPIN = 12048,
        IDC_COLOUR_COMBO = 12049,
        IDC_COLOUR_LIST = 12050,
        IDC_TRACK_SIDE_1 = 12051, // 12051, 12052, 12054, 12053: sides 1, 2, 3, 4
        IDC_HEADER_ROW = 12057,
        IDC_HEADER_COLUMN = 12058,
    };
    static constexpr int kKindCount = kWizardKindCount;
    // The kind's name in the loaded language: the texts from 201 on name the kinds in order.
    static QString KindName(WizardKind kind);
    // The dialog's two pages: the list of kinds, and the chosen kind's options.
    enum class Page { Options, Kinds };
    static constexpr int kRecordCount = 25;
    // What the preview says when the chosen kind's generator could not make its activity (the
    // crossword says it in its own words).
    static constexpr int kTextGenerationFailed = 1993;
    // The answers the quiz's two preset buttons fill in: yes and no, true and false.
    static constexpr int kTextYes = 1623;
    static constexpr int kTextNo = 1624;
    static constexpr int kTextTrue = 121;
    static constexpr int kTextFalse = 122;
    // The preview's size and place, and the option area, in dialog client pixels.
    static constexpr int kPreviewWidth = 295;
    static constexpr int kPreviewHeight = 225;
    static constexpr int kIconWidth = 60;
    static constexpr int kIconHeight = 42;
    static CRect OptionsRect() { return CRect(10, 30, 472, 472); }
    static CRect PreviewRect() { return CRect(490, 30, 785, 255); }
    static CRect HelpRect() { return CRect(490, 270, 785, 470); }

    // sources: where the dialog draws its random schemes, which languages name help pages and the
    // symbol picker of its boxes and lists; they outlive the dialog.
    explicit CCreateDlg(QWidget* parent = nullptr, const CWizardSources& sources = CWizardSources::Plain());
    ~CCreateDlg() override;

    // Whether a language code may name a help page: letters only, and a language of the sources.
    static bool IsHelpLanguage(const QString& code, const CWizardSources& sources);
    // The help page of the loaded language's code followed by the stem and ".html": the data
    // folder's "help" page, else the temporary folder's, else one written there once with the text
    // shown as text. Empty when the code is no language of the sources.
    static QString FindHelpPage(const QString& stem, const QString& text, const CWizardSources& sources);
    // The application's temporary folder (ending in a separator), else the private root.
    static QString TempFolder();

    // --- set by the caller before the modal run ---
    WizardKind m_preselectedKind = WizardKind::None;
    WizardOpenMode m_openMode = WizardOpenMode::New;
    CWizardSettings* m_documentSettings = nullptr; // not owned
    CWall* m_newWall = nullptr;                    // not owned
    // The number last given to a picture kept as the activity's own media, counted by the
    // activity's owner so that no two of its pictures share a name; null: the dialog's own count.
    int* m_lastMediaNumber = nullptr; // not owned
    // How the window it opens over draws its page: the preview and the kinds' pictures follow it.
    CWallDrawContext m_page = CWallDrawContext::Plain();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(UINT id) override;

    // After OK: whether the chosen kind made its own pages (the quiz), and those pages, which the
    // caller takes over.
    bool HasQuizWalls() const;
    CWizardSettings::QuizWallList GetQuizWalls();

    // --- kind list and hover display ---
    void SelectKind(WizardKind kind);
    void ShowHoverKind();
    void ShowKindHelp();
    void ShowKindOptions();
    void ShowSharedKindControls(WizardKind kind);
    void ShowOpinionBoardOptions();
    void ShowGroupSortOptions();
    void ShowQuizOptions();
    void BuildSampleWall(WizardKind kind);
    // The built-in sample content of a kind's record (words of the user's language where the
    // sample shows words).
    static void FillSampleRecord(CWizardSettings& record, WizardKind kind);
    void AnimateSample();
    void DrawSampleWall();
    void RegeneratePreview();
    void OnRegenerate();

    // --- controls and records ---
    bool ReadControls();
    void WriteControls();
    void RefreshQuestionList();
    void ShowFirstSequence();
    void ShowSecondSequence();
    void UpdateGridSizeTexts();
    void OnColumnsSpin(int delta);
    void OnRowsSpin(int delta);
    void OnSchemeSpin(int delta);
    void OnQuestionLayoutSpin(int delta);
    void OnDecimalsSpin(int delta);
    void OnColourCountSpin(int delta);
    void OnGroupLayout(int id);
    void OnPairLayout(int id);
    void OnPassageChange();
    void OnChoicePreset();
    void OnCheckClicked(int id);
    void OnNumberMode(int id);
    void OnStyle(int id);
    void OnTrackSide(int id);
    void OnSequenceEdit(int id);
    void OnQuestionSelected(int row);
    void OnNewQuestion();
    void OnDeleteQuestion();
    void OnMoveQuestion(int step);
    void OnAnswerPreset(int id);
    void OnPictureMenu(int id);
    void OnLButtonDown(UINT flags, CPoint point) override;
    void PaintRegionCell(int x, int y);
    void DrawRegionPalette();

    // --- what tests and the caller look at ---
    WizardKind GetChosenKind() const { return m_chosenKind; }
    WizardKind GetHoverKind() const { return m_hoverKind; }
    void SetHoverKind(WizardKind kind) { m_hoverKind = kind; }
    Page GetPage() const { return m_shownPage; }
    int GetCurrentQuestion() const { return m_currentQuestion; }
    const std::array<WizardKind, kKindCount>& GetKindAtRow() const { return m_kindAtRow; }
    int GetKindRowCount() const { return m_kindRows; }
    CWizardSettings& GetKindSettings(WizardKind kind) { return m_kindSettings[KindIndex(kind)]; }
    CWall* GetSampleWall(WizardKind kind) const;
    CWall* GetQuizSampleWall() const { return m_quizSampleWall.get(); }
    QListWidget* GetKindList() const;
    CListCtrl3* GetKindListCtrl() const { return m_kindList.get(); }
    QTextBrowser* GetHelpBrowser() const { return m_helpBrowser; }
    QString GetHelpPath() const { return m_helpPath; }
    CWizListCtrl* GetEntryList() const { return m_entryList; }
    CWizListCtrl* GetGroupList() const { return m_groupList; }
    CWizListCtrl* GetColourList() const { return m_colourList; }
    CSymbolEdit* GetPassageEdit() const { return m_passageEdit; }
    CSymbolEdit* GetQuestionEdit() const { return m_questionEdit; }
    QTreeWidget* GetQuestionList() const { return m_questionList; }
    QMenu* GetPictureMenu() const { return m_pictureMenu.get(); }
    QAction* GetPictureAction(int id) const;
    CSpinButtons* GetSpin(int id) const;
    QWidget* GetControl(int id) const;
    QLabel* GetColumnsValue() const { return m_columnsValue; }
    QLabel* GetRowsValue() const { return m_rowsValue; }
    QLabel* GetDecimalsValue() const { return m_decimalsValue; }
    QLabel* GetColourCountValue() const { return m_colourCountValue; }
    QLabel* GetQuestionCounter() const { return m_questionCounter; }
    QComboBox* GetColourCombo() const { return m_colourCombo; }
    QPushButton* GetOkButton() const;
    QPushButton* GetRegenerateButton() const { return m_regenerateButton; }
    CPreviewPane* GetPreviewPane() const { return m_previewPane; }
    // The reason shown over the preview when a generation failed; hidden otherwise.
    QLabel* GetFailureLabel() const { return m_failureLabel; }
    // The icon of kind k as the image list holds it (60 x 42).
    QImage GetIcon(WizardKind kind) const;
    // Renders a wall off-screen at the preview size, as the preview and the samples do.
    static QImage RenderWall(CWall& wall, const CWallDrawContext& context);
    // The same at another size.
    static QImage RenderWall(CWall& wall, int width, int height, const CWallDrawContext& context);
    int GetRegionColour() const { return m_regionColour; }
    int GetShownGroupColumns() const { return m_shownGroupColumns; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    QLabel* MakeLabel(const QString& text, const CRect& r, Qt::Alignment alignment, bool sunken = false);
    QCheckBox* MakeCheck(int id, const QString& text, const CRect& r, bool textLeft = false);
    QRadioButton* MakeRadio(int id, const QString& text, const CRect& r);
    QLineEdit* MakeEdit(int id, const CRect& r);
    CSpinButtons* MakeSpin(int id, const CRect& r, std::function<void(int)> handler);
    QPushButton* MakeImageButton(int id, const CRect& r, int bitmap);
    CWizListCtrl* MakeWordList(int id, const CRect& r);
    void Place(QWidget* w, int x, int y, int width, int height);
    void Move(QWidget* w, int x, int y);
    void Show(std::initializer_list<QWidget*> widgets);
    const CScheme* DrawScheme(WizardKind kind) const;
    void GiveRecordScheme(WizardKind kind);
    CWizardSettings& Chosen() { return m_kindSettings[KindIndex(m_chosenKind)]; }
    const CWizardSettings& Chosen() const { return m_kindSettings[KindIndex(m_chosenKind)]; }
    void SetGroupColumns(const QStringList& lines, int count);
    void SetOkEnabled(bool on);
    void SetPreviewPicture(const QImage& picture);
    void ShowGenerationFailure(bool failed);
    void BuildPictureMenu();
    void UpdateClipboardItem(bool has);
    void RemoveStrayQuizWalls();
    void DropForeignPictures();
    // The activity's media folder: the new page's, where the record's own media names lie. Empty
    // when the page has none.
    QString MediaFolder() const;
    // A copy of a picture file in the media folder under a new own media name (numbered on from the
    // caller's count); empty when it could not be made.
    QString KeepPicture(const QString& file);
    // What the record names for a picture the teacher picked: its copy, else the file itself.
    QString PickedPicture(const QString& file);
    // The picture paths of a record the dialog takes from the document (reopened or converted):
    // the activity's own pictures are kept as its media, the others are held back.
    void AdmitRecordPictures(CWizardSettings& record);
    // Paths that name a picture file of the media folder (pages' pictures read back) become own
    // media names: the file's own when it has one, else that of a copy.
    void KeepPagePictures(CWizardSettings& record);
    // Picture paths of a record read with an activity open only as the activity's own media
    // names: the others are held back from the generators while the dialog runs and given back
    // to the document's record on OK unless the teacher picked a picture in their place.
    void HoldForeignPaths(CWizardSettings& record);
    void RestoreHeldPaths(CWizardSettings& record) const;

    // In declaration order of the dialog's data.
    std::unique_ptr<CListCtrl3> m_kindList;
    Page m_shownPage = Page::Kinds;
    std::unique_ptr<QMenu> m_pictureMenu;
    WizardKind m_hoverKind = WizardKind::None;
    WizardKind m_chosenKind = WizardKind::None;
    std::array<WizardKind, kKindCount> m_kindAtRow{};
    int m_kindRows = 0;
    int m_currentQuestion = 0;
    std::array<QImage, kKindCount> m_icons;
    int m_shownGroupColumns = 0;
    std::vector<std::unique_ptr<CWall>> m_sampleWalls;
    bool m_optionsShown = false;
    QTextBrowser* m_helpBrowser = nullptr; // a child of the dialog
    QString m_helpPath;
    int m_regionColour = 1;
    // The track pictures the teacher added; the entries show them.
    std::vector<std::unique_ptr<CwImage>> m_pictures;
    QImage m_hoverBitmap;
    QImage m_previewBitmap;
    BYTE m_clipboardHasPicture = 0;
    BYTE m_pictureMenuBuilt = 0;
    std::unique_ptr<CWall> m_quizSampleWall;
    std::array<CWizardSettings, kRecordCount> m_kindSettings;
    // Each record's own copy of its scheme: turning the hue never changes the application's lists.
    std::array<CScheme, kRecordCount> m_schemes;
    // Picture files the teacher picked in this dialog that could not be kept as the activity's
    // media; only these, and the document's own media names, are opened for the picture aspect.
    QStringList m_pickedPaths;
    // The count of kept pictures' names when the caller hands none.
    int m_ownMediaNumber = 0;
    QString m_heldPicturePath;
    QString m_heldTrackEnd;
    QList<std::pair<QString, QString>> m_heldQuestionPaths; // by question: its text and path
    bool m_ready = false;

    // The option controls.
    QPushButton* m_regenerateButton = nullptr;
    QLabel* m_schemeLabel = nullptr;
    CSpinButtons* m_schemeSpin = nullptr;
    QCheckBox* m_upperCaseCheck = nullptr;
    QCheckBox* m_backwardsCheck = nullptr;
    QPushButton* m_pictureMenuButton = nullptr;
    QLabel* m_columnsLabel = nullptr;
    QLabel* m_rowsLabel = nullptr;
    QLabel* m_columnsValue = nullptr;
    QLabel* m_rowsValue = nullptr;
    CSpinButtons* m_columnsSpin = nullptr;
    CSpinButtons* m_rowsSpin = nullptr;
    CWizListCtrl* m_entryList = nullptr; // of m_wordLists
    CWizListCtrl* m_groupList = nullptr; // of m_wordLists
    QLabel* m_groupLayoutLabel = nullptr;
    QRadioButton* m_groupLayoutRadios[3] = {};
    QRadioButton* m_pairLayoutRadios[3] = {};
    CSymbolEdit* m_passageEdit = nullptr;
    QPushButton* m_answerPresetButtonA = nullptr;
    QPushButton* m_answerPresetButtonB = nullptr;
    QLabel* m_questionCounter = nullptr;
    CSymbolEdit* m_questionEdit = nullptr;
    CSpinButtons* m_questionLayoutSpin = nullptr;
    QLabel* m_questionLayoutLabel = nullptr;
    QPushButton* m_newQuestionButton = nullptr;
    QPushButton* m_moveQuestionUpButton = nullptr;
    QPushButton* m_moveQuestionDownButton = nullptr;
    QPushButton* m_deleteQuestionButton = nullptr;
    QTreeWidget* m_questionList = nullptr;
    QCheckBox* m_sumChecks[7] = {};
    QList<QLabel*> m_sequenceStatics;
    QCheckBox* m_sequenceCheck1 = nullptr;
    QCheckBox* m_sequenceCheck2 = nullptr;
    QLineEdit* m_sequenceEdits[6] = {};
    QLabel* m_firstSequenceLabel = nullptr;
    QLabel* m_secondSequenceLabel = nullptr;
    QRadioButton* m_numberModeRadios[4] = {};
    QLineEdit* m_numberEdits[7] = {};
    QList<QLabel*> m_numberStatics;
    CSpinButtons* m_decimalsSpin = nullptr;
    QLabel* m_decimalsValue = nullptr;
    QRadioButton* m_styleRadios[4] = {};
    QRadioButton* m_trackSideRadios[4] = {};
    QLabel* m_colourCountLabel = nullptr;
    QLabel* m_colourCountValue = nullptr;
    CSpinButtons* m_colourCountSpin = nullptr;
    QComboBox* m_colourCombo = nullptr;
    CWizListCtrl* m_colourList = nullptr; // of m_wordLists
    QCheckBox* m_headerChecks[2] = {};
    CPreviewPane* m_previewPane = nullptr;
    QLabel* m_failureLabel = nullptr;
    // The last regeneration made no wall that OK may hand out.
    bool m_generationFailed = false;
    QHash<int, QWidget*> m_controls;
    // The word lists, owned here rather than by the dialog as their parent: declared last, they go
    // first, before the records whose entries they show and the pictures those entries point at.
    std::vector<std::unique_ptr<CWizListCtrl>> m_wordLists;
    const CWizardSources& m_sources;
};
