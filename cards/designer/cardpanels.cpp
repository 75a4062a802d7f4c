#include "cards/designer/cardpanels.h"

#include <QWidget>

namespace {

CardPanelFactory& PanelFactory()
{
    static CardPanelFactory factory;
    return factory;
}

CardPictureDialogFactory& PictureFactory()
{
    static CardPictureDialogFactory factory;
    return factory;
}

// A blank panel for a column whose panels no area provides.
class TEmptyCardPanel final : public ICardPropertyPanel {
public:
    explicit TEmptyCardPanel(QWidget* parent) : widget_(new QWidget(parent)) {}
    QWidget* Widget() override { return widget_; }
    void Reset() override {}

private:
    QWidget* widget_;
};

class TCancellingPictureDialog final : public ICardPictureDialog {
public:
    void SetCard(TECard*) override {}
    void SetPicture(const QByteArray&) override {}
    int Exec() override { return 2; }
    QByteArray PictureBytes() const override { return {}; }
};

}  // namespace

void SetCardPanelFactory(CardPanelFactory factory)
{
    PanelFactory() = std::move(factory);
}

std::unique_ptr<ICardPropertyPanel> CreateCardPanel(TCardPanelKind kind, QWidget* parent)
{
    if (PanelFactory()) {
        if (auto panel = PanelFactory()(kind, parent))
            return panel;
    }
    return std::make_unique<TEmptyCardPanel>(parent);
}

void SetCardPictureDialogFactory(CardPictureDialogFactory factory)
{
    PictureFactory() = std::move(factory);
}

std::unique_ptr<ICardPictureDialog> CreateCardPictureDialog(QWidget* owner)
{
    if (PictureFactory()) {
        if (auto dialog = PictureFactory()(owner))
            return dialog;
    }
    return std::make_unique<TCancellingPictureDialog>();
}
