#pragma once
#include <QLineEdit>

#include <optional>

// `value` formatted with a number mask of "0", "#", "," and ".": as many decimals as the
// mask has "0"/"#" after its ".", trailing zeros dropped down to its "0"s; at least as many
// integer digits as its "0"s before the "."; thousands grouped with "," when the mask holds
// one. The decimal point is "." whatever the desktop's language. Rounding is half away from
// zero on the value's 15 significant digits, so 2.675 gives "2.68" with "0.00".
QString FormatNumberMask(double value, const QString& mask);
// A decimal number with "." as point (blanks around it allowed); nothing when the text is
// not one or not finite.
std::optional<double> ParseDecimal(const QString& text);

// A right-aligned edit of a decimal number shown with Mask. Only digits, one ".", backspace
// and a leading "-" (when the mask has one) can be typed; other characters beep. Entering or
// clicking selects the last AutoSelectSigns characters (with AutoSelect off, nothing is
// selected on entering); leaving shows the value formatted again, "" "-" "." and "-." as 0.
// A text that is no number (pasted) goes back to the value it had.
class TqoNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TqoNumberEdit(QWidget* parent = nullptr);

    double Value() const { return value_; }
    // The text becomes the value formatted with Mask.
    void SetValue(double value);

    QString Mask() const { return mask_; }
    void SetMask(const QString& mask);

    int AutoSelectSigns() const { return autoSelectSigns_; }
    void SetAutoSelectSigns(int count) { autoSelectSigns_ = count; }
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool on) { autoSelect_ = on; }

signals:
    void OnChange();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void TextChanged(const QString& text);
    void SelectLastSigns();

    QString mask_ = QStringLiteral("0.00");
    double value_ = 0;
    int autoSelectSigns_ = 2;
    bool autoSelect_ = true;
};
