#pragma once
#include "shell/areas/windowhooks.h"

#include <QString>
#include <QWidget>

#include <vector>

// A card view that keeps what it was asked to show, installed as the card view of every window
// made while it is in scope.
class RecordingCardView final : public QWidget, public ICardDetailView {
public:
    struct Shown {
        QString xml;
        double zoom = 0;
        CardSideLayout layout = CardSideLayout::Stacked;
    };

    explicit RecordingCardView(QWidget* parent) : QWidget(parent) {}
    QWidget* Widget() override { return this; }
    void ShowCardXml(const QString& xml, double zoom, CardSideLayout layout) override
    {
        shown.push_back({xml, zoom, layout});
    }
    void SetCardId(const QString& id) override { cardId = id; }

    std::vector<Shown> shown;
    QString cardId;
};

class RecordingCardViews {
public:
    RecordingCardViews()
    {
        SetCardDetailViewFactory([](QWidget* parent) -> ICardDetailView* { return new RecordingCardView(parent); });
    }
    ~RecordingCardViews() { SetCardDetailViewFactory(nullptr); }
    RecordingCardViews(const RecordingCardViews&) = delete;
    RecordingCardViews& operator=(const RecordingCardViews&) = delete;

    static RecordingCardView* Of(ICardDetailView* view) { return dynamic_cast<RecordingCardView*>(view); }
};
