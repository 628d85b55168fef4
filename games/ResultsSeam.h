#pragma once
// Every call the session engine makes into the results side (the class list and its pupils, the
// result sets) goes through this one interface, so the engine and the results grow apart in their
// own order. The recording results below keep what they are given on the class list the
// application made; the results side replaces them when it answers these calls itself.

#include "results/RecordSet.h"

#include <QHash>
#include <QMap>
#include <QStringList>

#include <cstdint>

class CChip;
class CClass;
class CInteractive;
class CRecordSet;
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
    virtual void AddResultSet(CRecordSet* set) = 0;
    virtual void RemoveResultSet(CRecordSet* set) = 0;
    // The current set records the wall's answers as its item for the page, and restores the
    // chips' choices from it.
    virtual void AddRecordFromWall(CRecordSet* set, CWall* wall, int page) = 0;
    virtual void RestoreChoices(CRecordSet* set, CWall* wall, int page) = 0;
    // The answer the pupil gave on the page's question record, -1 when none.
    virtual int GetRecordEntryAnswer(CWall* wall, CStudent* pupil) = 0;

    // --- medal totals (the answer games' status line) ---
    // Whether the set is a medal table, and how many medals of its first list (right answers,
    // list 0) or second list (wrong answers, list 1) it awarded.
    virtual bool IsMedalSet(CRecordSet* set) { return false; }
    virtual int GetMedalTotal(CRecordSet* set, int list) { return 0; }
    // ===== medals of the answer games
    // The medal table gives the pupil a medal for a right answer to the item (first list) or a
    // wrong one (second list), timed from the pupil's previous medal or touch, and keeps his count
    // of unanswered items. AwardMedal answers how many right-answer medals the pupil holds now.
    virtual int AwardMedal(CRecordSet* set, CStudent* pupil, int item, int unanswered) { return 0; }
    virtual void RecordSecondMedal(CRecordSet* set, CStudent* pupil, int item, int unanswered) {}
    // The pupil's entry (made when absent) with its time stamp set to now.
    virtual void TouchMedalEntry(CRecordSet* set, CStudent* pupil) {}
    // ===== end of medals

    // ===== review queries
    // What the pupils' review of a set on their handsets reads of it, and nothing else: no query
    // changes the set. Questions and options count from 0; an index out of range gives -1, 0 or
    // an empty text.
    // The set's kind: 1 poll or link set, 2 medal table, 3 question set; others have no review.
    virtual int GetReviewKind(const CRecordSet* set) const { return set ? set->GetSetType() : 0; }
    // The questions (records) of a poll, link or question set.
    virtual int GetReviewQuestionCount(const CRecordSet* set) const { return 0; }
    virtual QString GetReviewQuestionText(const CRecordSet* set, int question) const { return {}; }
    virtual int GetReviewOptionCount(const CRecordSet* set, int question) const { return 0; }
    virtual QString GetReviewOptionText(const CRecordSet* set, int question, int option) const { return {}; }
    // The right option of a question (-1 none) and the right answer as its record words it.
    virtual int GetReviewCorrectOption(const CRecordSet* set, int question) const { return -1; }
    virtual QString GetReviewCorrectText(const CRecordSet* set, int question) const { return {}; }
    // The option the pupil chose for the question, -1 none.
    virtual int GetReviewAnswer(const CRecordSet* set, int question, const CStudent* pupil) const {
        return -1;
    }
    // The items the set counts: its questions, or the items of a medal table.
    virtual int GetReviewItemCount(const CRecordSet* set) const { return 0; }
    // The pupil's counters as the set computes them for him (its ComputePupilStats, which writes
    // them on the pupil): right, wrong, not answered.
    struct ReviewCounters {
        int correct = 0;
        int wrong = 0;
        int unanswered = 0;
    };
    ReviewCounters GetReviewCounters(CRecordSet* set, CStudent* pupil);
    // The pupil's place in the class ("3rd", "=2nd"), empty when he has none.
    virtual QString GetReviewRankText(const CRecordSet* set, const CStudent* pupil) const;
    // ===== end of review queries

    // ===== The game's set: what the activity document makes and asks of it
    // A new set of the game's result category (1 poll, 2 medal table, 3 question, 4 text, 6 link);
    // null for 0 and unknown categories. The caller hands it to the session, which owns it.
    virtual CRecordSet* PrepareGameResultSet(int category) = 0;
    // A poll set proper: not a link set, which shares its stored kind.
    virtual bool IsPollSet(const CRecordSet* set) const = 0;
    // The poll set moves on to its next question.
    virtual void NextQuestion(CRecordSet* set) = 0;
    // How many questions (records) the set holds.
    virtual int GetItemCount(const CRecordSet* set) const = 0;
    // Some pupil answered something in the set.
    virtual bool HasAnswers(const CRecordSet* set) const = 0;
    // The analysis window can show the set.
    virtual bool CanAnalyse(const CRecordSet* set) const = 0;
    // The analysis of the set in a view (0 per question, 1 per pupil, 2 the class); with view 0 it
    // goes to the page's question.
    virtual void ShowAnalysis(CRecordSet* set, int view, int page) = 0;
    // ===== end of the game's set

    // ===== Single answers on a page's question record
    // Stores the pupil's answer (its index, the answer's text, the response time in ms) in the
    // question record the page points to; nothing when the page has none.
    virtual void SetRecordEntryAnswer(CWall* wall, CStudent* pupil, int answer, const QString& text,
                                      uint32_t ms) {}
    // ===== end of single answers

    // ===== The text games' answers
    // Adds a pupil's sent message to his answers in the text set; an empty message is not kept.
    virtual void RecordTextAnswer(CRecordSet* set, CChip* chip, const QString& text) {}
    // ===== end of the text games' answers

    // ===== The self-paced quiz's answers and the pupils' counters
    // The set writes the pupil's result counters (correct, wrong, unanswered, time and values).
    virtual void ComputePupilStats(CRecordSet* set, CStudent* pupil) {}
    // ===== end of the self-paced quiz's answers
};

