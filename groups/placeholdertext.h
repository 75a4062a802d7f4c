#pragma once
#include <QObject>
#include <QString>

class QWidget;

// A grey hint written into an edit as its text (a QLineEdit or a QTextEdit): entering the edit
// while it shows the hint clears it; leaving it empty puts the hint back. The hint is grey and
// any other text black, however it came. A text equal to the hint counts as empty, also for a
// form's draft (TFormDraft).
class TPlaceholderText final : public QObject {
    Q_OBJECT
public:
    TPlaceholderText(QWidget* edit, const QString& hint);

    // The edit's text, empty while it equals the hint.
    QString Text() const;
    const QString& Hint() const { return hint_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString EditText() const;
    void SetEditText(const QString& text);
    void Colour();

    QWidget* edit_;
    QString hint_;
};
