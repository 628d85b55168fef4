#include "results/ResultSets.h"

#include "results/ClassRecordFile.h"

std::unique_ptr<CRecordSet> CreateGameResultSet(int category) {
    // The categories number the kinds as the class-record file does; data sets hold the answers
    // to the register's questions, which no game collects.
    if (category == CRecordSet::DataType)
        return nullptr;
    return MakeResultSet(category);
}
