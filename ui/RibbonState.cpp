// What the ribbon shows and what documents read from it: tab visibility, the help page of the
// active tab, the link box, the accessors of galleries, colour buttons, boxes and slider, the
// connection message and the mini toolbars.

#include "platform/framework/CmdTarget.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/CommandUI.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/MessageBox.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "session/Interactive.h"
#include "ui/Ribbon.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMimeData>

// Indexed by the item number of the line width gallery, so the order here must match that
// gallery's items. GetLineWidth and SelectLineWidth both use a literal 6 as its length and have to
// change with it.
const float CZephkoraRibbon::kWidthTable[6] = {1.0f, 2.0f, 3.0f, 5.0f, 7.0f, 10.0f};

namespace {

constexpr int kHelpTableSize = 20;

} // namespace

// ---- tabs ----

void CZephkoraRibbon::ShowCategoriesFor(RibbonDocKind kind) {
    if (!m_bar)
        return;
    // The list runs parallel to m_model.categories, one flag for each position. A flag is true
    // only when the category's context is the one belonging to kind; a category with any other
    // context gets false.
    QList<bool> shown;
    for (int i = 0; i < m_model.categories.size(); ++i) {
        const RibbonContext context = m_model.categories[i].context;
        shown << ((kind == RibbonDocKind::Activity && context == RibbonContext::Activity) ||
                  (kind == RibbonDocKind::Analysis && context == RibbonContext::Analysis) ||
                  (kind == RibbonDocKind::Register && context == RibbonContext::Register));
    }
    m_bar->ShowCategories(shown);
}

// Answers an empty string for an index outside the table. This covers the -1 that
// OnRibbonCategoryChanged passes when there is no bar, as well as any lookup made before the table
// is filled.
QString CZephkoraRibbon::HelpPageOfCategory(int index) const {
    if (index < 0 || index >= m_helpPages.size())
        return QString();
    return m_helpPages[index];
}

LRESULT CZephkoraRibbon::OnRibbonCategoryChanged() {
    // An empty list means not filled yet. After the first fill the table has its full size, so
    // categories changed in m_model later are not picked up here.
    if (m_helpPages.isEmpty()) {
        // Filled once: one page per category the ribbon holds, by its position.
        m_helpPages = QStringList(kHelpTableSize, QString());
        // Both limits matter: positions past the last category keep an empty page, and a category
        // at position 20 or beyond gets no page instead of writing past the table.
        for (int i = 0; i < m_model.categories.size() && i < kHelpTableSize; ++i)
            m_helpPages[i] = m_model.categories[i].helpPage;
    }
    const int index = m_bar ? m_bar->GetActiveCategory() : -1;
    const QString page = HelpPageOfCategory(index);
    // A category without a page leaves whatever help is showing in place; the callback is never
    // asked to show an empty page.
    if (page.isEmpty())
        return 0;
    if (m_services.showHelpPage)
        m_services.showHelpPage(page);
    return 0;
}

// ---- the link box ----

void CZephkoraRibbon::RegisterFrameHandlers(CCmdTarget* frame) {
    // Handlers are registered on whichever frame is passed, but the clipboard is connected once
    // per ribbon. Without the flag, a second call would add a second connection and each clipboard
    // change would be handled twice.
    if (!m_clipboardWatched) {
        m_clipboardWatched = true;
        QClipboard* clipboard = QGuiApplication::clipboard();
        // The flag is refreshed before the action is updated, because OnUpdatePasteLink answers
        // from that flag; the other order would show the previous clipboard's state. Passing this
        // as context ends the connection when the ribbon is destroyed.
        connect(clipboard, &QClipboard::dataChanged, this, [this] {
            ReadClipboardLink();
            CCommandRouter::Instance().UpdateAction(ID_LINK_PASTE);
        });
        // dataChanged reports only later changes, so a link already on the clipboard has to be
        // read once here.
        ReadClipboardLink();
    }
    // These handlers capture the ribbon by pointer, so it has to live as long as the frame can
    // still call them.
    frame->OnCommand(ID_LINK_PASTE, [this] { OnPasteLink(); });
    frame->OnUpdate(ID_LINK_PASTE, [this](CCmdUI* cmdUI) { OnUpdatePasteLink(cmdUI); });
    frame->OnCommand(ID_LINK_BROWSE, [this] { OnBrowseLink(); });
    frame->OnUpdate(ID_LINK_BROWSE, [this](CCmdUI* cmdUI) { OnUpdateBrowseLink(cmdUI); });
    // Does what toggling the side panes does.
    frame->OnCommand(ID_VIEW_SIDE_PANES_TOO, [frame] { frame->ExecuteCommand(ID_VIEW_SIDE_PANES); });
    // The link box's own command does nothing; it is handled so that the box stays usable.
    frame->OnCommand(ID_LINK_BOX, [] {});
}

