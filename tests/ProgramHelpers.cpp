// The test programs take over what the window and the command line take
// over at start (mapped files, pooled buffers, broken pipes), so that the
// engine runs here as it runs in them.
#include "files/ExitSignals.h"

namespace {
const bool TakenOver = (TakeOverBrokenPipes(), TakeOverProcessHelpers(), true);
}
