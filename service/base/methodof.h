#pragma once
#include "service/base/basemethod.h"

// A server method whose parameter record is P and whose reply items are records of type I.
// The caller sets Params (not owned) and takes items with GetItem, which moves them out:
// taking item 0 twice gives null the second time, and nothing is ever freed twice.
template <class P, class I = P>
class TMethodOf : public TBaseMethod {
public:
    using TBaseMethod::TBaseMethod;
    using Param = P;
    using ItemType = I;

    const P* Params = nullptr;

    std::unique_ptr<I> GetItem(int index) { return std::unique_ptr<I>(static_cast<I*>(TakeItem(index).release())); }

protected:
    // Reads the record behind Params; never called while Params is null.
    virtual void Fill(Json::Value& /*request*/, const P& /*params*/) {}
    // The base form makes no item.
    virtual std::unique_ptr<I> Parse(const Json::Value& /*value*/) { return nullptr; }

    void FillParams(Json::Value& request) final
    {
        if (Params)
            Fill(request, *Params);
    }

    MethodItem ParseItem(const Json::Value& value) final
    {
        return MethodItem(Parse(value).release(), [](void* p) { delete static_cast<I*>(p); });
    }
};
