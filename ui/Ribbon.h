#pragma once
// The program's ribbon: its description (application menu, the activity, analysis and class
// register categories, quick-access toolbar, tab buttons, colour tables), the widget made from it,
// and the accessors through which documents read and set what the ribbon shows.
//
// The main frame owns one CZephkoraRibbon and calls CreateRibbon(frame) while it is created; the
// returned bar goes at the top of the frame. The frame forwards its ribbon accessors here, calls
// ShowCategoriesFor on every view activation, SaveQuickAccessCommands when it closes, and
// RegisterFrameHandlers(frame) so that the link box and command ID_VIEW_SIDE_PANES_TOO reach the frame.

#include "platform/Types.h"
#include "platform/framework/CommandIds.h"
#include "session/ReceiverState.h"
#include "ui/framework/RibbonBar.h"
#include "ui/framework/RibbonControls.h"
#include "ui/framework/RibbonModel.h"

#include <QPointer>
#include <functional>

class CCmdTarget;
class CCmdUI;
class CSketchArea;
class CSketchObject;
class QLabel;

// The program's colour button of the Format and Tools tabs: further colours under text 903, 18
// colour boxes a row of 16 x 16 pixels, button mode, any click opens the palette.
class CMFCRibbonColorButton2 : public CRibbonColourButton {
    Q_OBJECT
public:
    CMFCRibbonColorButton2(UINT id, const QIcon& icon, QWidget* parent = nullptr);
    // The description the constructor's settings give, for the ribbon's tree.
    static CRibbonElement Describe(UINT id, const CRibbonText& text, bool simpleLook, int smallImage,
                                   int largeImage);
    // Stores the colour as the current colour; no redraw, no notification.
    void SetColour(COLORREF colour) { StoreColour(colour); }
    // The size of a plain ribbon button with the same text and picture.
    QSize GetRegularSize() const;
    QSize sizeHint() const override { return GetRegularSize(); }
};

// The program's font box: the installed outline fonts among a fixed list of twenty names, in the
// list's own order; "Tahoma" selected when present.
class CMFCRibbonFontComboBox2 : public CRibbonFontComboBox {
    Q_OBJECT
public:
    explicit CMFCRibbonFontComboBox2(UINT id, QWidget* parent = nullptr);
    static const QStringList& FixedFontNames();
    // The installed families that the box keeps, in the installed list's order.
    static QStringList KeepFixedFonts(const QStringList& installed);
    // The fixed names that draw with an installed family: the family itself or, on a machine
    // without it, one of the substitutes registered for it (Arial through Liberation Sans, ...).
    // Names keep the order a font list has, sorted by name.
    static QStringList AvailableFixedFonts(const QStringList& installed);
};

// The bar with the program's own colour buttons and font box.
class CZephkoraRibbonBar : public CRibbonBar {
    Q_OBJECT
public:
    using CRibbonBar::CRibbonBar;

protected:
    CRibbonColourButton* CreateColourButton(const CRibbonElement& element, const QIcon& icon) override;
    CRibbonFontComboBox* CreateFontBox(const CRibbonElement& element) override;
};

// The style record a recent-colour entry fills (the fields of a drawing object's style).
struct CRecentColourStyle {
    COLORREF lineColour = 0;
    COLORREF fillColour = COLORREF(kNoColour);
    float width = 1.0f;
    int32_t startArrow = 0;
    int32_t endArrow = 0;
    BYTE dashStyle = 0;
    BYTE alpha = 255;
};

// The kind of the active document; the ribbon shows that kind's categories.
enum class RibbonDocKind { None, Activity, Analysis, Register };

