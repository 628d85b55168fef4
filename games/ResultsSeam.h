#pragma once
// Every call the session engine makes into the results side (the class list and its pupils, the
// result sets) goes through this one interface, so the engine and the results grow apart in their
// own order. The recording results below keep what they are given on the class list the
// application made; the results side replaces them when it answers these calls itself.

#include <QStringList>

class CChip;
class CClass;
class CResultSet;
class CStudent;
class CWall;

class CResultsSeam {
public:
    virtual ~CResultsSeam() = default;

    // --- pupils ---
    // Binds a joining handset's chip to a pupil of the class list; null when none can take it
    // (no class, or every slot taken).
    virtual CStudent* BindHandset(CChip* chip) = 0;
    // Binds the pupil to the chip, or with none unbinds it.
    virtual void SetHandset(CStudent* pupil, CChip* chip) = 0;
    // Lists the pupils in use again, and how many there are.
    virtual void RebuildListed() = 0;
    virtual int GetListedCount() const = 0;

    // --- result sets ---
    // The session took the set into its lists, and is about to delete it.
    virtual void AddResultSet(CResultSet* set) = 0;
    virtual void RemoveResultSet(CResultSet* set) = 0;
    // The current set records the wall's answers as its item for the page, and restores the
    // chips' choices from it.
    virtual void AddRecordFromWall(CResultSet* set, CWall* wall, int page) = 0;
    virtual void RestoreChoices(CResultSet* set, CWall* wall, int page) = 0;
    // The answer the pupil gave on the page's question record, -1 when none.
    virtual int GetRecordEntryAnswer(CWall* wall, CStudent* pupil) = 0;

    // --- medal totals (the answer games' status line) ---
    // Whether the set is a medal table, and how many medals of its first list (right answers,
    // list 0) or second list (wrong answers, list 1) it awarded.
    virtual bool IsMedalSet(CResultSet* set) { return false; }
    virtual int GetMedalTotal(CResultSet* set, int list) { return 0; }
};

// Keeps what it is given: pupils are bound on the application's class list (500 slots, the first
// vacant one for each joining handset), and every call is written down, one line each, for the
// results side to take over and for tests to read.
class CRecordingResults : public CResultsSeam {
public:
    CStudent* BindHandset(CChip* chip) override;
    void SetHandset(CStudent* pupil, CChip* chip) override;
    void RebuildListed() override;
    int GetListedCount() const override { return m_listed; }
    void AddResultSet(CResultSet* set) override;
    void RemoveResultSet(CResultSet* set) override;
    void AddRecordFromWall(CResultSet* set, CWall* wall, int page) override;
    void RestoreChoices(CResultSet* set, CWall* wall, int page) override;
    // No question records are kept here: every page is still open.
    int GetRecordEntryAnswer(CWall*, CStudent*) override { return -1; }

    // "BindHandset 3 -> 0", "RebuildListed 2", "AddRecordFromWall 5", ...
    QStringList calls;

private:
    int m_listed = 0;
};
