#pragma once
// The program's command line: at most one activity or class-record file to open, and the options
// that answer a question without starting the program (its usage, its version). It is read before
// any window shows and before a running copy is asked to take a file, so that a question or a
// mistyped option starts nothing and hands nothing over.

#include <QString>
#include <QStringList>

struct CProgramArguments {
    enum Action { Start, ShowHelp, ShowVersion, Refuse };
    Action action = Start;
    // What to print: the usage, the version, or why the command line was refused.
    QString text;
    // The files named; a name that begins with "-" is among them only after "--".
    QStringList files;
};

// arguments as QCoreApplication::arguments() gives them, the program's own name first; the usage
// names the program by the running application's file name.
CProgramArguments ReadProgramArguments(const QStringList& arguments);

// Prints what a question or a refused command line asks for (the usage and the version on
// standard output, a refusal on standard error); the process's exit status: 0 for an answer, 2 for
// a refusal.
int AnswerProgramArguments(const CProgramArguments& request);
