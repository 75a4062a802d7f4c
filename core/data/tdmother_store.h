#pragma once
#include "core/store/localdb.h"

#include <QString>

// The local message store part of the second data module: opens tsvwinpc.db in the data
// folder, brings it to the current tables and makes it the store of the Db... functions.
// A file that cannot be opened or is not a store is reported (string 694) and left as it
// is; the program then goes on without the store, whose functions throw TStoreError.
class TdmOtherStore {
public:
    // `dataFolder` ends in '/'.
    explicit TdmOtherStore(QString dataFolder);
    ~TdmOtherStore();
    TdmOtherStore(const TdmOtherStore&) = delete;
    TdmOtherStore& operator=(const TdmOtherStore&) = delete;

    // Connects, then runs the two upgrades; true when the store is open.
    bool OpenLocalDb();
    // The upgrades: 1 when the column was added, 0 when it was there or could not be added.
    int AddComidColumn();
    int AddId2Column();

    bool IsOpen() const { return db_.IsOpen(); }
    TLocalDb::OpenResult LastOpenResult() const { return lastResult_; }

private:
    QString dataFolder_;
    TLocalDb db_;
    TLocalDb::OpenResult lastResult_ = TLocalDb::OpenResult::Failed;
};
