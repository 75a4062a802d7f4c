#pragma once
#include <QByteArray>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TCardItem;
class TCardSide;
class TECard;

// The property panels of the card designer's right column, one of each kind. The panels keep
// what they load only through QPointers (sides, items and cards are QObjects), and the
// designer resets them whenever what they show may be gone.
enum class TCardPanelKind { Side, Text, Line, Logo };

class ICardPropertyPanel {
public:
    virtual ~ICardPropertyPanel() = default;
    // The panel's widget; the designer parents it to its column.
    virtual QWidget* Widget() = 0;
    virtual void LoadSide(TCardSide*) {}
    virtual void LoadItem(TCardItem*, TECard*) {}
    // The text panel: the whole selection, so font changes apply to every selected text.
    virtual void LoadSelection(const std::vector<TCardItem*>&, TECard*) {}
    // Forgets what it showed.
    virtual void Reset() = 0;
};

// Without a factory the designer gets the property panels of its column (TfmSide, TfmText,
// TfmLine, TfmLogo); a test may put its own in their place.
using CardPanelFactory = std::function<std::unique_ptr<ICardPropertyPanel>(TCardPanelKind, QWidget* parent)>;
void SetCardPanelFactory(CardPanelFactory factory);
std::unique_ptr<ICardPropertyPanel> CreateCardPanel(TCardPanelKind kind, QWidget* parent);

// The picture dialog the designer opens to add or change a picture item.
class ICardPictureDialog {
public:
    virtual ~ICardPictureDialog() = default;
    // The card whose picture budget the dialog checks.
    virtual void SetCard(TECard* card) = 0;
    virtual void SetPicture(const QByteArray& bytes) = 0;
    // Modal; 1 OK, 2 cancel.
    virtual int Exec() = 0;
    virtual QByteArray PictureBytes() const = 0;
};

using CardPictureDialogFactory = std::function<std::unique_ptr<ICardPictureDialog>(QWidget* owner)>;
void SetCardPictureDialogFactory(CardPictureDialogFactory factory);
// Without a registered factory: the picture picker and cropper (TfrmImageEx).
std::unique_ptr<ICardPictureDialog> CreateCardPictureDialog(QWidget* owner);
