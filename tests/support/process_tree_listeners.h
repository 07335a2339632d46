#pragma once

// Which processes of a process tree listen for TCP connections: the root and
// every descendant, each judged by its own network namespace's socket table
// against its own open descriptors, so a listener some other program opened
// on the same port never counts.

#include <QStringList>

#include <sys/types.h>

namespace fw::test {

// The root and its descendants, the root first.
QList<pid_t> processTree(pid_t root);

// "<pid> (<name>) listens on <port>" for every listening IPv4 or IPv6 socket
// that a process of the tree holds open; empty when none does.
QStringList listenersInProcessTree(pid_t root);

} // namespace fw::test
