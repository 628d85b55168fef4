// The tally of the current question: the items and options the pairing games take from the wall,
// and the count of the pupils' choices from which the games read totals and a one-to-one match of
// options to items.

#include "document/GameType.h"
#include "services/AppServices.h"
#include "services/Log.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/WizardSettings.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace {
// What SortLinkItems orders a list by: the tile's column, its row, the number its text starts
// with, or its place on the grid column by column or row by row.
constexpr int kByColumn = 0;
constexpr int kByRow = 1;
constexpr int kByLeadingNumber = 2;
constexpr int kByColumnThenRow = 3;
constexpr int kByRowThenColumn = 4;
// A grid place as one number: the first coordinate counts in steps of 64.
constexpr int kPlaceStep = 64;

int SortKey(const CLinkItem& entry, int key) {
    const tile* t = entry.m_tile;
    if (!t)
        return 0;
    switch (key) {
    case kByColumn:
        return t->m_column;
    case kByRow:
        return t->m_row;
    case kByLeadingNumber:
        return LeadingDigitsValue(t->m_faceText);
    case kByColumnThenRow:
        return t->m_column * kPlaceStep + t->m_row;
    case kByRowThenColumn:
        return t->m_row * kPlaceStep + t->m_column;
    default:
        return 0;
    }
}

// The private variants build their lists as their public games do.
GameType ListsLike(GameType gameType) {
    switch (gameType) {
    case GameType::PrivateOpinion:
        return GameType::PublicOpinion;
    case GameType::PrivateMatch:
        return GameType::PublicMatch;
    case GameType::PrivateRank:
        return GameType::PublicRank;
    default:
        return gameType;
    }
}
} // namespace

CLinkItem::CLinkItem(tile* t) : m_tile(t) {
    if (!t)
        return;
    m_text = t->m_faceText.isEmpty() ? t->m_markedText : t->m_faceText;
    m_column = t->m_column;
    m_row = t->m_row;
}

int LeadingDigitsValue(const QString& text) {
    long long value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // A long run of digits stays the largest number rather than wrapping.
        value = std::min<long long>(value * 10 + (c.unicode() - '0'), INT_MAX);
    }
    return int(value);
}

void SortLinkItems(QList<CLinkItem>& list, int key) {
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (qsizetype i = 0; i + 1 < list.size(); ++i) {
            if (SortKey(list[i + 1], key) < SortKey(list[i], key)) {
                list.swapItemsAt(i, i + 1);
                swapped = true;
            }
        }
    }
}

bool CInteractive::AddItem(const CLinkItem& item) {
    if (m_items.size() >= kMaxLinkItems)
        return false;
    m_items.append(item);
    return true;
}

bool CInteractive::AddOption(const CLinkItem& option) {
    if (m_options.size() >= kMaxLinkItems)
        return false;
    m_options.append(option);
    return true;
}

void CInteractive::SetItemBlocks(int index, int first, int count) {
    if (index < 0 || index >= m_items.size())
        return;
    m_items[index].m_firstBlock = first;
    m_items[index].m_blockCount = count;
}

void CInteractive::SetOptionBlocks(int index, int first, int count) {
    if (index < 0 || index >= m_options.size())
        return;
    m_options[index].m_firstBlock = first;
    m_options[index].m_blockCount = count;
}

