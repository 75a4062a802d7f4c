#pragma once
#include "records/cardrecords.h"
#include "shell/base/baseform.h"

#include <QList>
#include <QTimer>

class TButtonLabel;
class TRowWindow;

// "编辑分组": the folders with their card counts, "修改" and "删除" on every folder but the
// fixed one (type 10), and "新建分组". It edits its own copy of the folder list (the page's,
// when one was handed over, else the service's); the caller takes FolderList() back.
class TfrmEditFlods final : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmEditFlods(QWidget* owner = nullptr);
    ~TfrmEditFlods() override;

    void SetFolderList(const QList<tagEnumfoldParam>& folders);
    const QList<tagEnumfoldParam>& FolderList() const { return folders_; }

    void FillFolders();
    void NewFoldClick();
    void DeleteClick(int index);
    void RenameClick(int index);

    // The rows made, top to bottom: those in and near the view (every row of a short list).
    QList<QWidget*> Rows() const;
    TButtonLabel* NewButton() const { return newButton_; }

private:
    void BuildRows();
    QWidget* MakeRow(int index);
    // After a change whose outcome is unknown (`code`): the folders as the service has them
    // now, and the user told so, before another try can make the change twice.
    void RereadAfterUnknownOutcome(int code);

    QList<tagEnumfoldParam> folders_;
    bool hasList_ = false;
    QWidget* list_;
    TRowWindow* rowWindow_;
    TButtonLabel* newButton_;
    QTimer fillTimer_;
};
