#pragma once
// The base of everything a command can be routed to: a table of command handlers and of the update
// handlers that enable, check or label the command's controls. Handlers are registered in code,
// usually by the constructor of the class that owns them.

#include "platform/Types.h"
#include "platform/framework/CommandUI.h"

#include <functional>
#include <unordered_map>
#include <vector>

class CCmdTarget {
public:
    using CommandHandler = std::function<void()>;
    using RangeHandler = std::function<void(UINT id)>;
    using UpdateHandler = std::function<void(CCmdUI* cmdUI)>;

    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // Later registrations for the same id replace earlier ones.
    void OnCommand(UINT id, CommandHandler handler);
    void OnCommandRange(UINT first, UINT last, RangeHandler handler);
    void OnUpdate(UINT id, UpdateHandler handler);
    void OnUpdateRange(UINT first, UINT last, UpdateHandler handler);

    bool HasCommandHandler(UINT id) const;
    bool HasUpdateHandler(UINT id) const;
    // Runs this target's handler of id; false when it has none.
    virtual bool ExecuteCommand(UINT id);
    // Runs this target's update handler of the record's id; false when it has none.
    virtual bool UpdateCommand(CCmdUI* cmdUI);

private:
    struct Range {
        UINT first;
        UINT last;
        RangeHandler command;
        UpdateHandler update;
    };
    const Range* FindRange(UINT id, bool update) const;

    std::unordered_map<UINT, CommandHandler> m_commands;
    std::unordered_map<UINT, UpdateHandler> m_updates;
    std::vector<Range> m_ranges; // searched newest first
};
