#include "results/Workbook.h"

std::unique_ptr<CWorkbook> CreateXlsxWorkbook() {
    return nullptr;
}