void CInteractive::BuildItemLists(CWall* wall, GameType gameType) {
    m_tallied = false;
    m_items.clear();
    m_options.clear();
    if (!wall)
        return;
    bool itemsCut = false;
    bool optionsCut = false;
    auto item = [&](const CLinkItem& entry) { itemsCut |= !AddItem(entry); };
    auto option = [&](const CLinkItem& entry) { optionsCut |= !AddOption(entry); };

    if (wall->IsType(WizardKind::WordSearch)) {
        // A letter grid: its distinct words are the items; there is nothing to choose from.
        for (tile* t : wall->Tiles()) {
            if (!t || t->m_faceText.isEmpty())
                continue;
            const bool known = std::any_of(m_items.begin(), m_items.end(),
                                           [t](const CLinkItem& e) { return e.m_text == t->m_faceText; });
            if (!known)
                item(CLinkItem(t->m_faceText));
        }
    } else {
        gameType = ListsLike(gameType);
        for (tile* t : wall->Tiles()) {
            if (!t)
                continue;
            switch (gameType) {
            case GameType::Answer:
                if (t->IsFlaggedUncodedTile())
                    item(CLinkItem(t));
                else if (t->IsTargetCodeTile())
                    option(CLinkItem(t));
                break;
            case GameType::PublicOpinion:
                if (t->IsOpinionItemTile())
                    item(CLinkItem(t));
                else if (t->IsOpinionChoiceTile())
                    option(CLinkItem(t));
                break;
            case GameType::PublicMatch:
                if (t->IsMatchRightTile())
                    item(CLinkItem(t));
                else if (t->IsMatchLeftTile())
                    option(CLinkItem(t));
                break;
            case GameType::PublicRank: {
                item(CLinkItem(t));
                const int n = int(m_options.size()) + 1;
                option(CLinkItem(QString::number(n) + GetOrdinalSuffix(n)));
                break;
            }
            default:
                break;
            }
        }
        switch (gameType) {
        case GameType::Answer:
            SortLinkItems(m_items, kByLeadingNumber);
            SortLinkItems(m_options, kByLeadingNumber);
            break;
        case GameType::PublicOpinion:
            SortLinkItems(m_items, kByRow);
            SortLinkItems(m_options, kByColumn);
            break;
        case GameType::PublicMatch:
            SortLinkItems(m_items, kByRow);
            SortLinkItems(m_options, kByRow);
            break;
        case GameType::PublicRank:
            SortLinkItems(m_items, kByRowThenColumn);
            break;
        default:
            break;
        }
    }
    // The tally and the chips' choices hold 40 of each: a larger wall is played with the first 40.
    if (itemsCut)
        AppendToLog(
            QStringLiteral("Tally: more than %1 items on the page, the rest left out").arg(kMaxLinkItems));
    if (optionsCut)
        AppendToLog(
            QStringLiteral("Tally: more than %1 options on the page, the rest left out").arg(kMaxLinkItems));
}

void CInteractive::Tally() {
    m_tallied = true;
    const int items = GetItemCount();
    const int options = GetOptionCount();
    m_itemMatch.assign(size_t(items), -1);
    m_itemMatchCount.assign(size_t(items), 0);
    m_itemAnswers.assign(size_t(items), 0);
    m_optionMatch.assign(size_t(options), -1);
    m_optionMatchCount.assign(size_t(options), 0);
    m_optionAnswers.assign(size_t(options), 0);
    m_rankSums.assign(size_t(std::max(items, options)), 0);

    for (int i = 0; i < items; ++i)
        std::fill(m_tallyMatrix[i], m_tallyMatrix[i] + kMaxLinkItems, 0);
    // Chip by chip: whether a chip holds an answer is asked once, and its choices are read in one
    // run. The tally runs after every key a pupil presses, so this loop is what a key costs; the
    // sums by item and by option are taken from the matrix afterwards.
    for (const std::unique_ptr<CChip>& chip : m_chips) {
        if (!chip->m_active || !HoldsItemAnswer(*chip))
            continue;
        const int32_t* choices = chip->m_itemChoices.constData();
        const int held = std::min(items, int(chip->m_itemChoices.size()));
        for (int i = 0; i < held; ++i) {
            const int choice = choices[i];
            if (choice >= 0 && choice < options)
                ++m_tallyMatrix[i][choice];
        }
    }
    for (int i = 0; i < items; ++i) {
        for (int o = 0; o < options; ++o) {
            const int count = m_tallyMatrix[i][o];
            m_itemAnswers[size_t(i)] += count;
            m_optionAnswers[size_t(o)] += count;
            m_rankSums[size_t(o)] += count * (i + 1);
        }
    }

    // Items in order each take the free option chosen most for them; the lowest option wins a tie,
    // and an option nobody chose can still be matched.
    for (int i = 0; i < items; ++i) {
        int best = -1;
        int bestCount = -1;
        for (int o = 0; o < options; ++o) {
            if (m_optionMatch[size_t(o)] != -1)
                continue;
            if (m_tallyMatrix[i][o] > bestCount) {
                best = o;
                bestCount = m_tallyMatrix[i][o];
            }
        }
        if (best < 0)
            continue;
        m_itemMatch[size_t(i)] = best;
        m_itemMatchCount[size_t(i)] = bestCount;
        m_optionMatch[size_t(best)] = i;
        m_optionMatchCount[size_t(best)] = bestCount;
    }
}
