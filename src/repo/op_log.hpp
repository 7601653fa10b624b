#pragma once
// One entry of the interface's operation log: an operation run in a repository, the stage it
// reached, its output and exit code; read from an object or from an array of the nine values.
// The agent bridge keeps these entries, so its record is the one the command reads.

#include "mcp/state.hpp"

namespace orv::repo {

using LogEntry = mcp::LogEntry;

} // namespace orv::repo
