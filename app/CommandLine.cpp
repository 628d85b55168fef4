/*
 * Turns the argument list into a request and answers those that need no running program.
 * ReadProgramArguments only parses and fills in an action, a text and the files; it prints nothing
 * and ends nothing. AnswerProgramArguments later writes that text and returns the exit status for
 * the caller to use.
 */
#include "app/CommandLine.h"

#include "app/ZephkoraApp.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace {
// Built on the first call and shared after that, so the option registered with the parser is the
// same one asked about later.
const QCommandLineOption& HelpOption() {
    static const QCommandLineOption option({QStringLiteral("h"), QStringLiteral("help")},
                                           QStringLiteral("Shows this help and ends."));
    return option;
}

const QCommandLineOption& VersionOption() {
    static const QCommandLineOption option({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Shows the program's version and ends."));
    return option;
}

void DescribeProgram(QCommandLineParser& parser) {
    // "-lesson.zkf" is refused as one unknown option, not as the five letters of short options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Makes activities of word and picture tiles, presents them on an interactive whiteboard or a\n"
        "projector, and runs polls, quizzes and games answered on pupils' handsets.\n"
        "One copy runs for each user: a second start hands its file to the running copy and ends."));
    parser.addOption(HelpOption());
    parser.addOption(VersionOption());
    parser.addPositionalArgument(
        QStringLiteral("file"),
        QStringLiteral("An activity (.zkf) or class record (.zcr) to open. A name that begins "
                       "with \"-\" goes after \"--\" (zephkora -- -lesson.zkf)."),
        QStringLiteral("[file]"));
}

void Print(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// "/opt/bin/zephkora" gives "zephkora"; an empty list gives the fixed name.
QString ProgramName(const QStringList& arguments) {
    return arguments.isEmpty() ? QStringLiteral("zephkora") : QFileInfo(arguments.first()).fileName();
}
} // namespace

CProgramArguments ReadProgramArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    DescribeProgram(parser);
    CProgramArguments request;
    // parse() reports a bad option by returning false, where process() would print and end the
    // program itself. A refused request leaves here with its file list empty.
    if (!parser.parse(arguments)) {
        const QString program = ProgramName(arguments);
        request.action = CProgramArguments::Refuse;
        request.text = QStringLiteral("%1: %2\nTry '%1 --help' to see what it accepts.\n")
                           .arg(program, parser.errorText());
        return request;
    }
    // Help is tested first, so "-h -v" shows the usage.
    if (parser.isSet(HelpOption())) {
        request.action = CProgramArguments::ShowHelp;
        // The usage names the program as it is typed, not by the path it was started from.
        request.text = parser.helpText();
        // value(0) gives an empty string for an empty list instead of reading past its end. The
        // start of the usage is replaced only when it matches the typed path up to the following
        // space; otherwise the text stays as the parser wrote it.
        const QString started = QStringLiteral("Usage: ") + arguments.value(0);
        if (!arguments.isEmpty() && request.text.startsWith(started + QLatin1Char(' ')))
            request.text.replace(0, started.size(), QStringLiteral("Usage: ") + ProgramName(arguments));
    } else if (parser.isSet(VersionOption())) {
        request.action = CProgramArguments::ShowVersion;
        request.text = CZephkoraApp::VersionLabel(CZephkoraApp::kReleaseNumber) + QLatin1Char('\n');
    }
    request.files = parser.positionalArguments();
    return request;
}

int AnswerProgramArguments(const CProgramArguments& request) {
    if (request.action == CProgramArguments::Refuse) {
        Print(stderr, request.text);
        return 2;
    }
    // A Start request would also come through here, writing nothing as its text is empty.
    Print(stdout, request.text);
    return 0;
}
