#pragma once
#include <QString>

class QLabel;
class QWidget;
class TImageButton;

// One attachment row of the document editor: its controls and what it stands for. A row
// that the document already had keeps the attachment's server id; a file the user added gets
// one once it is uploaded, so a save that failed later never uploads it twice.
struct tagAttPanelDataParam {
    static constexpr int kHeight = 42;

    QWidget* outer = nullptr;  // owns the other controls
    QWidget* inner = nullptr;
    QLabel* icon = nullptr;
    TImageButton* deleteImage = nullptr;
    QLabel* name = nullptr;
    QString path;  // a new file's local path, an existing attachment's file name
    QString resid;
    int existing = 0;  // 1 for an attachment the document already had
};

// Makes the row's controls inside `rowsBox`, `width` wide at `top`, and shows them: the file's
// type picture, its name cut to the row (the whole path in the hint) and the delete picture.
void BuildAttachRow(tagAttPanelDataParam& row, QWidget* rowsBox, int top, int width);
