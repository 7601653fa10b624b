#pragma once
// The operation of a batch run across repositories: a JSON object whose `kind` picks one of
// eight operations and whose other keys are that operation's fields, or an array of the kind
// followed by the fields in order. The batch command and the bridge's batch tool decode it alike.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/codec.hpp"

namespace orv::repo {

struct BatchFetch {};
struct BatchPull {
    bool ff_only = false;
    bool rebase = false;
};
struct BatchPush {
    bool only_ahead = false;
    bool force = false;
};
struct BatchCommitPush {
    std::string message;
};
struct BatchStashPush {
    bool include_untracked = false;
};
struct BatchStashPop {};
struct BatchSwitchBranch {
    std::string branch;
    bool create_if_missing = false;
};
struct BatchCustom {
    std::vector<std::string> args;
};

// The record names give the decoder's length message its wording ("struct variant BatchOp::Pull
// with 2 elements").
ORV_RECORD_NAMED(BatchPull, "variant BatchOp::Pull", field("ff_only", &BatchPull::ff_only),
                 field("rebase", &BatchPull::rebase))
ORV_RECORD_NAMED(BatchPush, "variant BatchOp::Push", field("only_ahead", &BatchPush::only_ahead),
                 field("force", &BatchPush::force))
ORV_RECORD_NAMED(BatchCommitPush, "variant BatchOp::CommitPush", field("message", &BatchCommitPush::message))
ORV_RECORD_NAMED(BatchStashPush, "variant BatchOp::StashPush",
                 field("include_untracked", &BatchStashPush::include_untracked))
ORV_RECORD_NAMED(BatchSwitchBranch, "variant BatchOp::SwitchBranch", field("branch", &BatchSwitchBranch::branch),
                 field("create_if_missing", &BatchSwitchBranch::create_if_missing))
ORV_RECORD_NAMED(BatchCustom, "variant BatchOp::Custom", field("args", &BatchCustom::args))

struct BatchOp : std::variant<BatchFetch, BatchPull, BatchPush, BatchCommitPush, BatchStashPush, BatchStashPop,
                              BatchSwitchBranch, BatchCustom> {
    using variant_type = std::variant<BatchFetch, BatchPull, BatchPush, BatchCommitPush, BatchStashPush,
                                      BatchStashPop, BatchSwitchBranch, BatchCustom>;
    using variant_type::variant_type;
    BatchOp() = default;
};

// The `kind` values, in variant order.
inline constexpr std::string_view kBatchOpKinds[] = {"fetch",      "pull",      "push",          "commit_push",
                                                     "stash_push", "stash_pop", "switch_branch", "custom"};

// The name events carry: "fetch", "pull", "push", "commit+push", "stash", "stash-pop",
// "switch-branch", "custom".
std::string_view batch_op_name(const BatchOp& op);

bool batch_op_decode(codec::Reader& r, BatchOp& out);
void batch_op_encode(const BatchOp& op, Json& out);

} // namespace orv::repo

namespace orv::codec {
template <> struct Codec<repo::BatchOp, void> {
    static bool decode(Reader& r, repo::BatchOp& v) { return repo::batch_op_decode(r, v); }
    static void encode(const repo::BatchOp& v, Json& out) { repo::batch_op_encode(v, out); }
    static Shape shape();
};
} // namespace orv::codec
