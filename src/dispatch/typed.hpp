#pragma once
// A command entry made from a typed function: the function's parameters are the command's
// arguments, named by the keys given beside it, and its result is the answer. The one
// signature decodes the arguments, encodes the answer and describes both to the interface:
//
//   Result<StatusSummary> repo_files(const std::string& path);
//   command<repo_files, "path">("repo_files", 5, RunMode::Task, ErrorText::Redacted)
//
// Arguments are taken out one by one in parameter order with Args::get, so the failure texts
// are those of Args::get; a first parameter `Ctx&` receives the context. An answer of type Json
// is built by hand and described as unknown.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "dispatch/command.hpp"

namespace orv::dispatch {

// An argument's key as a template argument.
template <std::size_t N> struct Key {
    char text[N]{};
    constexpr Key(const char (&s)[N]) { std::copy_n(s, N, text); }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

namespace detail {

template <class T> struct Answer { using type = T; };
template <class T> struct Answer<Result<T>> { using type = T; };

template <class F> struct Signature;
template <class R, class... P> struct Signature<R (*)(P...)> {
    using answer = typename Answer<R>::type;
    using params = std::tuple<P...>;
};

template <class Params> struct TakesCtx : std::false_type {};
template <class... P> struct TakesCtx<std::tuple<Ctx&, P...>> : std::true_type {};

template <class Params> struct DropCtx { using type = Params; };
template <class... P> struct DropCtx<std::tuple<Ctx&, P...>> { using type = std::tuple<P...>; };

// The value an argument is decoded into: the parameter's type, a view read as an owned text.
template <class P> struct ArgValue { using type = std::remove_cvref_t<P>; };
template <class P>
requires std::is_same_v<std::remove_cvref_t<P>, std::string_view>
struct ArgValue<P> {
    using type = std::string;
};

template <class A> const codec::TypeOps& answer_ops() {
    if constexpr (std::is_void_v<A>)
        return codec::ops<codec::Unit>();
    else
        return codec::ops<A>();
}

template <class T> struct IsResult : std::false_type {};
template <class T> struct IsResult<Result<T>> : std::true_type {};

template <class A> Result<Json> encode_answer(A&& r) {
    using T = std::remove_cvref_t<A>;
    if constexpr (IsResult<T>::value) {
        if (!r) return fail(std::move(r).error());
        if constexpr (std::is_void_v<typename T::value_type>)
            return Json(nullptr);
        else if constexpr (std::is_same_v<typename T::value_type, Json>)
            return std::move(*r);
        else
            return codec::encode(*r);
    } else {
        return codec::encode(r);
    }
}

} // namespace detail

template <auto F, Key... Keys> struct TypedCommand {
    using Sig = detail::Signature<decltype(F)>;
    static constexpr bool takes_ctx = detail::TakesCtx<typename Sig::params>::value;
    using Params = typename detail::DropCtx<typename Sig::params>::type;
    static_assert(std::tuple_size_v<Params> == sizeof...(Keys), "one key per argument");

    template <std::size_t I> using Arg = typename detail::ArgValue<std::tuple_element_t<I, Params>>::type;

    static Result<Json> run(Ctx& ctx, const Args& args) {
        return run_with(ctx, args, std::make_index_sequence<sizeof...(Keys)>{});
    }

    static CommandShape shape() { return shape_with(std::make_index_sequence<sizeof...(Keys)>{}); }

private:
    static constexpr std::string_view kKeys[sizeof...(Keys) + 1] = {Keys.view()..., {}};

    template <std::size_t... I> static Result<Json> run_with(Ctx& ctx, const Args& args, std::index_sequence<I...>) {
        std::tuple<Arg<I>...> values;
        std::optional<AppError> failed;
        // In parameter order; the first argument that fails ends the command.
        (
            [&] {
                if (failed) return;
                auto v = args.get<Arg<I>>(kKeys[I]);
                if (v)
                    std::get<I>(values) = std::move(*v);
                else
                    failed = std::move(v).error();
            }(),
            ...);
        if (failed) return fail(std::move(*failed));
        if constexpr (takes_ctx)
            return detail::encode_answer(F(ctx, std::move(std::get<I>(values))...));
        else
            return detail::encode_answer(F(std::move(std::get<I>(values))...));
    }

    template <std::size_t... I> static CommandShape shape_with(std::index_sequence<I...>) {
        return {{ArgShape{kKeys[I], &codec::ops<Arg<I>>()}...}, &detail::answer_ops<typename Sig::answer>()};
    }
};

// The table entry of a typed command.
template <auto F, Key... Keys>
constexpr CommandEntry command(std::string_view name, std::uint8_t subsystem, RunMode mode, ErrorText errors) {
    using C = TypedCommand<F, Keys...>;
    return {name, subsystem, mode, errors, &C::run, &C::shape};
}

} // namespace orv::dispatch
