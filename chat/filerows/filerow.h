#pragma once
#include "records/chatrecords.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class TLinkLabel;

// One row of a chat box's file column: a received file of a person chat (60 px) or a group
// chat (80 px, with its sender), or a file being uploaded. The received rows carry their own
// attachment record; an upload row carries none. The list makes a row only while it is in view
// and keeps what it shows (TFileRowEntry).
class TFileRow final : public QWidget {
    Q_OBJECT
public:
    enum class Kind { PersonFile, GroupFile, Upload };
    static constexpr int kPersonHeight = 60;
    static constexpr int kGroupHeight = 80;

    // A received file; its time is `file.reserved2` (ms since 1970) and, in a group chat, its
    // sender's name `file.reserved3`, as the chat boxes write them.
    TFileRow(int rowId, Kind kind, const tagChatAttachment& file, QWidget* parent = nullptr);
    // An upload of `fileName`: bar and percentage shown, the link "取消".
    TFileRow(int rowId, const QString& fileName, QWidget* parent = nullptr);

    int RowId() const { return rowId_; }
    // Empty for an upload row.
    const tagChatAttachment& File() const { return file_; }

    // A received row's download is running (link "取消", bar and percentage shown from 0) or
    // idle (link "下载", bar and percentage hidden).
    void SetDownloading(bool on);
    bool Downloading() const { return downloading_; }
    // done of total bytes; any thread's values, called on the main thread.
    void SetProgress(qint64 done, qint64 total);

    QLabel* NameLabel() const { return name_; }
    TLinkLabel* LinkLabel() const { return link_; }
    QLabel* PercentLabel() const { return percent_; }
    QProgressBar* ProgressBar() const { return bar_; }

signals:
    // The link of the row ("下载" or "取消") was clicked.
    void LinkClicked(int rowId);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void BuildCommon(const QString& fileName);
    void SetLinkText(const QString& text);
    QLabel* GreyLabel(const QString& text, int x, int y);

    const int rowId_;
    const Kind kind_;
    tagChatAttachment file_;
    bool downloading_ = false;
    QLabel* name_ = nullptr;
    TLinkLabel* link_ = nullptr;
    QLabel* percent_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QList<QLabel*> underBar_;
};
