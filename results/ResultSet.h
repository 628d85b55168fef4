#pragma once
// The common base of the session's result sets (poll, link, question, text and medal sets, and the
// data-collection questions): what the session engine asks of any set it holds. The kinds of set
// answer for themselves; the session owns every set it was given and deletes it through this base.

class CResultSet {
public:
    virtual ~CResultSet() = default;

    // The set type written before the set in the class record: 1 poll and link, 2 medal table,
    // 3 question, 4 text, 5 data collection; 0 for a set of no stored kind.
    virtual int GetSetType() const { return 0; }
    // A data-collection question of the class register.
    virtual bool IsDataCollection() const { return false; }
    // Question sets and the medal table: the answers are scored.
    virtual bool IsScoredSet() const { return false; }
    // Poll, quiz and link sets: one item per page with the pupils' chosen options.
    virtual bool IsChoiceSet() const { return false; }
};
