#pragma once
// The standard library's coroutine support under its standard names. The browser toolchain's
// library still keeps it under std::experimental, its pre-standard home.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
