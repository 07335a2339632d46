#pragma once

namespace fw {

// "--background-sync": one engine sync with run source "auto", started by
// the sync agent; returns the engine's exit status.
int runBackgroundSync();

// "--beta-scheduler-check": installs the agents, asks the service manager
// whether the recorded one is active, switches them off and prints a verdict.
// Only under FERNWHISTLE_TESTING=1; returns 0, 1 or 2.
int runBackgroundSchedulerCheck();

} // namespace fw
