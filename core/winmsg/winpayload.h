#pragma once
#include <memory>
#include <utility>

// A value of any movable type that travels with a window message or a frame request and is
// owned by it. The receiver takes what it wants; whatever nobody takes is destroyed with the
// carrier, so a message that never reaches its window still frees its record.
class WinPayload {
public:
    WinPayload() = default;
    WinPayload(WinPayload&&) noexcept = default;
    WinPayload& operator=(WinPayload&&) noexcept = default;

    template <class T>
    static WinPayload Of(T value)
    {
        WinPayload p;
        p.box_ = std::make_unique<Box<T>>(std::move(value));
        return p;
    }

    explicit operator bool() const { return box_ != nullptr; }

    // The carried value when it is a T, else null.
    template <class T>
    T* Get() const
    {
        auto* b = dynamic_cast<Box<T>*>(box_.get());
        return b ? &b->value : nullptr;
    }

    // Moves the value out when it is a T (the payload is empty afterwards); else a default T.
    template <class T>
    T Take()
    {
        T* v = Get<T>();
        if (!v)
            return T{};
        T out = std::move(*v);
        box_.reset();
        return out;
    }

private:
    struct BoxBase {
        virtual ~BoxBase() = default;
    };
    template <class T>
    struct Box final : BoxBase {
        explicit Box(T v) : value(std::move(v)) {}
        T value;
    };
    std::unique_ptr<BoxBase> box_;
};
