#pragma once
// A set held by a result-set list, as the program's sets are held by its session: the set reaches
// the class list the session works with through the list (its pupils, its changed flag), and lives
// as long as the list keeps it. The list makes it its current set.

#include "results/RecordSet.h"
#include "results/ResultSetList.h"

#include <memory>
#include <utility>

template <typename Set, typename... Args> Set& ListedSet(CResultSetList& list, Args&&... args) {
    auto made = std::make_unique<Set>(std::forward<Args>(args)...);
    Set& set = *made;
    list.AddResultSet(std::move(made));
    return set;
}
