#pragma once
#include <QString>

// What happens to a picture the user sends in a chat: compressed to JPEG when that makes it
// smaller, and copied with a GIF preview into the chat picture folder, where the chat view
// shows the preview and opens the copy.
class TSendPicture {
public:
    void SetPath(const QString& path) { path_ = path; }
    QString Path() const { return path_; }

    // True for BMP and JPEG content (whatever the file's name says).
    bool IsCompressible() const;
    // The file to send: a new chatimg/<key>_2.jpg at quality 50 when it is strictly smaller
    // than the picture, else the picture's own path.
    QString Compress() const;
    // The local copy, chatimg/<key> plus the extension of the content's real type, with its
    // preview chatimg/<key>_1.gif beside it. The copy is the file's bytes unchanged (an
    // animation survives). Empty when the content is no BMP, JPEG, GIF or PNG picture or
    // nothing could be written: the caller then sends it as a plain file.
    QString MakeChatCopy() const;

    // The folder every file made here goes to (created when missing), with a final "/".
    static QString ChatImageFolder();

private:
    QString path_;
};