// Reads the clipboard afresh and puts its whole text in the box. The link test is not repeated
// here; it only decides whether the command is enabled.
void CZephkoraRibbon::OnPasteLink() {
    if (auto* box = m_bar ? m_bar->Find<CRibbonEditBox>(ID_LINK_BOX) : nullptr)
        box->SetEditText(QGuiApplication::clipboard()->text());
}

void CZephkoraRibbon::ReadClipboardLink() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The clipboard may offer no data, or data without text such as a picture. Both give an empty
    // string, which matches neither prefix and so clears the flag.
    const QString text = data && data->hasText() ? data->text() : QString();
    // Secure links are links as much as plain ones.
    m_clipboardHasLink =
        text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
}

// Uses the flag kept by ReadClipboardLink, so asking for the command's state does not touch the
// clipboard.
void CZephkoraRibbon::OnUpdatePasteLink(CCmdUI* cmdUI) const {
    cmdUI->Enable(m_clipboardHasLink);
}

void CZephkoraRibbon::OnBrowseLink() {
    CFileDialog dialog(true, QStringLiteral("*.*"), QString(), OFN_OVERWRITEPROMPT,
                       GetText(152) + QStringLiteral("|*.*||"), m_bar);
    // Leaving the dialog without OK keeps the present text of the link box.
    if (dialog.DoModal() != IDOK)
        return;
    if (auto* box = m_bar ? m_bar->Find<CRibbonEditBox>(ID_LINK_BOX) : nullptr)
        box->SetEditText(dialog.GetPathName());
}

// Leaves cmdUI untouched, so this handler neither enables nor disables the browse command.
void CZephkoraRibbon::OnUpdateBrowseLink(CCmdUI*) const {}

// ---- galleries ----

CRibbonGallery* CZephkoraRibbon::Gallery(UINT id) const {
    // Looks the gallery up on each call and keeps no pointer to it. Callers must accept null, both
    // when there is no bar and when Find returns nothing for the id.
    return m_bar ? m_bar->Find<CRibbonGallery>(id) : nullptr;
}

CRibbonColourButton* CZephkoraRibbon::Colour(UINT id) const {
    return m_bar ? m_bar->Find<CRibbonColourButton>(id) : nullptr;
}

namespace {

// Takes the null that Gallery may return, so each Select method below does nothing when its
// gallery is missing.
void Select(CRibbonGallery* gallery, BYTE n) {
    if (gallery)
        gallery->SelectItem(n);
}

} // namespace

// This getter and the similar ones below answer from m_galleryChoices, not from the gallery
// control, so they work without a bar. The matching Select methods go to the control and do not
// write m_galleryChoices themselves.
int CZephkoraRibbon::GetTileStyleSelection() const {
    return m_galleryChoices.LastChosen(ID_FORMAT_SHAPE);
}
void CZephkoraRibbon::SelectTileStyle(BYTE n) {
    Select(Gallery(ID_FORMAT_SHAPE), n);
}
int CZephkoraRibbon::GetGallerySelection8078() const {
    return m_galleryChoices.LastChosen(ID_FORMAT_STYLE);
}
void CZephkoraRibbon::SelectGallery8078(BYTE n) {
    Select(Gallery(ID_FORMAT_STYLE), n);
}
int CZephkoraRibbon::GetGallerySelection8076() const {
    return m_galleryChoices.LastChosen(ID_FORMAT_OTHER_STYLE);
}
void CZephkoraRibbon::SelectGallery8076(BYTE n) {
    Select(Gallery(ID_FORMAT_OTHER_STYLE), n);
}
int CZephkoraRibbon::GetGallerySelection8077() const {
    return m_galleryChoices.LastChosen(ID_FORMAT_BORDER);
}
void CZephkoraRibbon::SelectGallery8077(BYTE n) {
    Select(Gallery(ID_FORMAT_BORDER), n);
}
int CZephkoraRibbon::GetGallerySelection8323() const {
    return m_galleryChoices.LastChosen(ID_FORMAT_PICTURE_PLACEMENT);
}
void CZephkoraRibbon::SelectGallery8323(BYTE n) {
    Select(Gallery(ID_FORMAT_PICTURE_PLACEMENT), n);
}
int CZephkoraRibbon::GetShadingSelection() const {
    return m_galleryChoices.LastChosen(ID_FORMAT_SHADING);
}
void CZephkoraRibbon::SelectShading(BYTE n) {
    Select(Gallery(ID_FORMAT_SHADING), n);
}
int CZephkoraRibbon::GetLineStyleSelection() const {
    return m_galleryChoices.LastChosen(ID_OBJECT_LINE_STYLE);
}
void CZephkoraRibbon::SelectLineStyle(BYTE n) {
    Select(Gallery(ID_OBJECT_LINE_STYLE), n);
}

