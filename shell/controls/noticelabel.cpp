#include "shell/controls/noticelabel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class TNoticeAccessible final : public QAccessibleWidget {
public:
    explicit TNoticeAccessible(QWidget* label) : QAccessibleWidget(label, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* NoticeAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(TNoticeLabel::staticMetaObject.className()) && object->isWidgetType())
        return new TNoticeAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

TNoticeLabel::TNoticeLabel(QWidget* parent) : QLabel(parent)
{
    // Factories installed before the application exists are not asked for widgets.
    static const bool installed = (QAccessible::installFactory(NoticeAccessible), true);
    Q_UNUSED(installed);
    // The label's own interface may have been made while it was still being built, before it
    // was a notice: a reader must meet the notice's.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(this);
        made && made->role() != QAccessible::Notification)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
