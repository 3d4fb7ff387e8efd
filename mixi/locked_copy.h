// A value one thread publishes whole and another takes a whole copy of. The lock is
// held for the copy only, never across a call that could wait.
#pragma once

#include <mutex>

template <class T>
class LockedCopy {
public:
    void publish(const T& value) {
        std::lock_guard<std::mutex> hold(lock_);
        value_ = value;
    }
    T take() const {
        std::lock_guard<std::mutex> hold(lock_);
        return value_;
    }

private:
    mutable std::mutex lock_;
    T value_{};
};