float CZephkoraRibbon::GetLineWidth() const {
    const int item = m_galleryChoices.LastChosen(ID_OBJECT_LINE_WIDTH);
    // No item chosen yet (or one beyond the table): the thinnest width.
    if (item < 0 || item >= 6)
        return kWidthTable[0];
    // Item 3, for example, gives 5.0.
    return kWidthTable[item];
}

// Finds the item whose width equals w and selects it: 5.0 selects item 3. A width not in the
// table, such as 4.0, falls back to item 0, the 1.0 line.
void CZephkoraRibbon::SelectLineWidth(float w) {
    int item = 0;
    for (int i = 0; i < 6; ++i) {
        // Exact comparison works because the table holds small whole numbers, which a float stores
        // without rounding. A computed width that is slightly off would not match.
        if (kWidthTable[i] == w) {
            item = i;
            break;
        }
    }
    Select(Gallery(ID_OBJECT_LINE_WIDTH), BYTE(item));
}

const void* CZephkoraRibbon::GetSelectedScheme() const {
    const int item = m_galleryChoices.LastChosen(ID_FORMAT_SCHEME);
    // Null stands both for no scheme chosen yet and for no getScheme callback set, so callers
    // cannot tell the two apart.
    if (item < 0 || !m_services.getScheme)
        return nullptr;
    return m_services.getScheme(item);
}

// ---- colour buttons ----

void CZephkoraRibbon::SetColourOf(UINT id, COLORREF colour) {
    CRibbonColourButton* button = Colour(id);
    if (!button)
        return;
    if (colour == COLORREF(kNoColour))
        button->SelectPaletteItem(-1);
    else
        button->StoreColour(colour);
    button->Redraw();
}

void CZephkoraRibbon::SetWallColourButton(COLORREF colour) {
    SetColourOf(ID_FORMAT_WALL_COLOUR, colour);
}
// The numbers do not follow the order of the names: 8071 is ID_FORMAT_FILL and 8070 is
// ID_FORMAT_OTHER_FILL, and the outline and text pairs are arranged alike. The getters below use
// the same pairing, so change a setter and its getter together.
void CZephkoraRibbon::SetColourButton8071(COLORREF colour) {
    SetColourOf(ID_FORMAT_FILL, colour);
}
void CZephkoraRibbon::SetColourButton8070(COLORREF colour) {
    SetColourOf(ID_FORMAT_OTHER_FILL, colour);
}
void CZephkoraRibbon::SetColourButton8073(COLORREF colour) {
    SetColourOf(ID_FORMAT_OUTLINE, colour);
}
void CZephkoraRibbon::SetColourButton8072(COLORREF colour) {
    SetColourOf(ID_FORMAT_OTHER_OUTLINE, colour);
}
void CZephkoraRibbon::SetColourButton8075(COLORREF colour) {
    SetColourOf(ID_FORMAT_TEXT_COLOUR, colour);
}
void CZephkoraRibbon::SetColourButton8074(COLORREF colour) {
    SetColourOf(ID_FORMAT_OTHER_TEXT_COLOUR, colour);
}

namespace {

// A missing button answers 0, which is also the value of black, so the result alone does not show
// whether the button exists.
COLORREF ColourOf(CRibbonColourButton* button) {
    return button ? button->GetColor() : 0;
}

} // namespace

