#pragma once
#include "work/facades/updatelists.h"
#include "work/threadbase.h"
#include "work/threads/progressrelay.h"

#include <memory>
#include <optional>

// Record of the collection's download for the spreadsheet export.
struct tagCardExportParam {
    TransferProgress progress;       // in, optional: batches done of all
    std::optional<ColumnRows> rows;  // out: none when the download failed or was stopped
};

// Downloads every card of the user as export rows. Stopping the thread (its wait box closed)
// ends the download after the batch in flight; the record then holds no rows.
class TCardExportThread final : public TThreadBase {
public:
    explicit TCardExportThread(std::shared_ptr<tagCardExportParam> record, WinId replyWindow = 0);

protected:
    void Execute() override;

private:
    std::shared_ptr<tagCardExportParam> record_;
};
