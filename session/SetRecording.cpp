// Recording result sets from the chips: what each pupil's chip chose on the wall becomes the set's
// record for the page, a page shown again puts the recorded choices back on the chips, and a medal
// table names its items from the session's item lists. These members of the stored sets read the
// running session, so they live with it, a floor above the sets.

#include "document/GameType.h"
#include "results/ChoiceSet.h"
#include "results/MedalSet.h"
#include "results/Record.h"
#include "results/Student.h"
#include "services/TextHelpers.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/WizardSettings.h"

#include <algorithm>

namespace {

// The poll and quiz games (public and private) show a given-back choice on the handsets.
bool ShowsChoiceOnHandsets(GameType gameType) {
    return gameType == GameType::PublicPoll || gameType == GameType::PrivatePoll ||
           gameType == GameType::PublicQuiz || gameType == GameType::PrivateQuiz;
}

// The index of the first tile of the wall numbered n, -1 when none is.
int FindTileNumbered(const CWall& wall, int number) {
    for (int i = 0; i < wall.GetTileCount(); ++i) {
        const tile* t = wall.GetTile(i);
        if (t && t->m_number == number)
            return i;
    }
    return -1;
}

// The quiz pages: their answers are the tiles of roles 10..15, the question the role-31 tile.
constexpr int kFirstAnswerRole = 10;
constexpr int kLastAnswerRole = 15;
constexpr int kQuestionRole = 31;
constexpr int kQuestionMarkerRole = 30;

// The per-game value a chip carries for its answer. No game raises it; it is copied so that a
// game which does gets its values summed.
int AnswerValueOf(const CChip& chip) {
    return chip.m_quizExtra[0];
}

} // namespace

bool CRecord::BuildFromWall(CWall* wall, CInteractive& session) {
    if (!wall)
        return false;
    const uint32_t startTick = session.GetGameStartTick();
    m_optionCount = 0;
    m_answerMode = 0;
    bool changed = false;
    const bool quiz = wall->IsType(WizardKind::Quiz);

    if (quiz) {
        const tile* question = wall->FindTileByCode(kQuestionRole);
        if (question && wall->FindTileByCode(kQuestionMarkerRole))
            m_question = question->m_faceText;
        m_correctIndex = -1;
        // Options follow one another even where roles are missing; the correct index stays the
        // role's, so it may point past them.
        for (int role = kFirstAnswerRole; role <= kLastAnswerRole; ++role) {
            const tile* answer = wall->FindTileByCode(role);
            if (!answer)
                continue;
            if (m_optionCount < m_options.size())
                m_options[m_optionCount] = answer->m_faceText;
            else
                m_options.append(answer->m_faceText);
            ++m_optionCount;
            if (!answer->m_coverText.isEmpty()) {
                m_correctIndex = role - kFirstAnswerRole;
                m_correctText = answer->m_faceText;
            }
        }
    } else {
        // The poll's numbering of the wall: option n is the tile numbered n.
        m_options.clear();
        for (int i = 0; i < wall->GetTileCount(); ++i) {
            const tile* t = wall->GetTile(i);
            if (!t || t->m_number <= 0)
                continue;
            while (m_options.size() < t->m_number)
                m_options.append(QString());
            m_options[t->m_number - 1] = t->m_marked ? t->m_markedText : t->m_faceText;
        }
        m_optionCount = int(m_options.size());
        m_correctIndex = -1;
    }

    m_handsetCount = session.GetChipCount();
    for (int c = 0; c < session.GetChipCount(); ++c) {
        const CChip* chip = session.GetChip(c);
        // A handset no pupil took (a full class) has nowhere to keep its answer: pupil 0 is
        // somebody else.
        if (!chip || !chip->GetStudent())
            continue;
        CRecordEntry& entry = GetEntry(chip->GetStudentId());
        entry.m_chipPosition = chip->IsStacked() ? chip->m_y : -1;
        if (chip->HasChoice() && chip->GetChoice() >= 0 && chip->GetChoice() < wall->GetTileCount()) {
            const tile* chosen = wall->GetTile(chip->GetChoice());
            if (!chosen)
                continue;
            if (entry.m_answerText != chosen->m_faceText)
                changed = true;
            entry.m_answerText = chosen->m_faceText;
            if (quiz) {
                const int index = chosen->m_code - kFirstAnswerRole;
                if (index != entry.m_answerIndex)
                    changed = true;
                entry.m_answerIndex = index;
            } else {
                entry.m_answerIndex = chosen->m_number - 1;
            }
            entry.m_answerValue = AnswerValueOf(*chip);
            entry.m_responseTime = chip->m_choiceTick - startTick;
        } else if (chip->m_column != -1 && chip->m_row != -1) {
            const tile* under = wall->GetTileAt(chip->m_column, chip->m_row);
            if (!under)
                continue;
            if (entry.m_answerText != under->m_faceText)
                changed = true;
            entry.m_answerText = under->m_faceText;
            entry.m_responseTime = chip->m_choiceTick - startTick;
        }
    }
    return changed;
}