// The set the recording results make for a game: its category, its records (one per recorded
// page: each pupil's choice there), and the question a poll set is on.
class CRecordedGameSet : public CRecordSet {
public:
    explicit CRecordedGameSet(int category) : m_category(category) {}
    int GetSetType() const override { return m_category == 6 ? 1 : m_category; }
    bool IsScoredSet() const override { return m_category == 2 || m_category == 3; }
    bool IsChoiceSet() const override { return m_category == 1 || m_category == 3 || m_category == 6; }
    int GetCategory() const { return m_category; }

    // ===== review queries
    // What a question or poll set keeps of its questions besides the pupils' choices: the text,
    // the options and the right option (-1 none) of each, in record order.
    struct ReviewQuestion {
        QString text;
        QStringList options;
        int correct = -1;
    };
    QList<ReviewQuestion> m_reviewQuestions;
    // The items a medal table counts; -1 counts the records.
    int m_reviewItems = -1;
    // ===== end of review queries

    // Pupil id -> chosen option, one map per record.
    QList<QList<QPair<int, int>>> m_records;
    int m_question = 0;
    // The medal table's medals in the order given, each pupil's unanswered count and the tick
    // of his last medal or touch.
    struct Medal {
        int pupil = 0;
        int item = 0;
        int list = 0; // 0 right, 1 wrong
        uint32_t elapsed = 0;
    };
    QList<Medal> m_medals;
    QHash<int, int> m_unanswered;
    QHash<int, uint32_t> m_medalStamps;
    int CountMedals(int pupil, int item, int list) const;

