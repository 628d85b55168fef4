// The colour handsets' keys of the results review: while the analysis window shows a set and no
// game runs, a key of a handset not known yet joins it, and the cursor and soft keys page through
// the pupil's own review. The other receivers only join handsets (session/Interface.cpp).

#include "handsets/KV2Receiver.h"
#include "handsets/ReviewQueries.h"
#include "session/Chip.h"
#include "session/Interactive.h"

namespace {

constexpr int kRightKey = 3;
constexpr int kExitKey = 35;
constexpr int kLeftKey = 19;
constexpr int kActionKey = 32;

bool IsNextKey(const CKeyCom& key) {
    return key.m_key == kRightKey || key.m_key == kExitKey;
}

bool IsPreviousKey(const CKeyCom& key) {
    return key.m_key == kLeftKey || key.m_key == kActionKey;
}

// The page after or before the current one among count pages, round the ends.
int StepPage(int page, int count, const CKeyCom& key) {
    if (page < 0)
        page = 0;
    if (IsNextKey(key))
        return page + 1 >= count ? 0 : page + 1;
    if (IsPreviousKey(key))
        return page <= 0 ? count - 1 : page - 1;
    return page;
}

} // namespace

void CInterface_KV2_HID::DispatchReviewKeys(CRecordSet*, AnalysisGrouping, int, int) {
    if (!m_session || m_session->IsMode(SessionMode::Running))
        return;
    CRecordSet* set = GetReviewSet();
    const int kind = set ? set->GetSetType() : 0;
    // A handler may send screens that read the queue: the keys are those of this tick.
    const std::vector<CKeyCom> keys = m_keys;
    for (const CKeyCom& key : keys) {
        if (key.m_handset < 1 || key.m_handset > 250)
            continue;
        CChip* chip = m_session->FindChip(key.m_handset);
        if (!chip) {
            m_session->ConnectHandset(key.m_handset, -1, true, 0);
            continue;
        }
        switch (kind) {
        case 1:
            OnPollReviewKey(key, chip);
            break;
        case 2:
            OnMedalReviewKey(key, chip);
            break;
        case 3:
            OnQuestionReviewKey(key, chip);
            break;
        default:
            break;
        }
    }
    ServiceOutput();
}

void CInterface_KV2_HID::OnPollReviewKey(const CKeyCom& key, CChip* chip) {
    CRecordSet* set = GetReviewSet();
    if (!chip || !set)
        return;
    const int questions = set->GetItemCount();
    if (questions <= 1 || (!IsNextKey(key) && !IsPreviousKey(key)))
        return;
    chip->m_screenState = StepPage(chip->m_screenState, questions, key);
    SendPollReviewPage(chip);
}

void CInterface_KV2_HID::OnQuestionReviewKey(const CKeyCom& key, CChip* chip) {
    const int pages = int(m_reviewPageFirst.size());
    if (!chip || !GetReviewSet() || pages < 2 || (!IsNextKey(key) && !IsPreviousKey(key)))
        return;
    chip->m_screenState = StepPage(chip->m_screenState, pages, key);
    SendScoreReviewScreen(chip);
}