void CChoiceSet::RestoreChoices(CWall* wall, int item, CInteractive& session) {
    CRecord* record = GetRecord(item);
    if (!wall || !record)
        return;
    const bool showOnHandsets =
        ShowsChoiceOnHandsets(session.GetCurrentGameType()) && session.IsMode(SessionMode::Running);
    for (int c = 0; c < session.GetChipCount(); ++c) {
        CChip* chip = session.GetChip(c);
        if (!chip || !chip->GetStudent())
            continue;
        const CRecordEntry& entry = record->GetEntry(chip->GetStudentId());
        if (entry.m_answerIndex == -1) {
            chip->SetChoice(-1);
            chip->MoveTo(session, wall, 1, -1, false);
        } else {
            const int chosen = FindTileNumbered(*wall, entry.m_answerIndex + 1);
            if (chosen >= 0) {
                chip->SetChoice(chosen);
                if (showOnHandsets) {
                    const int model = session.GetReceiverModel();
                    if (model == CInteractive::kModelFirstGeneration)
                        session.UpdateHandsetScreen(chip);
                    else if (model == CInteractive::kModelColour)
                        session.GetCurrentReceiver()->ShowQuizChoice(chip);
                }
            }
        }
        if (entry.m_chipPosition >= 0) {
            chip->MoveTo(session, wall, 2, -1, false);
            // Back to the height it stood at, not the next place down the stack.
            chip->m_stackY = chip->m_targetY = entry.m_chipPosition;
        }
    }
    session.LayoutChipColumn();
}

void CLinkSet::AddRecordFromWall(CWall*, int page, CInteractive& session) {
    QStringList options;
    for (int k = 0; k < session.GetOptionCount(); ++k)
        options << session.GetOptionText(k);
    // Each page's items keep records of their own, so that the next page of a game does not
    // overwrite the answers given on this one. A page asked again with more items than its records
    // hold, and other records after them, starts a new run at the end.
    const int items = session.GetItemCount();
    auto run = m_pageRecords.find(page);
    if (run == m_pageRecords.end() ||
        (run->second.count < items && run->second.first + run->second.count != int(m_records.size())))
        run = m_pageRecords.insert_or_assign(page, PageRecords{int(m_records.size()), items}).first;
    run->second.count = std::max(run->second.count, items);
    const int first = run->second.first;
    bool changed = false;
    for (int i = 0; i < items; ++i) {
        while (first + i >= int(m_records.size())) {
            AppendRecord(std::make_unique<CRecord>());
            changed = true;
        }
        CRecord& record = *m_records[size_t(first + i)];
        record.m_question = session.GetItemText(i);
        record.m_options = options;
        record.m_optionCount = int(options.size());
        record.m_handsetCount = session.GetChipCount();
        for (int c = 0; c < session.GetChipCount(); ++c) {
            const CChip* chip = session.GetChip(c);
            if (!chip || !chip->GetStudent())
                continue;
            CRecordEntry& entry = record.GetEntry(chip->GetStudentId());
            entry.m_chipPosition = chip->IsStacked() ? chip->m_y : -1;
            const int answer = chip->GetItemChoice(i);
            const QString text = answer >= 0 ? options.value(answer) : QString();
            if (entry.m_answerIndex != answer || entry.m_answerText != text)
                changed = true;
            entry.m_answerIndex = answer;
            entry.m_answerText = text;
            entry.m_responseTime = 0;
        }
    }
    if (changed)
        SetChanged(true);
}

void CMedalSet::SetSource(CWall* wall, GameType gameType, const CInteractive* session) {
    m_itemNames.clear();
    m_answerNames.clear();
    m_itemCount = 0;
    const WizardKind wallKind = wall ? wall->GetType() : WizardKind::None;
    if (wallKind == WizardKind::WordSearch) {
        // Item lists of the session: each item names itself and its answer.
        m_itemCount = session ? session->GetItemCount() : 0;
        for (int i = 0; i < m_itemCount; ++i) {
            const QString text = session->GetItemText(i);
            m_itemNames << text;
            m_answerNames << text;
        }
    } else if (wallKind == WizardKind::Crossword) {
        // A crossword: one item per clue start tile, its clue text (when there is one) and the
        // answer under the start tile's cover.
        m_itemCount = session ? session->GetOptionCount() : 0;
        const int clueTexts = session ? session->GetItemCount() : 0;
        for (int i = 0; i < m_itemCount; ++i) {
            m_itemNames << (i < clueTexts ? session->GetItemText(i) : QStringLiteral("-"));
            const tile* start = session->GetOptionTile(i);
            m_answerNames << (start ? start->m_coverText : QString());
        }
    } else if (wall) {
        // One item per tile: a hidden tile is named by the side it will show, and answered by
        // the cover the pupils see; a shown tile only has its shown side to name.
        m_itemCount = wall->GetTileCount();
        for (int i = 0; i < m_itemCount; ++i) {
            const tile* t = wall->GetTile(i);
            if (!t) {
                m_itemNames << QString();
                m_answerNames << QString();
                continue;
            }
            const QString faceSide = t->m_marked ? t->m_markedText : t->m_faceText;
            if (!t->m_shown) {
                m_itemNames << faceSide;
                m_answerNames << t->m_coverText;
            } else {
                m_itemNames << QString();
                m_answerNames << faceSide;
            }
        }
    }
    CRecordSet::SetSource(wall, gameType, session);
}