COLORREF CZephkoraRibbon::GetWallColourButton() const {
    return ColourOf(Colour(ID_FORMAT_WALL_COLOUR));
}
COLORREF CZephkoraRibbon::GetColourButton8070() const {
    return ColourOf(Colour(ID_FORMAT_OTHER_FILL));
}
COLORREF CZephkoraRibbon::GetColourButton8071() const {
    return ColourOf(Colour(ID_FORMAT_FILL));
}
COLORREF CZephkoraRibbon::GetColourButton8072() const {
    return ColourOf(Colour(ID_FORMAT_OTHER_OUTLINE));
}
COLORREF CZephkoraRibbon::GetColourButton8073() const {
    return ColourOf(Colour(ID_FORMAT_OUTLINE));
}
COLORREF CZephkoraRibbon::GetColourButton8074() const {
    return ColourOf(Colour(ID_FORMAT_OTHER_TEXT_COLOUR));
}
COLORREF CZephkoraRibbon::GetColourButton8075() const {
    return ColourOf(Colour(ID_FORMAT_TEXT_COLOUR));
}

// Stores the value directly instead of going through SetColourOf, so kNoColour gets no special
// treatment here or in SetFillColour.
void CZephkoraRibbon::SetLineColour(COLORREF colour) {
    if (CRibbonColourButton* button = Colour(ID_OBJECT_LINE_COLOUR))
        button->StoreColour(colour);
}
void CZephkoraRibbon::SetFillColour(COLORREF colour) {
    if (CRibbonColourButton* button = Colour(ID_OBJECT_FILL_COLOUR))
        button->StoreColour(colour);
}
COLORREF CZephkoraRibbon::GetLineColour() const {
    return ColourOf(Colour(ID_OBJECT_LINE_COLOUR));
}
COLORREF CZephkoraRibbon::GetFillColour() const {
    return ColourOf(Colour(ID_OBJECT_FILL_COLOUR));
}

// ---- boxes and slider ----

void CZephkoraRibbon::GetFontName(QString& out) const {
    auto* box = m_bar ? m_bar->Find<CRibbonFontComboBox>(ID_FORMAT_FONT_NAME) : nullptr;
    // out is always overwritten; without the box it becomes empty and does not keep the caller's
    // old text.
    out = box ? box->GetEditText() : QString();
}

void CZephkoraRibbon::SetFontName(const QString& name) {
    if (auto* box = m_bar ? m_bar->Find<CRibbonFontComboBox>(ID_FORMAT_FONT_NAME) : nullptr)
        box->SetEditText(name);
}

// The result has two meanings. Below 2 it is a list position: 0 or 1 for the two named entries, -1
// for no selection or no box. Otherwise it is the size read from the text, so a box showing 24
// answers 24.
int CZephkoraRibbon::GetFontSizeBox() const {
    auto* box = m_bar ? m_bar->Find<CRibbonComboBox>(ID_FORMAT_FONT_SIZE) : nullptr;
    if (!box)
        return -1;
    const int sel = box->GetCurSel();
    if (sel < 2)
        return sel;
    return StringToInt(box->GetEditText());
}

// The counterpart of GetFontSizeBox, using the same convention: 0 and 1 select the named entries,
// larger values are sizes to show.
void CZephkoraRibbon::SetFontSizeBox(int n) {
    auto* box = m_bar ? m_bar->Find<CRibbonComboBox>(ID_FORMAT_FONT_SIZE) : nullptr;
    if (!box)
        return;
    if (n <= 1) {
        box->SelectItem(n);
        return;
    }
    const QString text = IntToString(n);
    const int match = box->findText(text, Qt::MatchExactly);
    // Positions 0 and 1 belong to the named entries, so only a match from 2 on counts as a listed
    // size.
    if (match >= 2) {
        box->SelectItem(match);
        return;
    }
    // A size that is not listed: the selection must leave the two named entries, or reading the
    // box back would answer a named entry instead of the size shown.
    if (box->GetCurSel() < 2)
        box->SelectItem(2);
    // The text is set after the selection, since selecting an item may replace it. With entry 0
    // selected and n = 37, item 2 is selected first, then 37 is written, and GetFontSizeBox reads
    // 37.
    box->SetEditText(text);
}

void CZephkoraRibbon::SetTransparency(BYTE n) {
    if (auto* slider = m_bar ? m_bar->Find<CRibbonSlider>(ID_OBJECT_TRANSPARENCY) : nullptr)
        slider->SetPos(n, true);
}

int CZephkoraRibbon::GetTransparency() const {
    auto* slider = m_bar ? m_bar->Find<CRibbonSlider>(ID_OBJECT_TRANSPARENCY) : nullptr;
    return slider ? slider->GetPos() : 0;
}

