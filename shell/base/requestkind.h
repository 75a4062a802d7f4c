#pragma once
#include <optional>
#include <type_traits>
#include <typeinfo>

// A family of requests: the enum class of the requests one kind of owner answers.
template <class Kind>
concept RequestFamily = std::is_enum_v<Kind> && !std::is_convertible_v<Kind, int>;

// Which request a frame raised: one value of one family. Read as another family it is none of
// that family's values, so an owner that passes on what it does not answer itself can never
// take a request meant for another owner as one of its own.
class TRequestKind {
public:
    template <RequestFamily Kind>
    TRequestKind(Kind kind) : family_(&typeid(Kind)), value_(static_cast<long long>(kind))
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
