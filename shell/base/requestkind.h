#pragma once
#include <array>
#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <typeinfo>

// A family of requests: the enum class of the requests one kind of owner answers.
template <class Kind>
concept RequestFamily = std::is_enum_v<Kind> && !std::is_convertible_v<Kind, int>;

// Names the type of what a request carries (void: nothing), for a family's RequestPayload;
// nullptr names none. A tag is the type's name as the compiler spells it, not an address: the
// undefined-behaviour sanitizer lets a static object's address be null, so two addresses no
// longer compare while compiling.
class TPayloadTag {
public:
    constexpr TPayloadTag(std::nullptr_t) {}
    constexpr bool operator==(const TPayloadTag&) const = default;

    template <class T>
    static consteval TPayloadTag Of()
    {
        return TPayloadTag(__PRETTY_FUNCTION__);
    }

private:
    constexpr explicit TPayloadTag(std::string_view type) : type_(type) {}

    std::string_view type_;
};
template <class T>
inline constexpr TPayloadTag kPayloadTag = TPayloadTag::Of<T>();

// A typed family declares what each of its requests carries with a function found next to the
// enum: constexpr TPayloadTag RequestPayload(Kind), one switch with no default (so the compiler
// names a value added to the enum and not to the switch) that answers nullptr after the switch.
template <class Kind>
concept TypedRequestFamily = RequestFamily<Kind> && requires(Kind kind)
{
    {
        RequestPayload(kind)
        } -> std::same_as<TPayloadTag>;
};

// Whether `all` lists every value of a typed family in order from 0: the value after the last
// is one its RequestPayload does not know.
template <TypedRequestFamily Kind, std::size_t N>
consteval bool ListsEveryRequest(const std::array<Kind, N>& all)
{
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(all[i]) != i || RequestPayload(all[i]) == nullptr)
            return false;
    return RequestPayload(static_cast<Kind>(N)) == nullptr;
}

// Which request a frame raised: one value of one family. Read as another family it is none of
// that family's values, so an owner that passes on what it does not answer itself can never
// take a request meant for another owner as one of its own.
class TRequestKind {
public:
    template <RequestFamily Kind>
    constexpr TRequestKind(Kind kind) : family_(&typeid(Kind)), value_(static_cast<long long>(kind))
    {}

    template <RequestFamily Kind>
    std::optional<Kind> As() const
    {
        if (*family_ != typeid(Kind))
            return std::nullopt;
        return static_cast<Kind>(value_);
    }

    template <RequestFamily Kind>
    bool operator==(Kind kind) const
    {
        return As<Kind>() == kind;
    }

    bool operator==(const TRequestKind& other) const { return *family_ == *other.family_ && value_ == other.value_; }

private:
    const std::type_info* family_;
    long long value_;
};

// Never defined: reached only while the compiler checks a request against its payload, where
// the call is the error that names the mismatch.
void ThisRequestCarriesAnotherPayload();

// A request raised with a payload of type Payload (void: none). A value of a typed family is
// checked while compiling: one that carries something else does not compile. A record declared
// by value may also travel as a std::unique_ptr to it.
template <class Payload>
class TRequestWith {
public:
    template <TypedRequestFamily Kind>
    consteval TRequestWith(Kind kind) : kind_(kind)
    {
        if (!Carries(RequestPayload(kind)))
            ThisRequestCarriesAnotherPayload();
    }

    template <RequestFamily Kind>
    requires(!TypedRequestFamily<Kind>) constexpr TRequestWith(Kind kind) : kind_(kind) {}

    TRequestKind Kind() const { return kind_; }

private:
    template <class T>
    struct Pointee {
        using type = void;
    };
    template <class T>
    struct Pointee<std::unique_ptr<T>> {
        using type = T;
    };

    static constexpr bool Carries(TPayloadTag declared)
    {
        using Record = typename Pointee<Payload>::type;
        return declared == kPayloadTag<Payload> || (!std::is_void_v<Record> && declared == kPayloadTag<Record>);
    }

    TRequestKind kind_;
};
