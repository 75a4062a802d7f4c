#pragma once
#include "records/fixedgrouprecords.h"

#include <QFrame>

class QLabel;

// One attachment of a resource: its type picture, its name cut to 100 px (whole in the hint)
// and an action button that stays hidden until a download starts. The outer frame shows a
// coloured border while the mouse is over the picture or the name.
class TResourceTile final : public QFrame {
    Q_OBJECT
public:
    static constexpr QSize kSize{202, 52};

    TResourceTile(const tagGroupFileInfoParam& file, QWidget* parent);

    const tagGroupFileInfoParam& File() const { return file_; }
    QWidget* Inner() const { return inner_; }
    QLabel* Picture() const { return picture_; }
    QLabel* NameLabel() const { return name_; }
    QLabel* ActionButton() const { return action_; }
    bool Hovered() const { return hovered_; }

signals:
    void NameDoubleClicked();
    void ActionClicked();

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void SetHovered(bool on);

    tagGroupFileInfoParam file_;
    QWidget* inner_;
    QLabel* picture_;
    QLabel* name_;
    QLabel* action_;
    bool hovered_ = false;
};
