#pragma once
// One fuzz case for a pupil-list file on its way into the class: the bytes are decoded as the
// register reads a list file, read as CSV when the first byte says so, and imported into a class
// of vacant pupils. The libFuzzer target and the corpus replay of the results tests both run it.
//
// Checks: the decoded text holds no NUL; the tab text of a CSV has one record for each line of the
// CSV, ends every record with CR LF and keeps no other line break; the import reports every line
// at most once, fills no more pupils than the class has and puts no line break into a name or
// code. Returns false when a check fails; a crash, an overrun or a hang is the fuzzer's to find.

#include "results/Class.h"
#include "results/RegImportText.h"
#include "results/Student.h"

#include <QByteArray>
#include <QSet>
#include <cstdint>

// How far a case went: the pupils the import filled.
struct PupilListFuzzReach {
    int filled = 0;
};

// Input that reaches the CSV reading and the import: a CSV with a header line, forenames in the
// first column, surnames in the second and codes in the third, and two pupils.
inline QByteArray PupilListFuzzSeed() {
    // Bit 0 CSV, bit 1 a header, then the forename, surname and code columns, each plus one.
    const uint8_t choice = 1 | 2 | (1 << 2) | (2 << 4) | (3 << 6);
    return QByteArray(1, char(choice)) +
           QByteArray("first,last,code\r\nAnn,Smith,a1\r\nBob,\"Jones, Jr\",b2\r\n");
}

inline bool RunPupilListFuzzCase(const uint8_t* data, size_t size, PupilListFuzzReach* reach = nullptr) {
    if (size < 1)
        return true;
    // The first byte chooses the reading: CSV or not, a header line or not, and the columns.
    const uint8_t choice = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QString text = DecodePupilListBytes(bytes);
    if (text.contains(QChar(0)))
        return false;
    if (choice & 1) {
        // One record for each line of the CSV: no quote joins lines.
        qsizetype lines = 0;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i] == QLatin1Char('\n') ||
                (text[i] == QLatin1Char('\r') && (i + 1 >= text.size() || text[i + 1] != QLatin1Char('\n'))))
                ++lines;
        if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')) && !text.endsWith(QLatin1Char('\r')))
            ++lines;
        text = CsvToTabText(text);
        if (text.count(QLatin1String("\r\n")) != lines)
            return false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == QLatin1Char('\n') && (i == 0 || text[i - 1] != QLatin1Char('\r')))
                return false;
            if (text[i] == QLatin1Char('\r') && (i + 1 >= text.size() || text[i + 1] != QLatin1Char('\n')))
                return false;
        }
        if (!text.isEmpty() && !text.endsWith(QLatin1String("\r\n")))
            return false;
    }
    const bool header = (choice & 2) != 0;
    const int forename = int((choice >> 2) & 3) - 1;
    const int surname = int((choice >> 4) & 3) - 1;
    const int code = int((choice >> 6) & 3) - 1;

    CClass list;
    CClass::ImportReport report;
    list.ImportNameList(text, forename, surname, code, header, &report);
    QSet<int> seen;
    for (const QList<int>* lines : {&report.filled, &report.unplaced})
        for (int line : *lines) {
            if (line < 0 || seen.contains(line))
                return false;
            seen.insert(line);
        }
    if (report.filled.size() > list.GetStudentCount())
        return false;
    if (reach)
        reach->filled += int(report.filled.size());
    for (int i = 0; i < list.GetStudentCount(); ++i) {
        const CStudent* pupil = list.GetStudent(i);
        for (const QString& field : {pupil->GetForename(), pupil->GetSurname(), pupil->GetCode()})
            if (field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r')))
                return false;
    }
    return true;
}
