#pragma once
// Ownership: parents and holders keep counted references (Ptr); everything else keeps weak
// handles (Weak) that read null once the node is gone. Removed nodes are released at the end of
// the frame, never inside a callback they are running.
#include <memory>

namespace eng {

template <class T> using Ptr = std::shared_ptr<T>;
template <class T> using Weak = std::weak_ptr<T>;

// Builds a node, runs its init() and returns it, or null when init() fails.
template <class T, class... A> Ptr<T> make(A&&... args) {
    auto p = std::make_shared<T>(std::forward<A>(args)...);
    if (!p->init()) return nullptr;
    return p;
}

} // namespace eng
