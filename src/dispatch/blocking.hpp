#pragma once
// Command bodies that block (libgit2, files and child processes) run on the blocking pool.

#include <utility>

#include "runtime/runtime.hpp"

namespace orv::dispatch {

namespace detail {
template <auto F, class Sig = decltype(F)> struct OnBlocking;
template <auto F, class R, class... P> struct OnBlocking<F, R (*)(P...)> {
    static R run(P... p) {
        return runtime::block_on([&]() -> R { return F(std::forward<P>(p)...); });
    }
};
} // namespace detail

// F with the same parameters and result, run on the blocking pool while the caller waits:
// command<blocking<repo::repo_fetch_run>, "path">(...).
template <auto F> constexpr auto blocking = &detail::OnBlocking<F>::run;

} // namespace orv::dispatch
