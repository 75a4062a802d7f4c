#pragma once
#include "records/grouprecords.h"
#include "shell/base/baseform.h"

#include <QList>
#include <QStringList>

class QLineEdit;
class QScrollArea;
class QTextEdit;
class TAttachTile;
class TImageButton;
class TLinkLabel;
class TFormDraft;
class TPlaceholderText;

// A new notice or share of a group, modal: a title, a text and files of up to 10 MiB each,
// picked or dropped on the window. Publishing uploads the files first and then publishes the
// resource with their ids; the window closes with 1 once the service has it. A failed
// publication keeps everything for another try, which uploads the files again.
class TfmAddGroupRes final : public TBaseForm {
    Q_OBJECT
public:
    static constexpr QSize kClientSize{885, 549};
    static constexpr int kTileStepX = 205;
    static constexpr int kTileStepY = 55;
    static constexpr int kTileMargin = 5;
    static constexpr int kTilesPerRow = 4;

    // The owner kind is taken for the callers' sake: this window always publishes to the
    // record's group.
    TfmAddGroupRes(QWidget* owner, const tagEnumGroupParam& group, int restype, int ownerKind);

    // Asks for files and attaches those that pass the checks.
    void AttachClick();
    void PublishClick();
    // Attaches one file after its checks; false (with the message shown) when refused.
    bool AddAttachment(const QString& path);
    void RemoveAttachment(int index);

    // The code (IsOutcomeUnknown) of a publication whose answer was cut, so it may exist, or
    // that the service made without naming it; 0 when the outcome is known. The window then
    // closes as after a success, so that its caller reads the list again before the user tries
    // anew.
    int UnknownOutcome() const { return unknownOutcome_; }

    const QStringList& Paths() const { return paths_; }
    const QList<TAttachTile*>& Tiles() const { return tiles_; }
    QLineEdit* TitleEdit() const { return titleEdit_; }
    QTextEdit* BodyEdit() const { return bodyEdit_; }
    TImageButton* AttachPicture() const { return attachPicture_; }
    TLinkLabel* AttachLink() const { return attachLink_; }
    TImageButton* PublishButton() const { return publishButton_; }

    // Escape and the title strip's close ask first when the user would lose what they wrote.
    void reject() override;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    int unknownOutcome_ = 0;

    QWidget* BorderedBox(const QRect& geometry, QWidget** inner);
    void PlaceTile(TAttachTile* tile, int index);
    void FitTileHost();

    QString ownerId_;
    int restype_;
    QStringList paths_;
    QList<TAttachTile*> tiles_;
    QLineEdit* titleEdit_;
    QTextEdit* bodyEdit_;
    TPlaceholderText* titleHint_;
    TPlaceholderText* bodyHint_;
    TFormDraft* draft_;
    TImageButton* attachPicture_;
    TLinkLabel* attachLink_;
    QScrollArea* scrollBox_;
    QWidget* tileHost_;
    TImageButton* publishButton_;
};
