#pragma once
#include <QString>

#include <utility>

// A method object running on a request record the facade fills; a non-empty `path` replaces
// the method's server path.
template <class M>
struct With : M {
    typename M::Param request{};
    explicit With(QString path = {})
    {
        this->Params = &request;
        if (!path.isEmpty())
            this->MethodPath = std::move(path);
    }
};
