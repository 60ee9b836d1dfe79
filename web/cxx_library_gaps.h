// What the C++ library of Emscripten 3.1.6 (libc++ 14) lacks of the C++20 the game uses; the
// browser build includes this header ahead of every source file.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#ifndef __cpp_lib_smart_ptr_for_overwrite
namespace std {

// An array of n elements left unset, as C++20's make_unique_for_overwrite makes it.
template <class T>
    requires is_unbounded_array_v<T>
unique_ptr<T> make_unique_for_overwrite(size_t n) {
    return unique_ptr<T>(new remove_extent_t<T>[n]);
}

}  // namespace std
#endif
