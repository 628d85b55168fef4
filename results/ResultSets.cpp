#include "results/ResultSets.h"

std::unique_ptr<CRecordSet> CreateGameResultSet(int category) {
    switch (category) {
    case 1:
        return std::make_unique<CPollSet>();
    case 2:
        return std::make_unique<CMedalSet>();
    case 3:
        return std::make_unique<CQuestionSet>();
    case 4:
        return std::make_unique<CTextSet>();
    case 6:
        return std::make_unique<CLinkSet>();
    default:
        return nullptr;
    }
}
