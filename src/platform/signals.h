// SIGINT and SIGTERM as a request to close: the handler only raises a flag,
// and the backends turn it into a close message in their event pump, so the
// run ends through the same shutdown as a confirmed close. The handler is
// reset once it has run, so a second signal ends the process at once.
#pragma once

namespace kaleid {

void install_stop_signals();
// True once after a stop signal arrived.
bool take_stop_signal();

}  // namespace kaleid
