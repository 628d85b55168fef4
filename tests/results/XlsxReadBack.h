#pragma once
// Reading written .xlsx files back as other programs see them: python3-openpyxl dumps sheets,
// cells (formula text and the result stored with it), looks, column widths, rows set to a height
// of their own and the package's chart and drawing parts as JSON; LibreOffice, where installed,
// opens the files recalculating every formula and saves them again, so its results can be set
// beside the stored ones.

#include "support/ChildProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

#include <iostream>

namespace xlsx_read_back {

inline const char* const kDumpScript = R"PY(
import json, sys, zipfile
import openpyxl

path = sys.argv[1]
wanted = json.loads(sys.argv[2]) if len(sys.argv) > 2 else None
formulas = openpyxl.load_workbook(path)
cached = openpyxl.load_workbook(path, data_only=True)

def plain(value):
    if value is None or isinstance(value, (bool, int, float, str)):
        return value
    return str(value)

def colour(c):
    try:
        return c.rgb if isinstance(c.rgb, str) else None
    except Exception:
        return None

def describe(ws, cws, c):
    fill = colour(c.fill.fgColor) if c.fill is not None and c.fill.fill_type == 'solid' else None
    font = colour(c.font.color) if c.font is not None and c.font.color is not None else None
    value = cws[c.coordinate].value
    return {"type": c.data_type, "value": plain(c.value), "cached": plain(value),
            "cachedType": type(value).__name__, "fill": fill, "font": font,
            "format": c.number_format, "align": c.alignment.horizontal,
            "wrap": bool(c.alignment.wrap_text)}

out = {"sheets": formulas.sheetnames, "active": formulas.active.title, "cells": {}, "widths": {},
       "heights": {}, "rows": {}, "columns": {}}
for ws in formulas.worksheets:
    cws = cached[ws.title]
    out["rows"][ws.title] = ws.max_row
    out["columns"][ws.title] = ws.max_column
    for key, dim in ws.column_dimensions.items():
        out["widths"][ws.title + "!" + key] = dim.width
    for key, dim in ws.row_dimensions.items():
        if dim.height is not None:
            out["heights"][ws.title + "!" + str(key)] = dim.height
    if wanted is not None:
        continue
    for row in ws.iter_rows():
        for c in row:
            d = describe(ws, cws, c)
            if c.value is None and d["fill"] is None and d["font"] is None and \
               c.number_format == "General" and not c.alignment.horizontal:
                continue
            out["cells"][ws.title + "!" + c.coordinate] = d
if wanted is not None:
    for sheet, coordinate in wanted:
        out["cells"][sheet + "!" + coordinate] = describe(formulas[sheet], cached[sheet], formulas[sheet][coordinate])
z = zipfile.ZipFile(path)
out["files"] = z.namelist()
out["xml"] = {n: z.read(n).decode("utf-8") for n in z.namelist()
              if n.startswith("xl/charts/") or n.startswith("xl/drawings/") or n == "xl/styles.xml"}
print(json.dumps(out))
)PY";

// Compares the results stored with the formulas of one file with those of another (LibreOffice's
// recalculation); "only" lists the "Sheet!A1" addresses to compare, all formula cells when absent.
inline const char* const kCompareScript = R"PY(
import json, sys
import openpyxl

ours_path, theirs_path = sys.argv[1], sys.argv[2]
only = set(json.loads(sys.argv[3])) if len(sys.argv) > 3 else None
formulas = openpyxl.load_workbook(ours_path)
ours = openpyxl.load_workbook(ours_path, data_only=True)
theirs = openpyxl.load_workbook(theirs_path, data_only=True)

def same(a, b):
    # An empty text result may come back as no value at all.
    if a == "" and b is None:
        return True
    if isinstance(a, bool) or isinstance(b, bool):
        return a == b and type(a) == type(b)
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return abs(a - b) <= 1e-9 * max(1.0, abs(a))
    return a == b and type(a) == type(b)

count = 0
mismatches = []
for ws in formulas.worksheets:
    for row in ws.iter_rows():
        for c in row:
            address = ws.title + "!" + c.coordinate
            if c.data_type != "f" or (only is not None and address not in only):
                continue
            count += 1
            a = ours[ws.title][c.coordinate].value
            b = theirs[ws.title][c.coordinate].value if ws.title in theirs.sheetnames else "(no sheet)"
            if not same(a, b):
                mismatches.append([address, str(c.value), repr(a), repr(b)])
print(json.dumps({"formulas": count, "mismatches": mismatches[:50], "mismatchCount": len(mismatches)}))
)PY";

