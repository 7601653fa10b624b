// Commands owned by start-up.
#include "dispatch/command.hpp"

#include <span>

namespace orv::dispatch {
namespace {

Result<Json> distribution_channel(Ctx&, const Args&) { return Json("direct"); }

const CommandEntry kCommands[] = {
    {"distribution_channel", 1, RunMode::Inline, ErrorText::Plain, distribution_channel},
};

} // namespace

std::span<const CommandEntry> startup_commands() { return kCommands; }

} // namespace orv::dispatch
