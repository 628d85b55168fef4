#include "app/EndOnRequest.h"
#include "app/WebEngineLoader.h"
#include "app/ZephkoraApp.h"
#include "platform/DisplayCheck.h"
#include "platform/EndSignals.h"
#include "ui/ErrorDlg.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <QProcessEnvironment>
#include <QThread>
#include <cstdio>

// The program's command line: at most one activity or class-record file to open, and the options
// that answer a question without starting the program (its usage, its version). It is read before
// the toolkit opens the display and before a running copy is asked to take a file, so that a
// question or a mistake is answered where no display is reachable (a remote shell, a text
// console), and starts nothing and hands nothing over.

namespace {
struct CProgramArguments {
    enum Action { Start, ShowHelp, ShowVersion, Refuse };
    Action action = Start;
    // What to print: the usage, the version, or why the command line was refused.
    QString text;
    // The files named; a name that begins with "-" is among them only after "--".
    QStringList files;
};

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

// The toolkit's own options that a program built on it accepts on Linux (those the toolkit's
// documentation lists for its application objects), with whether each takes a value. They are
// known to the first reading, made before the toolkit starts, so that they are not refused; the
// toolkit then takes them away itself.
struct ToolkitOption {
    const char* name;
    bool takesValue;
};
constexpr ToolkitOption kToolkitOptions[] = {
    {"platform", true},        {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},        {"qwindowtitle", true},  {"session", true},
    {"display", true},         {"geometry", true},           {"style", true},         {"stylesheet", true},
    {"reverse", false},        {"widgetcount", false},
};

void AcceptToolkitOptions(QCommandLineParser& parser) {
    for (const ToolkitOption& known : kToolkitOptions) {
        QCommandLineOption option(QString::fromLatin1(known.name));
        if (known.takesValue)
            option.setValueName(QStringLiteral("value"));
        // Not the program's own: the usage leaves them out.
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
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

QString ProgramName(const QStringList& arguments) {
    return arguments.isEmpty() ? QStringLiteral("zephkora") : QFileInfo(arguments.first()).fileName();
}

// arguments as QCoreApplication::arguments() gives them, the program's own name first.
CProgramArguments ReadProgramArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    DescribeProgram(parser);
    AcceptToolkitOptions(parser);
    CProgramArguments request;
    const auto refuse = [&](const QString& why) {
        const QString program = ProgramName(arguments);
        request.action = CProgramArguments::Refuse;
        request.text = QStringLiteral("%1: %2\nTry '%1 --help' to see what it accepts.\n").arg(program, why);
        return request;
    };
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    if (parser.isSet(HelpOption())) {
        request.action = CProgramArguments::ShowHelp;
        // The usage names the program as it is typed, not by the path it was started from.
        request.text = parser.helpText();
        const QString started = QStringLiteral("Usage: ") + arguments.value(0);
        if (!arguments.isEmpty() && request.text.startsWith(started + QLatin1Char(' ')))
            request.text.replace(0, started.size(), QStringLiteral("Usage: ") + ProgramName(arguments));
    } else if (parser.isSet(VersionOption())) {
        request.action = CProgramArguments::ShowVersion;
        request.text = CZephkoraApp::VersionLabel(CZephkoraApp::kReleaseNumber) + QLatin1Char('\n');
    }
    request.files = parser.positionalArguments();
    // One window opens one file: a second name is a mistake (often a name with a space not quoted).
    if (request.action == CProgramArguments::Start && request.files.size() > 1)
        return refuse(QStringLiteral("Only one file can be opened at a time; %1 were named.")
                          .arg(request.files.size()));
    return request;
}

// Prints the usage or the version on standard output, a refusal on standard error; the exit
// status: 0 for an answer, 2 for a refusal.
int AnswerProgramArguments(const CProgramArguments& request) {
    if (request.action == CProgramArguments::Refuse) {
        Print(stderr, request.text);
        return 2;
    }
    Print(stdout, request.text);
    return 0;
}

void NameProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("Zephkora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Zephkora"));
}

QStringList ArgumentsAsGiven(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}
} // namespace

int main(int argc, char* argv[]) {
    // A question or a refusal is answered without the display, which the toolkit's start opens:
    // the command line as given is read first, the toolkit's own options known to this reading but
    // not yet taken away.
    const QStringList given = ArgumentsAsGiven(argc, argv);
    if (ReadProgramArguments(given).action != CProgramArguments::Start) {
        QCoreApplication core(argc, argv);
        NameProgram();
        return AnswerProgramArguments(ReadProgramArguments(QCoreApplication::arguments()));
    }
    // Without a display the toolkit's start would end the process (an abort): the program says
    // what is missing and how to start it, and fails plainly.
    if (const DisplayCheck display = CheckDisplay(given, QProcessEnvironment::systemEnvironment());
        !display.reachable) {
        Print(stderr, NoDisplayMessage(ProgramName(given), display));
        return 1;
    }
    const bool webSandboxOff = PrepareWebEngine();
    QApplication qtApp(argc, argv);
    NameProgram();
    // Read again once the toolkit has taken its own options away, before any window shows and
    // before a running copy is asked to take the file.
    const CProgramArguments request = ReadProgramArguments(QApplication::arguments());
    if (request.action != CProgramArguments::Start)
        return AnswerProgramArguments(request);

    InstallWebEngineExplorer();
    // The desktop matches the windows to the installed menu entry and its icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("zephkora"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("zephkora")));

    // Made before the application and ended after it: a signal that asks the program to end
    // (logout, shutdown, kill, Ctrl+C) ends it as closing the window does, and one that comes
    // while it ends is caught too, never ending it halfway.
    CEndSignals endSignals;
    CZephkoraApp app;
    CEndOnRequest endOnRequest(app, endSignals);
    // The files after "--", so that none is taken for an option again.
    app.m_commandLine = QStringList{QStringLiteral("--")} + request.files;
    // A previous run that did not end normally offers its log as an error report.
    app.m_showErrorReport = ShowErrorReport;
    return app.Run([&app, &endOnRequest, webSandboxOff] {
        if (webSandboxOff)
            app.WriteLog(QStringLiteral("Web engine sandbox off (running as root)"));
        endOnRequest.MainLoopStarts(QThread::currentThread()->loopLevel() + 1);
    });
}