// A python3 that has openpyxl (the system's first: version managers may put another in front), or
// an empty text.
inline QString PythonWithOpenpyxl() {
    static const QString found = [] {
        QStringList candidates{QStringLiteral("/usr/bin/python3")};
        const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (!onPath.isEmpty()) {
            candidates << onPath;
        }
        for (const QString& python : candidates) {
            if (!QFileInfo(python).isExecutable()) {
                continue;
            }
            if (RunProgram(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")}).status == 0) {
                return python;
            }
        }
        return QString();
    }();
    return found;
}

// The file as openpyxl reads it; cells lists "Sheet!A1" addresses to read (all cells when empty).
// An empty object with error set when it cannot be read.
inline QJsonObject ReadXlsx(const QString& path, QString* error,
                            const QList<QPair<QString, QString>>& cells = {}) {
    QStringList arguments{QStringLiteral("-c"), QString::fromUtf8(kDumpScript), path};
    if (!cells.isEmpty()) {
        QJsonArray wanted;
        for (const auto& [sheet, coordinate] : cells) {
            wanted.append(QJsonArray{sheet, coordinate});
        }
        arguments << QString::fromUtf8(QJsonDocument(wanted).toJson(QJsonDocument::Compact));
    }
    const ProgramRun python = RunProgram(PythonWithOpenpyxl(), arguments);
    if (python.status != 0) {
        *error = QString::fromUtf8(python.err);
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(python.out, &parseError);
    if (!document.isObject()) {
        *error = parseError.errorString();
        return {};
    }
    return document.object();
}

inline QString Soffice() {
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// Opens each file in LibreOffice with a throwaway profile told to recalculate every formula on
// load, and saves it again as .xlsx into outFolder (same base names). False with LibreOffice's own
// output when it fails.
inline bool RecalculateWithLibreOffice(const QStringList& files, const QString& outFolder, QString* error) {
    QTemporaryDir profile(QDir::tempPath() + QStringLiteral("/zk-lo-profile-") +
                          QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("-XXXXXX"));
    if (!profile.isValid()) {
        *error = QStringLiteral("no profile folder");
        return false;
    }
    QDir().mkpath(profile.path() + QStringLiteral("/user"));
    QFile settings(profile.path() + QStringLiteral("/user/registrymodifications.xcu"));
    if (!settings.open(QIODevice::WriteOnly)) {
        *error = settings.errorString();
        return false;
    }
    // 0: always recalculate files from other spreadsheet programs when they are loaded.
    settings.write(R"XML(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)XML");
    settings.close();
    QStringList arguments{QStringLiteral("-env:UserInstallation=") +
                              QUrl::fromLocalFile(profile.path()).toString(),
                          QStringLiteral("--headless"),
                          QStringLiteral("--norestore"),
                          QStringLiteral("--nolockcheck"),
                          QStringLiteral("--convert-to"),
                          QStringLiteral("xlsx"),
                          QStringLiteral("--outdir"),
                          outFolder};
    arguments << files;
    // The conversion ends on its own; the wait ends at the tests' hang limit.
    const ProgramRun office = RunProgram(Soffice(), arguments);
    if (office.status != 0) {
        *error = QString::fromUtf8(office.Output());
        return false;
    }
    for (const QString& file : files) {
        if (!QFileInfo::exists(outFolder + '/' + QFileInfo(file).fileName())) {
            *error = QString::fromUtf8(office.Output());
            return false;
        }
    }
    return true;
}

// Recalculates the files in LibreOffice and expects every compared formula's stored result to be
// LibreOffice's; gives the number of formulas compared.
inline int ExpectLibreOfficeAgrees(const QStringList& files, const QString& outFolder,
                                   const QStringList& only = {}) {
    QString error;
    QElapsedTimer timer;
    timer.start();
    const bool converted = RecalculateWithLibreOffice(files, outFolder, &error);
    EXPECT_TRUE(converted) << error.toStdString();
    if (!converted) {
        return 0;
    }
    std::cout << "[ LibreOffice ] " << files.size() << " file(s) recalculated in " << timer.elapsed()
              << " ms\n";
    int formulas = 0;
    for (const QString& file : files) {
        QStringList arguments{QStringLiteral("-c"), QString::fromUtf8(kCompareScript), file,
                              outFolder + '/' + QFileInfo(file).fileName()};
        if (!only.isEmpty()) {
            arguments << QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(only)).toJson());
        }
        const ProgramRun python = RunProgram(PythonWithOpenpyxl(), arguments);
        EXPECT_EQ(python.status, 0) << python.err.toStdString();
        const QJsonObject result = QJsonDocument::fromJson(python.out).object();
        formulas += result["formulas"].toInt();
        EXPECT_EQ(result["mismatchCount"].toInt(), 0)
            << file.toStdString() << "\n"
            << QJsonDocument(result["mismatches"].toArray()).toJson().toStdString();
    }
    return formulas;
}

} // namespace xlsx_read_back
