#pragma once
#include <QString>

// The text for a file the program could not make in `folder` (or found missing there after
// trying to make it): that the disk is full, naming the folder, when the disk holding the
// folder has next to no space left; otherwise string `otherwiseText`.
QString FileFailureText(const QString& folder, int otherwiseText);

// Empty when the program can keep files in `folder` (made when missing); otherwise the text of
// the box that ends the start: the disk is full, or the folder and why it cannot be written.
QString FolderWriteFailureText(const QString& folder);
