#pragma once

// A program run to its end with what it cost the machine, as the kernel
// accounts for the child (wait4): its processor time and its highest
// resident memory. Unlike the time on a clock, neither grows because other
// programs share the machine.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>

namespace fw::test {

struct ChildUsage {
    // Ended on its own with exitStatus (not by a signal, nor by the guard).
    bool exited = false;
    int exitStatus = -1;
    QByteArray output;
    double processorSeconds = 0;
    long peakResidentKilobytes = 0;
};

// Runs `program` with `arguments`, standard input and error empty, and
// takes its standard output. `addressSpaceBytes` (when not 0) holds the
// child to that much address space; the guard kills a child that runs
// longer, which then has not exited.
ChildUsage runAndMeasure(const QString& program, const QStringList& arguments, std::uint64_t addressSpaceBytes,
                         std::chrono::seconds guard);

} // namespace fw::test
