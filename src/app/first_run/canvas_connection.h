#pragma once

// The first connection to the school's Canvas: the connect action of the
// first-run screen (also run by the offline check mode and the interface
// self-check). Everything it reports goes through the store's setup fields:
// setupURL, setupToken, setupMessage, setupStage, connecting, setupNeeded.

namespace fw {

class WhistleStore;

// Main thread. Checks the address and the token, then runs the engine's
// beta_support module off the main thread with the request on its standard
// input, following its progress document once a second. Does nothing while a
// connection is running.
void connectCanvas(WhistleStore& store);

// Main thread, after the reload that follows a successful connection: ends
// the setup state.
void completeSetup(WhistleStore& store);

} // namespace fw
