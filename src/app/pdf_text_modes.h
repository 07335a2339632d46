#pragma once

// The two native readers the engine runs the main program as:
//   Fernwhistle --intelligence-text <pdf>   one JSON array of page texts
//   Fernwhistle --location-text <file>      a timetable's text as lines
// Each prints its result followed by a line feed on standard output and
// exits with 0; on any failure it prints nothing at all (not even on
// standard error) and exits with 1, since the engine tells failures apart
// only by the status.
//
// Plain command-line modes: the caller needs no application object (no
// QGuiApplication, no QCoreApplication) and must not have written to
// standard output. They touch no project folder and write no file.
//
// The document is read in a limited child of the program
// (schedule/limited_reading.h); the mode prints what the child printed when
// it ended well, and fails as above when it did not, whatever stopped it.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace fw {

inline const QString intelligenceTextOption = QStringLiteral("--intelligence-text");
inline const QString locationTextOption = QStringLiteral("--location-text");

struct ModeOutput {
    int exitStatus = 1;
    QByteArray standardOutput;
    QByteArray standardError;
};

// What each mode prints and returns for a file path, without printing it,
// read in this process: what the child runs.
ModeOutput intelligenceTextOutput(const QString& path);
ModeOutput locationTextOutput(const QString& path);

// arguments: the whole command line, the program path first. Nothing when
// the option is absent or is the last argument (so the entry goes on with
// its later checks); otherwise the mode has run, its output is written and
// the exit status returned.
std::optional<int> runIntelligenceTextMode(const QStringList& arguments);
std::optional<int> runLocationTextMode(const QStringList& arguments);

// The child's side: when the first argument after the program is
// "--limited-reader", runs the named reader on the path after it in this
// process, prints its result and returns the exit status (1, printing
// nothing, for a reader or path missing). Nothing otherwise.
std::optional<int> runLimitedReaderRole(const QStringList& arguments);

} // namespace fw
