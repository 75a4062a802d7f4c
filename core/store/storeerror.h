#pragma once
#include <QString>
#include <stdexcept>

// A statement of the local message store that the engine refused, or a store that is not
// open. The store catches nothing: this reaches the caller of the store operation.
class TStoreError : public std::runtime_error {
public:
    TStoreError(int code, const QString& message) : std::runtime_error(message.toStdString()), code_(code) {}
    // SQLite's result code (SQLITE_MISUSE when the store is not open).
    int Code() const { return code_; }

private:
    int code_;
};
