#pragma once
// The word-list editor of the creation wizard: a table in which the teacher types the words, clues,
// answers and group members of an activity. Bound to the entry list of a wizard settings record it
// shows and edits those entries in place, one row per entry (pairs) or one column per group
// (groups); unbound it is a plain text grid whose columns the wizard reads as lines. A cell is
// edited by a small editor (CWizListEdit) that moves from cell to cell with Enter, Tab and the
// arrow keys. The list keeps its own history of column texts for undo and redo, and carries the
// clipboard, sorting, symbol and picture commands of its context menu.
//
// The list never adds or removes rows by itself: the wizard sizes it with ResetRows. Every change
// the list makes sets its changed flag (read by TakeChanged) and emits contentsChanged().

#include "platform/Types.h"
#include "platform/framework/Wnd.h"
#include "wizard/WizTile.h"
#include "wizard/WizardSources.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTableWidget>
#include <functional>
#include <memory>
#include <vector>

class CWizListEdit;
class CwImage;
class QMenu;

// How the list's cells relate to the entries it is bound to.
enum WizListBinding : BYTE {
    Unbound = 0,     // cells hold their own texts
    EntryPairs = 1,  // row r is entry r: column 0 its first text, column 1 its second text
    EntryGroups = 2, // column c lists the first texts of the entries of group c
};

// Where the editor goes next when it ends.
enum CellMove : int32_t {
    MoveNone = 0,
    MoveDown = 1,
    MoveRight = 2,
    MoveLeft = 3,
    MoveUp = 4,
};

class CWizListCtrl : public QTableWidget, public CWnd {
    Q_OBJECT
public:
    // The control id of the cell editor.
    static constexpr int kEditorId = 9000;
    // The history never holds more snapshots than this.
    static constexpr int kMaxSnapshots = 20;
    // The cell icons: 13 images of 16 x 16 side by side.
    static constexpr int kIconCount = 13;
    static constexpr int kIconSize = 16;

    // The sources (the symbol picker of its editors) outlive the list.
    explicit CWizListCtrl(QWidget* parent = nullptr, const CWizardSources& sources = CWizardSources::Plain());
    ~CWizListCtrl() override;
    const CWizardSources& GetWizardSources() const { return m_sources; }

    // --- set-up by the wizard ---
    // Binds the list to a record's entries (not owned), one row per entry, and shows them.
    void BindEntries(QList<wiztile>* entries);
    // Binds the list to a record's entries, one column per group, and shows them.
    void BindGroups(QList<wiztile>* entries);
    // Back to a plain text grid; the cells keep what they show.
    void Unbind();
    // Cell icons on, one click activates; builds the 13 icons again.
    void SetupImageList();
    // Check boxes in column 0; with single, opening an editor on a row or ticking its box leaves
    // that row the only one ticked.
    void EnableCheckBoxes(bool single);
    // Grid lines and no header (the wizard's wide table).
    void SetGridLook();
    // Deletes every row and inserts count empty ones.
    void ResetRows(int count);
    // Once set, CommitEdit also closes the open editor.
    void SetCloseOnCommit(bool flag);
    // Whether a click on a cell opens the editor (on after construction).
    void SetEditLabels(bool on);
    bool HasEditLabels() const { return m_editLabels; }

    // --- columns and cells, as the wizard lays them out ---
    int GetColumnCount() const { return columnCount(); }
    int GetItemCount() const { return rowCount(); }
    // Inserts a column at index (clamped to the present columns) with a heading and a width in
    // pixels; answers the index.
    int InsertColumn(int column, const QString& heading, int width, Qt::Alignment alignment = Qt::AlignLeft);
    bool DeleteColumn(int column);
    void DeleteAllColumns();
    QString GetColumnHeading(int column) const;
    void SetColumnHeading(int column, const QString& heading);
    int GetColumnWidth(int column) const { return columnWidth(column); }
    void SetColumnWidth(int column, int width) { setColumnWidth(column, width); }
    QString GetItemText(int row, int column) const;
    // Sets a cell's text only (no entry, flag or snapshot changes).
    void SetItemText(int row, int column, const QString& text);
    bool GetCheck(int row) const;
    void SetCheck(int row, bool checked);
    // The icon index (0..12) a cell shows.
    int GetCellIcon(int row, int column) const;

    // --- editing ---
    // Opens the editor over a cell; null when none was opened.
    CWizListEdit* BeginCellEdit(int row, int column);
    // Takes in the open editor's text (closing it when close-on-commit is set); answers the
    // changed flag, which it leaves set.
    bool CommitEdit();
    // The changed flag, cleared.
    bool TakeChanged();
    bool IsChanged() const { return m_changed; }
    // Writes one cell's text into the bound entries; false when it cannot be stored.
    bool StoreCellText(const QString& text, int row, int column);
    CWizListEdit* GetEditor() const { return m_editor; }
    CellMove GetPendingMove() const { return m_pendingMove; }
    void SetPendingMove(CellMove move) { m_pendingMove = move; }
    // The editor ended: its row and column, its text, and whether it was cancelled.
    void OnEndLabelEdit(int row, int column, const QString& text, bool cancelled);

