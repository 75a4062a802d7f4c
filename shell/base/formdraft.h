#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QWidget;

// What the user typed and chose in a form that closed without their say (a submit whose outcome
// is not known, the service logging the account off), kept in memory for the account logged in
// and put back, once, when the same form opens again for that account. A form joins by making
// one over the widget that holds its controls, named by the form's kind and what it writes to
// (a group's notice, say); TBaseForm::EndWithSession keeps it on a forced log-off, the form
// itself where its submit's outcome is not known.
//
// Every control under that widget counts by the value a user sets: the text of a line or text
// edit (not a password's), the tick of a check box or radio button, the choice of a combo box,
// the value of a spin box or date edit. What differs from how the form stood when the draft was
// offered is what was typed or chosen. What a form holds beyond its controls (a picture, a
// picked member) joins with AddValue. Main thread only; gone with the program.
class TFormDraft final : public QObject {
    Q_OBJECT
public:
    // When the draft is offered: as the form first shows, or when the form says it is filled
    // (a form whose choices come from the service).
    enum class Offer { OnFirstShow, WhenFilled };

    TFormDraft(QWidget* controls, QString name, Offer offer = Offer::OnFirstShow);

    // An edit that writes its hint as its text names the hint in this property: that text
    // counts as empty.
    static constexpr const char* kHintProperty = "formDraftHint";

    // A value of the form that no control holds: `read` gives it now, `write` puts a kept one back.
    void AddValue(const QString& key, std::function<QVariant()> read, std::function<void(const QVariant&)> write);

    // The form stands as it opens: the draft kept for it is put in, and taken. Once; nothing
    // when the account has none.
    void Filled();
    // Keeps what was typed and chosen since the form was filled; false when nothing was.
    bool Keep();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Value {
        QString key;
        std::function<QVariant()> read;
        std::function<void(const QVariant&)> write;
    };
    using Values = QHash<QString, QVariant>;

    Values Now() const;
    void Put(Values kept);

    QWidget* controls_;
    QString name_;
    std::vector<Value> values_;
    bool filled_ = false;
    Values asFilled_;
};