// Not a plain getter: when the box holds no number from 1 to 8, it writes the session's count into
// the box and returns that. With 12 typed and a session of 4 teams, the box changes to 4 and 4 is
// returned.
int CZephkoraRibbon::GetTeamCountBox() {
    auto* box = m_bar ? m_bar->Find<CRibbonEditBox>(ID_TEAMS_BOX) : nullptr;
    const int n = box ? StringToInt(box->GetEditText()) : 0;
    // Without the box n is 0, so this case also falls through to the session's count.
    if (n >= 1 && n <= 8)
        return n;
    // The session's number of teams, as the frame answers it once it attached the session; none
    // before.
    const int t = m_services.teamCount ? m_services.teamCount() : 0;
    if (box)
        box->SetEditText(IntToString(t));
    return t;
}

namespace {

// Gives an empty string for a missing bar or box, so callers see the same answer as for an empty
// box.
QString EditText(const CRibbonBar* bar, UINT id) {
    auto* box = bar ? bar->Find<CRibbonEditBox>(id) : nullptr;
    return box ? box->GetEditText() : QString();
}

} // namespace

QString CZephkoraRibbon::GetAnalysisEmailText() const {
    return EditText(m_bar, ID_ANALYSIS_EMAIL_BOX);
}
QString CZephkoraRibbon::GetRegisterEmailText() const {
    return EditText(m_bar, ID_REGISTER_EMAIL_BOX);
}
QString CZephkoraRibbon::GetLinkText() const {
    return EditText(m_bar, ID_LINK_BOX);
}
// Any character counts, even a space; the text is not tested for being a link.
bool CZephkoraRibbon::HasLinkText() const {
    return !GetLinkText().isEmpty();
}
QString CZephkoraRibbon::GetCountdownText() const {
    return EditText(m_bar, ID_COUNTDOWN_BOX);
}

// ---- status message ----

void CZephkoraRibbon::SetStatusPanes(QLabel* connection, QWidget* indicatorA, QWidget* indicatorB) {
    // SetStatusMessage does nothing until a connection pane is set here. Either indicator may be
    // null.
    m_connectionPane = connection;
    m_indicatorA = indicatorA;
    m_indicatorB = indicatorB;
}

void CZephkoraRibbon::SetStatusMessage(QString text, bool flag) {
    if (!m_connectionPane)
        return;
    // An empty text asks for the message that fits the receiver's state, and the caller's flag is
    // then dropped. Without a receiverState callback the receiver counts as starting.
    if (text.isEmpty()) {
        flag = false;
        const ReceiverState state =
            m_services.receiverState ? m_services.receiverState() : ReceiverState::Starting;
        if (state == ReceiverState::NoPort) {
            text = GetText(1012);
        } else if (state == ReceiverState::Starting) {
            text = GetText(1011);
        } else if (state == ReceiverState::Ready) {
            // When the receiver is ready the callback takes over the display, so the pane and the
            // indicators are left alone here, even if no callback is set.
            if (m_services.showConnectionStatus)
                m_services.showConnectionStatus();
            return;
        }
    }
    m_connectionPane->setText(text);
    // The two indicators are opposites: exactly one is meant to show, the first for a true flag
    // and the second for a false one.
    if (m_indicatorA)
        m_indicatorA->setVisible(flag);
    if (m_indicatorB)
        m_indicatorB->setVisible(!flag);
    // A new text can change the label's width. The layout is applied and the parent painted at
    // once, so the message appears even if the caller keeps the event loop busy afterwards.
    if (QWidget* bar = m_connectionPane->parentWidget()) {
        if (bar->layout())
            bar->layout()->activate();
        bar->repaint();
    }
}

// ---- mini toolbars and recent colours ----

namespace {
// The mini toolbar offered when a stroke or a shape ends. It never takes the keyboard: Escape and
// Ctrl+Z right after a stroke belong to the page (a popup would swallow the first key and hold
// the keyboard until it closed). The next stroke, or one of its buttons, takes it away.
CRibbonMiniToolBar* MakeStrokeMiniToolBar(CZephkoraRibbonBar* ribbon, const QList<UINT>& commands) {
    // Earlier toolbars are found by object name, so this string must stay equal to the one set
    // below; otherwise an old toolbar would stay open beside the new one.
    for (CRibbonMiniToolBar* old :
         ribbon->findChildren<CRibbonMiniToolBar*>(QStringLiteral("strokeMiniToolBar")))
        old->close();
    auto* bar = new CRibbonMiniToolBar(ribbon, commands, ribbon);
    bar->setObjectName(QStringLiteral("strokeMiniToolBar"));
    bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    bar->setAttribute(Qt::WA_ShowWithoutActivating);
    return bar;
}
} // namespace

