#pragma once
#include <QFrame>

class QLabel;
class TImageButton;

// One file attached to a resource being written: a black-bordered box with the file's type
// picture, its name cut to 100 px (the whole path in the hint) and a remove button.
class TAttachTile final : public QFrame {
    Q_OBJECT
public:
    static constexpr QSize kSize{202, 52};

    TAttachTile(const QString& path, QWidget* parent);

    const QString& Path() const { return path_; }
    QLabel* Picture() const { return picture_; }
    QLabel* NameLabel() const { return name_; }
    TImageButton* RemoveButton() const { return remove_; }

signals:
    void RemoveClicked();

private:
    QString path_;
    QLabel* picture_;
    QLabel* name_;
    TImageButton* remove_;
};
