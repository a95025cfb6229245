#pragma once
// Timed routines: C++20 coroutines owned by the component that started them.
//
//     Routine Splash::Fade() {
//         co_await wait(2.0);          // two seconds of game time
//         label->text = "go";
//     }
//     startRoutine(Fade());
//
// A routine runs at once, inside the call that starts it, up to its first wait. Waits count game
// time, so a game-time scale of 0 holds them. Deactivating or destroying the owner's object drops
// the routine: its frame is destroyed and its later steps never run. Frames come from a pool, so
// starting a routine every frame allocates nothing once the pool is warm.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace garrison {

class Routine {
public:
    struct promise_type {
        uint64_t id = 0; // the engine's handle for this routine, set when it is started
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size);
        std::exception_ptr error;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_)
                handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_)
            handle_.destroy();
    }
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// co_await wait(s): resume in the first frame whose game time reaches now + s (and never in the
// frame that started the wait, so a wait of 0 means "next frame").
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
inline WaitSeconds wait(double seconds) {
    return WaitSeconds{seconds};
}

// co_await waitUntil(pred): resume in the first later frame in which pred() holds (checked every
// frame, whatever the game-time scale).
struct WaitUntil {
    std::function<bool()> ready;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
inline WaitUntil waitUntil(std::function<bool()> ready) {
    return WaitUntil{std::move(ready)};
}
inline WaitUntil nextFrame() {
    return WaitUntil{[] { return true; }};
}

} // namespace garrison