class CZephkoraRibbon : public QObject {
    Q_OBJECT
public:
    // What the ribbon asks of the rest of the program; every hook may be left empty.
    struct Services {
        std::function<int()> teamCount;                // the session's number of teams
        std::function<ReceiverState()> receiverState;  // the session's receiver state (Starting: no driver)
        std::function<void()> showConnectionStatus;    // the session writes its own connection line
        std::function<void()> buildColourSchemes;      // the application rebuilds its colour schemes
        std::function<QList<QImage>()> schemePictures; // previews of the colour schemes
        std::function<QList<CRibbonPictureGroup>()> shadingPictures; // the two shading groups
        std::function<const void*(int)> getScheme;                   // the application's colour scheme n
        std::function<void(const QString&)> showHelpPage;
    };

    explicit CZephkoraRibbon(Services services = {}, QObject* parent = nullptr);
    Services& GetServices() { return m_services; }

    // ---- creation ----
    void BuildColourTables();
    // Builds the description: application menu, categories in tab order, quick-access and tab
    // buttons. CreateRibbon calls it when it has not run.
    void BuildModel();
    // The widget; the frame places it at its top.
    CZephkoraRibbonBar* CreateRibbon(QWidget* parent);
    CZephkoraRibbonBar* Bar() const { return m_bar; }
    // What the teacher last chose in each gallery of this window: the ribbon's, the floating
    // toolbar's and the context menus' galleries share it.
    CGalleryChoices& GalleryChoices() { return m_galleryChoices; }
    const CGalleryChoices& GalleryChoices() const { return m_galleryChoices; }
    const CRibbonModel& Model() const { return m_model; }

    void CreateApplicationMenu();
    void AddEditCategory();
    void AddToolsCategory();
    void AddInsertCategory();
    void AddLayoutCategory();
    void AddFormatCategory();
    void AddViewCategory();
    void AddHandsetsCategory();
    void AddAnalysisCategories();
    void AddClassRegisterCategories();
    void CreateQuickAccessAndTabButtons();
    // Writes the quick-access ids into the application's QAT setting.
    void SaveQuickAccessCommands();
    static QList<UINT> ParseQuickAccess(const QString& setting);
    static QString FormatQuickAccess(const QList<UINT>& ids);

    // Gives a colour button the six greys titled label and the three untitled hue rings.
    void AddColourGroups(CRibbonElement& button, const CRibbonText& label) const;
    CRibbonElement BuildPenButton(UINT id) const;

    // Colour tables.
    QList<COLORREF> m_lstGreys;
    QList<COLORREF> m_lstHueRings; // three rings of 18
    QList<COLORREF> m_arrHighlighterColours;

    // ---- tabs ----
    void ShowCategoriesFor(RibbonDocKind kind);
    // The help page of the active tab; answers 0.
    LRESULT OnRibbonCategoryChanged();
    QString HelpPageOfCategory(int index) const;

    // ---- frame handlers of the Insert tab ----
    void RegisterFrameHandlers(CCmdTarget* frame);
    void OnPasteLink();
    void OnUpdatePasteLink(CCmdUI* cmdUI) const;
    void OnBrowseLink();
    void OnUpdateBrowseLink(CCmdUI* cmdUI) const;

    // ---- state accessors ----
    int GetTileStyleSelection() const;
    void SelectTileStyle(BYTE n);
    int GetGallerySelection8078() const;
    void SelectGallery8078(BYTE n);
    int GetGallerySelection8076() const;
    void SelectGallery8076(BYTE n);
    int GetGallerySelection8077() const;
    void SelectGallery8077(BYTE n);
    int GetGallerySelection8323() const;
    void SelectGallery8323(BYTE n);
    int GetShadingSelection() const;
    void SelectShading(BYTE n);
    int GetLineStyleSelection() const;
    void SelectLineStyle(BYTE n);
    float GetLineWidth() const;
    void SelectLineWidth(float w);
    const void* GetSelectedScheme() const;
    static const float kWidthTable[6];

