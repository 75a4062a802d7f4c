#pragma once
#include "service/base/basemethod.h"
#include "tests/common/standin.h"

#include <QByteArray>
#include <QString>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

// A table of server method cases: what a record makes the method post, byte for byte, and
// what a reply makes of the record. The same table runs against the recording fake
// transport (request bytes and reply fields) and against the stand-in service over HTTP
// (request bytes as the service received them, and the service's code).
namespace methodtable {

constexpr int kAnyCode = INT_MIN;

struct Case {
    const char* name = "";
    std::function<std::unique_ptr<TBaseMethod>()> make = {};
    QByteArray body = {};                          // the exact request body ("" for none); "\n" is added
    QByteArray reply = {};                         // the fake service's reply
    std::function<void(TBaseMethod&)> check = {};  // reads the items of `reply`
    int standinCode = 0;                           // the stand-in's code, or kAnyCode
    std::function<void(TBaseMethod&)> standinCheck = {};
};

// The method class M with a copy of `params` that lives as long as the method.
template <class M>
std::function<std::unique_ptr<TBaseMethod>()> Make(typename M::Param params = {}, QString path = {})
{
    struct Owning : M {
        std::shared_ptr<const typename M::Param> kept;
    };
    auto shared = std::make_shared<const typename M::Param>(std::move(params));
    return [shared, path] {
        auto m = std::make_unique<Owning>();
        m->kept = shared;
        m->Params = shared.get();
        if (!path.isEmpty())
            m->MethodPath = path;
        return std::unique_ptr<TBaseMethod>(std::move(m));
    };
}

// A check written against the concrete class.
template <class M>
std::function<void(TBaseMethod&)> Check(std::function<void(M&)> f)
{
    return [f](TBaseMethod& m) { f(dynamic_cast<M&>(m)); };
}

// The service may leave out an empty list and its total: a success of method `make` (one with a
// list key) without them is an empty list with a total of 0, and each missing key the method
// reads is logged once per method and key, however often it is missing. A list member of
// another type (a text, a number, an object) is no list: it is refused as unreadable, and the
// list window tells a failure with Retry. What the method declares decides the rest: a list it
// declares optional (the company pool's upload names the cards it found twice only when there
// are some) is neither logged when missing nor refused when of another type, and only a total
// it declares expected is logged when missing.
void ExpectListlessSuccessIsEmpty(const std::function<std::unique_ptr<TBaseMethod>()>& make);

// Runs every case on a fresh fake transport, and a method with a list key also through
// ExpectListlessSuccessIsEmpty.
void RunOnFake(const std::vector<Case>& cases);
// Runs every case, in order, against `standin` (already logged in when the methods need it).
void RunOnStandin(const std::vector<Case>& cases, const testsupport::Standin& standin);

// The stand-in test set-up: a stand-in, its address as the service address, and the demo
// account logged in; returns false (with a test failure) when that did not work.
bool LogInToStandin(const testsupport::Standin& standin, const QString& aid = "demo",
                    const QString& password = "demo123");

}  // namespace methodtable