    // ===== the link set's page records
    // A link set (the opinion, match and rank games) records one question per item of the page's
    // item list: its text, the option texts and every pupil's chosen option for it.
    struct LinkAnswer {
        int pupil = 0;
        int answer = -1;       // the option index, -1 none
        QString text;          // that option's text, empty for none
        int chipPosition = -1; // the chip's height in the side stack, -1 elsewhere
    };
    struct LinkRecord {
        QString question;
        QStringList options;
        int handsets = 0;
        QList<LinkAnswer> answers;
        // The pupil's answer, -1 when he has none.
        int AnswerOf(int pupil) const;
    };
    // Per page, the records of its items in the session's item order.
    QMap<int, QList<LinkRecord>> m_linkPages;
    bool IsLinkSet() const { return m_category == 6; }
    // Some pupil's answer differed from the one recorded before.
    bool m_linkChanged = false;
    // ===== end of the link set's page records

private:
    int m_category;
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
    void AddResultSet(CRecordSet* set) override;
    void RemoveResultSet(CRecordSet* set) override;
    void AddRecordFromWall(CRecordSet* set, CWall* wall, int page) override;
    void RestoreChoices(CRecordSet* set, CWall* wall, int page) override;
    // Read from the question record the page points to; without one, from the answers kept here.
    int GetRecordEntryAnswer(CWall* wall, CStudent* pupil) override;
    // "PrepareGameResultSet 1", "NextQuestion 2", "ShowAnalysis 0 3" (view, page).
    CRecordSet* PrepareGameResultSet(int category) override;
    bool IsPollSet(const CRecordSet* set) const override;
    void NextQuestion(CRecordSet* set) override;
    int GetItemCount(const CRecordSet* set) const override;
    bool HasAnswers(const CRecordSet* set) const override;
    bool CanAnalyse(const CRecordSet* set) const override;
    void ShowAnalysis(CRecordSet* set, int view, int page) override;
    // "AwardMedal 4 2" (pupil, item), "RecordSecondMedal 4 2"; medals only in a medal table.
    bool IsMedalSet(CRecordSet* set) override;
    int GetMedalTotal(CRecordSet* set, int list) override;
    int AwardMedal(CRecordSet* set, CStudent* pupil, int item, int unanswered) override;
    void RecordSecondMedal(CRecordSet* set, CStudent* pupil, int item, int unanswered) override;
    void TouchMedalEntry(CRecordSet* set, CStudent* pupil) override;
    // ===== review queries
    // Answered from the set's records and its review questions; a link set answers from its page
    // records, every page's items in page order, without a right option.
    int GetReviewQuestionCount(const CRecordSet* set) const override;
    QString GetReviewQuestionText(const CRecordSet* set, int question) const override;
    int GetReviewOptionCount(const CRecordSet* set, int question) const override;
    QString GetReviewOptionText(const CRecordSet* set, int question, int option) const override;
    int GetReviewCorrectOption(const CRecordSet* set, int question) const override;
    QString GetReviewCorrectText(const CRecordSet* set, int question) const override;
    int GetReviewAnswer(const CRecordSet* set, int question, const CStudent* pupil) const override;
    int GetReviewItemCount(const CRecordSet* set) const override;
    // ===== end of review queries
    // Where a game's set finds the pupils' choices when a page is recorded, and gives them back
    // (not owned; null records empty pages and restores nothing).
    void SetChipSource(CInteractive* session) { m_chipSource = session; }

    // "BindHandset 3 -> 0", "RebuildListed 2", "AddRecordFromWall 5", ...
    QStringList calls;

    // The text games' messages as recorded: the pupil's id and the text, in the order sent.
    void RecordTextAnswer(CRecordSet* set, CChip* chip, const QString& text) override;
    QList<QPair<int, QString>> textAnswers;

    // ===== The self-paced quiz's answers and the pupils' counters
    // "SetRecordEntryAnswer 3 1" (pupil, answer), written into the page's question record when it
    // has one. The answers are also kept here per page
    // and pupil; whether each was right is judged when it is given (the page's answer tile with a
    // cover text is the right one), so that a page closed later leaves nothing dangling.
    struct PageAnswer {
        int answer = -1;
        QString text;
        uint32_t milliseconds = 0;
        bool correct = false;
    };
    void SetRecordEntryAnswer(CWall* wall, CStudent* pupil, int answer, const QString& text,
                              uint32_t milliseconds) override;
    // A question set counts the answers kept here (right and wrong ones, the times) and the
    // choices in its records judged by their question's right option; the questions left are
    // unanswered. A medal table counts the pupil's medals and his unanswered items.
    void ComputePupilStats(CRecordSet* set, CStudent* pupil) override;
    QHash<const CWall*, QHash<int, PageAnswer>> pageAnswers;
    // ===== end of the self-paced quiz's answers

private:
    // A game's set takes the pupils' choices as the page's (or the poll question's) record, and
    // gives each pupil with an entry his choice back, answered in the side stack.
    void RecordGameChoices(CRecordSet* set, int page);
    // ===== the link set's page records
    // The page's items with every pupil's choice for each, in place of what the page held.
    void RecordLinkPage(CRecordedGameSet& set, int page);
    // ===== end of the link set's page records
    void RestoreGameChoices(CRecordSet* set, int page);

    int m_listed = 0;
    CInteractive* m_chipSource = nullptr;
};
