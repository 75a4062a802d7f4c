#include "setup/failurebox.h"

#include "setup/setuptexts.h"

#include <QLabel>
#include <QMessageBox>

namespace {
// QMessageBox settles its size only while it is being shown, so it is centred there.
class FailureBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        // The base box caps its width at a share of the screen; the text's lines are kept
        // whole instead, so it grows to the longest one.
        if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            label->setWordWrap(false);
            const QSize missing = label->sizeHint() - label->size();
            if (missing.width() > 0)
                setFixedSize(size() + missing);
        }
        if (QWidget* owner = parentWidget())
            move(owner->frameGeometry().center() - QRect(QPoint(), frameGeometry().size()).center());
    }
};
}  // namespace

QMessageBox* MakeFailureBox(QWidget* owner, const QString& body)
{
    auto* box = new FailureBox(QMessageBox::Critical, SetupTexts::FailureCaption(), body, QMessageBox::Ok, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return box;
}

void ShowFailureBox(QWidget* owner, const QString& body)
{
    MakeFailureBox(owner, body)->exec();
}
