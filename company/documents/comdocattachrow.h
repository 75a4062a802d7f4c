#pragma once
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;
class TImageButton;

// One attachment row of the document editor: what it stands for and, while the row is in view,
// its controls. A row that the document already had keeps the attachment's server id; a file
// the user added gets one once it is uploaded, so a save that failed later never uploads it twice.
struct tagAttPanelDataParam {
    static constexpr int kHeight = 42;

    // Null while the row is out of view: its controls are made when it is scrolled to.
    QPointer<QWidget> outer;  // owns the other controls
    QPointer<QWidget> inner;
    QPointer<QLabel> icon;
    QPointer<TImageButton> deleteImage;
    QPointer<QLabel> name;
    QString path;  // a new file's local path, an existing attachment's file name
    QString resid;
    int existing = 0;  // 1 for an attachment the document already had
};

// Makes the row's controls inside `rowsBox`, `width` wide at `top`, and shows them: the file's
// type picture, its name cut to the row (the whole path in the hint) and the delete picture.
void BuildAttachRow(tagAttPanelDataParam& row, QWidget* rowsBox, int top, int width);
