#pragma once

// One place that knows where the coroutine library lives: libc++ 13 (emscripten) only has
// the experimental header, which the web build uses.
#ifndef __EMSCRIPTEN__
#include <coroutine>
namespace eng::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace eng::coro
#else
#include <experimental/coroutine>
namespace eng::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace eng::coro
#endif
