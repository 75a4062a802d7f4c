#include "shell/base/formdraft.h"

#include "core/data/userinfo.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <utility>

namespace {

using Values = QHash<QString, QVariant>;

// The drafts kept, by account and form.
QHash<QString, Values>& Kept()
{
    static QHash<QString, Values> kept;
    return kept;
}

// The property of `w` that holds what a user types or chooses in it; empty for a widget that
// takes neither. A password is never kept.
QByteArray InputProperty(const QWidget* w)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        return line->isReadOnly() || line->echoMode() != QLineEdit::Normal ? QByteArray() : QByteArrayLiteral("text");
    if (const auto* text = qobject_cast<const QTextEdit*>(w))
        return text->isReadOnly() ? QByteArray() : QByteArrayLiteral("plainText");
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return plain->isReadOnly() ? QByteArray() : QByteArrayLiteral("plainText");
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->isCheckable() ? QByteArrayLiteral("checked") : QByteArray();
    if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return QByteArray(w->metaObject()->userProperty().name());
    return QByteArray();
}

struct Control {
    QString key;
    QWidget* widget;
    QByteArray property;
};

// The controls under `parent`, each named by its path: a class and the place among the
// siblings of that class, which is the same in every instance of a form. A control's own parts
// (a combo box's edit) and windows of their own (a box the form opened) are not controls.
void CollectControls(QWidget* parent, const QString& path, std::vector<Control>& out)
{
    QHash<QString, int> seen;
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow())
            continue;
        const QString kind = QString::fromLatin1(w->metaObject()->className());
        const QString key = path + QLatin1Char('/') + kind + QLatin1Char('#') + QString::number(seen[kind]++);
        if (const QByteArray property = InputProperty(w); !property.isEmpty())
            out.push_back({key, w, property});
        else
            CollectControls(w, key, out);
    }
}

std::vector<Control> Controls(QWidget* root)
{
    std::vector<Control> controls;
    CollectControls(root, QString(), controls);
    return controls;
}

QVariant ValueOf(const Control& c)
{
    const QVariant value = c.widget->property(c.property.constData());
    const QVariant hint = c.widget->property(TFormDraft::kHintProperty);
    return hint.isValid() && value == hint ? QVariant(QString()) : value;
}

// A value a control that came after the form was filled may hold without the user.
bool Blank(const QVariant& value)
{
    return !value.isValid() || (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        || (value.typeId() == QMetaType::Bool && !value.toBool());
}

QString ValueKey(const QString& key)
{
    return QStringLiteral("value:") + key;
}

QString AccountKey(const QString& form)
{
    return g_UserInfo.UserId() + QLatin1Char('/') + form;
}

}  // namespace

TFormDraft::TFormDraft(QWidget* controls, QString name, Offer offer)
    : QObject(controls), controls_(controls), name_(std::move(name))
{
    if (offer == Offer::OnFirstShow)
        controls_->installEventFilter(this);
}

void TFormDraft::AddValue(const QString& key, std::function<QVariant()> read,
                          std::function<void(const QVariant&)> write)
{
    values_.push_back({key, std::move(read), std::move(write)});
}

bool TFormDraft::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == controls_ && event->type() == QEvent::Show) {
        controls_->removeEventFilter(this);
        Filled();
    }
    return QObject::eventFilter(watched, event);
}

TFormDraft::Values TFormDraft::Now() const
{
    Values now;
    for (const Control& c : Controls(controls_))
        now.insert(c.key, ValueOf(c));
    for (const Value& v : values_)
        now.insert(ValueKey(v.key), v.read());
    return now;
}

void TFormDraft::Filled()
{
    if (std::exchange(filled_, true))
        return;
    asFilled_ = Now();
    if (g_UserInfo.UserId().isEmpty())
        return;
    if (const auto kept = Kept().constFind(AccountKey(name_)); kept != Kept().constEnd()) {
        Values values = *kept;
        Kept().erase(kept);
        Put(std::move(values));
    }
}

void TFormDraft::Put(Values kept)
{
    // A choice may change the form (a document type brings its own fields): the controls are
    // looked for again after each value put in, in the order of the form.
    for (bool put = true; put;) {
        put = false;
        for (const Control& c : Controls(controls_)) {
            const auto value = kept.constFind(c.key);
            if (value == kept.constEnd())
                continue;
            c.widget->setProperty(c.property.constData(), *value);
            kept.erase(value);
            put = true;
            break;
        }
    }
    for (const Value& v : values_)
        if (const auto value = kept.constFind(ValueKey(v.key)); value != kept.constEnd())
            v.write(*value);
}

bool TFormDraft::Keep()
{
    if (!filled_ || g_UserInfo.UserId().isEmpty())
        return false;
    Values changed;
    const Values now = Now();
    for (auto it = now.constBegin(); it != now.constEnd(); ++it) {
        const auto before = asFilled_.constFind(it.key());
        if (before == asFilled_.constEnd() ? !Blank(it.value()) : *before != it.value())
            changed.insert(it.key(), it.value());
    }
    if (changed.isEmpty())
        return false;
    Kept().insert(AccountKey(name_), changed);
    return true;
}
