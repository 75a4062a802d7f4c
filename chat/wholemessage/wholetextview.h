#pragma once
#include <QPlainTextEdit>

// A read-only view of a text of any length that stays quick: it is laid out in pieces of at
// most kPieceLength characters, each a paragraph of its own ending where a line may break when
// it can, and only the pieces in sight are laid out. What the user copies joins the pieces as
// the text had them. Direction controls are not shown, so none can turn the text around.
class TWholeTextView final : public QPlainTextEdit {
public:
    static constexpr qsizetype kPieceLength = 1000;

    explicit TWholeTextView(QWidget* parent = nullptr);
    void SetWholeText(const QString& text);

protected:
    QMimeData* createMimeDataFromSelection() const override;
};
