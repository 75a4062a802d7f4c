#pragma once
#include <memory>
#include <optional>
#include <vector>

// What a list facade hands out: the reply's records, or nullopt when it has none to give.
template <class T>
using FacadeList = std::optional<std::vector<std::unique_ptr<T>>>;
