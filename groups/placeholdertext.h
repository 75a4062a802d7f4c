#pragma once
#include <QObject>
#include <QString>

class QWidget;

// A grey hint written into an edit as its text (a QLineEdit or a QTextEdit): entering the edit
// while it shows the hint clears it and turns the text black; leaving it empty puts the hint
// back in grey. A text equal to the hint counts as empty.
class TPlaceholderText final : public QObject {
    Q_OBJECT
public:
    TPlaceholderText(QWidget* edit, const QString& hint);

    // The edit's text, empty while it equals the hint.
    QString Text() const;
    // Puts `text` in the edit as if typed; nothing for an empty one.
    void SetText(const QString& text);
    const QString& Hint() const { return hint_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString EditText() const;
    void SetEditText(const QString& text, bool grey);

    QWidget* edit_;
    QString hint_;
};