    void SetWallColourButton(COLORREF colour);
    void SetColourButton8071(COLORREF colour);
    void SetColourButton8070(COLORREF colour);
    void SetColourButton8073(COLORREF colour);
    void SetColourButton8072(COLORREF colour);
    void SetColourButton8075(COLORREF colour);
    void SetColourButton8074(COLORREF colour);
    COLORREF GetWallColourButton() const;
    COLORREF GetColourButton8070() const;
    COLORREF GetColourButton8071() const;
    COLORREF GetColourButton8072() const;
    COLORREF GetColourButton8073() const;
    COLORREF GetColourButton8074() const;
    COLORREF GetColourButton8075() const;
    void SetLineColour(COLORREF colour);
    void SetFillColour(COLORREF colour);
    COLORREF GetLineColour() const;
    COLORREF GetFillColour() const;

    void GetFontName(QString& out) const;
    void SetFontName(const QString& name);
    int GetFontSizeBox() const;
    void SetFontSizeBox(int n);
    void SetTransparency(BYTE n);
    int GetTransparency() const;
    int GetTeamCountBox();
    QString GetAnalysisEmailText() const;
    QString GetRegisterEmailText() const;
    QString GetLinkText() const;
    bool HasLinkText() const;
    QString GetCountdownText() const;

    // ---- status message ----
    // The status bar's connection pane and its two indicator panes (made by the frame).
    void SetStatusPanes(QLabel* connection, QWidget* indicatorA, QWidget* indicatorB);
    void SetStatusMessage(QString text, bool flag);

    // ---- mini toolbars and recent colours ----
    // candidates: the stroke's candidate commands (ID_CONVERT_STROKE_FIRST + type code);
    // ID_REMOVE_CONTEXT_STROKE is appended.
    CRibbonMiniToolBar* ShowObjectMiniToolBar(CSketchObject* object, CSketchArea* layer,
                                              const QList<UINT>& candidates, QPoint cursor);
    CRibbonMiniToolBar* ShowColourMiniToolBar(CSketchObject* object, int recentColourCount, QPoint cursor);
    static QPoint ObjectMiniToolBarPosition(QPoint cursor, int commandCount);
    // Entry n of the colour mini toolbar. contextType: the colour context's type code.
    static void GetRecentColourEntry(int n, const QList<COLORREF>& recentColours, int currentIndex,
                                     int contextType, CRecentColourStyle& out);
    void ClearSketchContext();
    CSketchObject* m_pSketchContext = nullptr;
    CSketchArea* m_pSketchContextLayer = nullptr;
    CSketchObject* m_pColourContext = nullptr;

private:
    CRibbonGallery* Gallery(UINT id) const;
    CRibbonColourButton* Colour(UINT id) const;
    void SetColourOf(UINT id, COLORREF colour);
    CRibbonCategory NewCategory(const QString& key, int title, int smallStrip, int largeStrip,
                                RibbonContext context, const QString& help) const;

    Services m_services;
    CRibbonModel m_model;
    bool m_modelBuilt = false;
    CGalleryChoices m_galleryChoices;
    CZephkoraRibbonBar* m_bar = nullptr;
    QStringList m_helpPages;
    // Whether the clipboard holds a link to paste: read when the clipboard changes, never by the
    // update handler (asking another program for its clipboard every second is slow).
    void ReadClipboardLink();
    bool m_clipboardHasLink = false;
    bool m_clipboardWatched = false;
    QPointer<QLabel> m_connectionPane;
    QPointer<QWidget> m_indicatorA;
    QPointer<QWidget> m_indicatorB;
};

// Pictures of the program's gallery strips (drawn, one image per cell).
QList<QImage> RibbonStripPictures(int bitmap);
// What the entries of a tile gallery set on a tile, the entry's index being the value: its shape
// (tile shape and text style galleries), the gaps of its border, the edge of its shown side (style
// galleries), the place of its text beside its picture (picture placement).
enum class TileGalleryKind { Shape, Border, Edge, TextBand };
// The gallery's picture of a value: sample tiles drawn by the wall's own painter with it.
QImage TileGalleryPicture(TileGalleryKind kind, int value);
// Previews of the six line widths.
QList<QImage> RibbonLineWidthPictures();