// Shifts the toolbar left by 20 for each full pair of commands after the first, plus 45, and
// places it 70 below the cursor. For 5 commands and a cursor at (400, 300) this gives (315, 370);
// for 4 the integer division gives x = 335.
QPoint CZephkoraRibbon::ObjectMiniToolBarPosition(QPoint cursor, int commandCount) {
    return QPoint(cursor.x() - ((commandCount - 1) / 2) * 20 - 45, cursor.y() + 70);
}

CRibbonMiniToolBar* CZephkoraRibbon::ShowObjectMiniToolBar(CSketchObject* object, CSketchArea* layer,
                                                           const QList<UINT>& candidates, QPoint cursor) {
    QList<UINT> commands = candidates;
    commands << ID_REMOVE_CONTEXT_STROKE;
    // The context is recorded before the bar is checked, so it is set even when no toolbar can be
    // shown and null is returned.
    m_pSketchContext = object;
    m_pSketchContextLayer = layer;
    if (!m_bar)
        return nullptr;
    auto* bar = MakeStrokeMiniToolBar(m_bar, commands);
    // The count includes the remove command added above, not just the candidates.
    bar->ShowAt(ObjectMiniToolBarPosition(cursor, int(commands.size())));
    return bar;
}

CRibbonMiniToolBar* CZephkoraRibbon::ShowColourMiniToolBar(CSketchObject* object, int recentColourCount,
                                                           QPoint cursor) {
    // Without an object the previous colour context stays as it was.
    if (!object)
        return nullptr;
    m_pColourContext = object;
    QList<UINT> commands;
    // Two commands for each recent colour: 3 colours give offsets 0 to 5. GetRecentColourEntry
    // divides its n the same way, plain colours first and then as many variations.
    for (int i = 0; i < 2 * recentColourCount; ++i)
        commands << ID_RECENT_COLOUR_FIRST + UINT(i);
    if (!m_bar)
        return nullptr;
    auto* bar = MakeStrokeMiniToolBar(m_bar, commands);
    bar->ShowAt(cursor);
    return bar;
}

void CZephkoraRibbon::GetRecentColourEntry(int n, const QList<COLORREF>& recentColours, int currentIndex,
                                           int contextType, CRecentColourStyle& out) {
    // At least 1, so the remainder below never divides by zero; with an empty list each lookup
    // then gives colour 0.
    const int c = qMax(1, int(recentColours.size()));
    auto colour = [&](int i) { return i >= 0 && i < recentColours.size() ? recentColours[i] : COLORREF(0); };
    // Wraps n into 0..c-1, negative values too: with 8 colours, 11 gives entry 3 and -1 gives
    // entry 7.
    const COLORREF d = colour(((n % c) + c) % c);
    out.fillColour = COLORREF(kNoColour);
    out.startArrow = 0;
    out.endArrow = 0;
    out.dashStyle = 0;
    out.lineColour = d;
    // The first c entries are the plain colours: a line colour with no fill, arrows or dashes.
    if (n < c)
        return;
    if (contextType != 0 && contextType != 3) {
        // A shape: the colour as its fill with a darker line.
        out.fillColour = d;
        // Two thirds of each channel. Dividing first rounds down, so 200 becomes 132 and 255
        // becomes 170.
        out.lineColour = RGB(GetRValue(d) / 3 * 2, GetGValue(d) / 3 * 2, GetBValue(d) / 3 * 2);
        return;
    }
    // A line: the current pen colour with arrows, then with dash styles.
    out.lineColour = colour(currentIndex);
    // With 8 colours, entry 8 has an end arrow, 9 a start arrow and 10 both; from 11 on the dash
    // style counts up from 1, so entry 15 has style 5.
    if (n == c + 1 || n == c + 2)
        out.startArrow = 1;
    if (n == c || n == c + 2)
        out.endArrow = 1;
    if (n > c + 2)
        out.dashStyle = BYTE(n - c - 2);
}

// Forgets the targets recorded by the two Show methods. It does not close a toolbar that is still
// open.
void CZephkoraRibbon::ClearSketchContext() {
    m_pSketchContext = nullptr;
    m_pSketchContextLayer = nullptr;
    m_pColourContext = nullptr;
}
