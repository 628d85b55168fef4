/*
 * Keeps a target's command and update handlers and runs the one that fits an id. A handler
 * registered for the exact id goes before any range, whatever the order of registration. A false
 * result lets the caller ask another target.
 */
#include "platform/framework/CmdTarget.h"

void CCmdTarget::OnCommand(UINT id, CommandHandler handler) {
    m_commands[id] = std::move(handler);
}

// The update member stays empty; FindRange tells command ranges from update ranges by which of the
// two is set.
void CCmdTarget::OnCommandRange(UINT first, UINT last, RangeHandler handler) {
    m_ranges.push_back({first, last, std::move(handler), {}});
}

void CCmdTarget::OnUpdate(UINT id, UpdateHandler handler) {
    m_updates[id] = std::move(handler);
}

void CCmdTarget::OnUpdateRange(UINT first, UINT last, UpdateHandler handler) {
    m_ranges.push_back({first, last, {}, std::move(handler)});
}

// Both ends belong to a range. With 100 to 200 registered first and 150 to 160 later, id 155 finds
// the later one. The pointer holds only until the next range is registered.
const CCmdTarget::Range* CCmdTarget::FindRange(UINT id, bool update) const {
    for (auto it = m_ranges.rbegin(); it != m_ranges.rend(); ++it) {
        if (id >= it->first && id <= it->last && (update ? bool(it->update) : bool(it->command)))
            return &*it;
    }
    return nullptr;
}

bool CCmdTarget::HasCommandHandler(UINT id) const {
    return m_commands.count(id) != 0 || FindRange(id, false) != nullptr;
}

bool CCmdTarget::HasUpdateHandler(UINT id) const {
    return m_updates.count(id) != 0 || FindRange(id, true) != nullptr;
}

bool CCmdTarget::ExecuteCommand(UINT id) {
    if (auto it = m_commands.find(id); it != m_commands.end()) {
        // A copy: the handler may replace its own registration while it runs.
        CommandHandler handler = it->second;
        handler();
        return true;
    }
    if (const Range* range = FindRange(id, false)) {
        // Copied because a handler that registers a range can make m_ranges reallocate.
        RangeHandler handler = range->command;
        handler(id);
        return true;
    }
    return false;
}

bool CCmdTarget::UpdateCommand(CCmdUI* cmdUI) {
    if (auto it = m_updates.find(cmdUI->m_nID); it != m_updates.end()) {
        UpdateHandler handler = it->second;
        handler(cmdUI);
        return true;
    }
    if (const Range* range = FindRange(cmdUI->m_nID, true)) {
        UpdateHandler handler = range->update;
        handler(cmdUI);
        return true;
    }
    return false;
}
