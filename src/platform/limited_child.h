#pragma once

// A program run as a child under limits it cannot lift: its address space
// and processor time (set in the child before it executes) and a real-time
// limit after which the caller kills it. For reading files from outside
// with libraries that a crafted file can make spin or swell: whatever the
// file does, it does in the child, and the caller learns only that the
// child ended without a result.
//
// The processor time comes in two shares: the child starts with the
// opening share, enough to open any sound file, and lifts its limit to the
// whole (endOpeningProcessorLimit) once its file is open and its size is
// known to be within bounds. A file that makes the opening itself slow is
// stopped within the opening share.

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
    // (RLIMIT_CPU, soft and hard).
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
        // Ended by the system at its whole processor-time limit (killed
        // outright after spending about that much).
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

// For a child run above: its file is open, and it may now spend the rest of
// its processor time. Changes nothing in a process without a lower soft
// limit than its hard one. From then on, should an allocation be refused
// (the address space is used up), the child prints what
// setOutOfMemoryOutput() gave and exits with status 0, so its parent learns
// that the read was too large for its limits rather than that it crashed.
void endOpeningProcessorLimit();

// What a child prints when its memory runs out after its file was opened;
// nothing (the default) lets it end as any allocation failure ends it.
void setOutOfMemoryOutput(const QByteArray& output);

// This program is quitting: every child running here is killed now, and no
// later one starts, so nothing waits out a limit on the way out.
void stopLimitedChildren();

} // namespace fw
