#include "results/ResultSets.h"

#include "results/ClassRecordFile.h"

bool IsRecordingCategory(int category) {
    // The categories number the kinds as the class-record file does; data sets hold the answers
    // to the register's questions, which no game collects.
    constexpr int kLinkCategory = 6;
    return (category >= CRecordSet::PollType && category < CRecordSet::DataType) || category == kLinkCategory;
}

std::unique_ptr<CRecordSet> CreateGameResultSet(int category) {
    if (!IsRecordingCategory(category))
        return nullptr;
    return MakeResultSet(category);
}
