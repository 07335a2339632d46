#pragma once

// A program run as a child under limits it cannot lift: its address space
// and processor time (set in the child before it executes) and a real-time
// limit after which the caller kills it. For reading files from outside
// with libraries that a crafted file can make spin or swell: whatever the
// file does, it does in the child, and the caller learns only that the
// child ended without a result.
//
// The processor time comes in two shares: the child starts with the
// opening share, enough to open any sound file, and once its file is open
// and its size known to be within bounds (endOpeningProcessorLimit) takes
// the part of the rest that its file's size calls for: the whole is for
// the largest file accepted, and a file of a third of its pages gets a
// third. A file that makes the opening itself slow is stopped within the
// opening share; one whose pages never end, within its pages' part.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>

namespace fw {

struct ChildLimits {
    // Address space of the child, in bytes (RLIMIT_AS); 0 for none.
    std::uint64_t addressSpaceBytes = 0;
    // Processor seconds before the child has lifted its limit, and in all
    // for the largest file it may be given (RLIMIT_CPU, soft and hard).
    int openingProcessorSeconds = 0;
    int processorSeconds = 0;
    // Real time from the start after which the child is killed.
    std::chrono::milliseconds wallClock{0};
    // Bytes of standard output taken; a child that writes more is killed.
    qint64 mostOutputBytes = 0;
};

struct LimitedChildRun {
    enum class Ending {
        // Exited with exitStatus.
        Exited,
        // Ended by a signal: a crash, the end of its opening share of
        // processor time (its file made the opening slow), or its address
        // space (a library that fails on an allocation refused).
        Killed,
        // Out of processor time once its file was open: it spent its
        // file's part (and ended itself), or the whole (the system killed
        // it outright after spending about that much).
        OutOfProcessorTime,
        // Killed at the real-time limit.
        OutOfTime,
        // Killed for writing more than its output limit.
        TooMuchOutput,
        // Killed because this program is quitting.
        Stopped,
        // The program could not be started or could not take on its limits.
        NotStarted,
    };
    Ending ending = Ending::NotStarted;
    int exitStatus = -1;
    QByteArray output;

    bool succeeded() const { return ending == Ending::Exited && exitStatus == 0; }
};

// Runs `program` with `arguments` (given to it byte for byte, as
// native_process.h does) and waits for it on the calling thread, taking its
// standard output; standard input is empty and standard error is dropped.
// The child inherits this process's environment and is killed if the
// calling thread ends first.
LimitedChildRun runLimitedChild(const QString& program, const QStringList& arguments, const ChildLimits& limits);

// For a child run above: its file is open and holds `parts` of the
// `mostParts` (pages, say) its whole processor time is for. It may now
// spend that share of what the whole leaves beyond the opening share (at
// least one part's, at most all of it) on top of what it has spent so far;
// when that is spent it ends, and its parent learns that it ran out of
// processor time. Changes nothing in a process without a lower soft limit
// than its hard one. From then on, should an allocation be refused (the
// address space is used up), the child prints what setOutOfMemoryOutput()
// gave and exits with status 0, so its parent learns that the read was too
// large for its limits rather than that it crashed.
void endOpeningProcessorLimit(int parts, int mostParts);

// What a child prints when its memory runs out after its file was opened;
// nothing (the default) lets it end as any allocation failure ends it.
void setOutOfMemoryOutput(const QByteArray& output);

// This program is quitting: every child running here is killed now, and no
// later one starts, so nothing waits out a limit on the way out.
void stopLimitedChildren();

} // namespace fw