    // The cell under a point of the list's viewport: row -1 when none (or a check box).
    struct CellHit {
        int row = -1;
        int column = 0;
    };
    CellHit HitTestCell(const QPoint& point);

    // --- contents ---
    // The column as lines: every row up to the last non-empty one, an empty cell as "###", each
    // line ended by CR LF (at most 254 characters of a cell).
    QString GetColumnText(int column) const;
    // Sets the cells of a column from such lines ("###" and missing lines give empty cells).
    void SetColumnText(int column, const QString& text);
    void Refresh();
    void RefreshEntries();
    void RefreshGroups();
    WizListBinding GetBinding() const { return m_binding; }
    QList<wiztile>* GetEntries() const { return m_entries; }

    // --- history ---
    void PushSnapshot();
    void RestoreSnapshot();
    int GetSnapshotCount() const { return m_snapshots.size(); }
    int GetSnapshotIndex() const { return m_snapshotIndex; }
    bool CanUndo() const { return m_snapshotIndex > 0; }
    bool CanRedo() const { return m_snapshotIndex < m_snapshots.size() - 1; }

    // --- commands (also reached by id through ExecuteCommand) ---
    void OnEditUndo();
    void OnEditRedo();
    void OnEditCopy();
    void OnEditCut();
    void OnEditClear();
    void OnSelectAll();
    void OnInsertSymbol();
    void OnEditPaste();
    void OnCutColumn();
    void OnCopyColumn();
    void OnPasteColumn();
    void OnCloseColumnGaps();
    void OnCutAll();
    void OnCopyAll();
    void OnPasteAll();
    void OnRemoveEmptyRows();
    void OnSwapColumns();
    void OnSortAlphabetical();
    void OnSortNumerical();
    // slot 1 face, 2 marked face, 3 cover.
    void OnChoosePicture(int slot);
    void OnPastePicture(int slot);
    void OnRemovePicture(int slot);

    // The column the column commands act on: the editor's, else 0 in a one-column list, else -1.
    int GetCurrentColumn() const;
    // The entry the picture commands act on, or null.
    wiztile* GetEditedEntry() const;
    // The clipboard text's number of lines and largest number of fields on a line.
    struct ClipboardShape {
        int lines = 0;
        int fields = 0;
    };
    static ClipboardShape GetClipboardShape();

    // The context menu as a right click shows it; the caller owns it.
    std::unique_ptr<QMenu> CreateContextMenu();
    // Shows the context menu at a screen point and runs the chosen command.
    void ShowContextMenu(const QPoint& screenPoint);

    // --- pictures ---
    // Every picture this list made (the list owns them; the entries only refer to them).
    QList<CwImage*> GetPictures() const;
    bool IsAspectRemembered() const { return m_aspectRemembered; }
    // Applies the remembered aspect, or asks with the picture aspect dialog; false when cancelled.
    bool AskPictureAspect(CwImage* picture);
    // The number of the last chosen picture's copy ("~zkwizopen" + n + ".dat"); shared by every
    // list of the run.
    static int LastPictureNumber();

signals:
    // The list changed its cells or its entries (the changed flag was set).
    void contentsChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void SetChanged();
    void Finish();
    QTableWidgetItem* Cell(int row, int column);
    void SetCellIcon(int row, int column, int icon);
    int PairIcon(const wiztile& entry, int column) const;
    int GroupIcon(const wiztile& entry) const;
    void SetRowIcons(int row);
    void CheckOnly(int row);
    void ClearColumn();
    void ClearAll();
    void SortEntries(bool numerical);
    void TakeFocusForScroll();
    void AttachPicture(int slot, std::unique_ptr<CwImage> picture);

    const CWizardSources& m_sources;
    QPointer<CWizListEdit> m_editor;
    bool m_closeOnCommit = false;
    bool m_aspectRemembered = false;
    int m_rememberedAspect = 0;
    WizListBinding m_binding = Unbound;
    QList<wiztile>* m_entries = nullptr; // not owned
    std::vector<std::unique_ptr<CwImage>> m_pictures;
    QList<QStringList> m_snapshots; // one string per column
    int m_snapshotIndex = 0;
    bool m_checkBoxes = false;
    bool m_singleCheck = false;
    bool m_changed = false;
    bool m_iconsOn = false;
    bool m_editLabels = true;
    QList<QIcon> m_icons;
    CellMove m_pendingMove = MoveNone;
};
