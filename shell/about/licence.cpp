#include "shell/about/licence.h"

#include "core/text/restext.h"
#include "shell/base/framefit.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kLicenceTitle = 5005;
constexpr int kCloseText = 5070;
}  // namespace

// Outside any namespace: the resource's initialiser is declared at global scope. Its object
// lies in a static library, so it is pulled in only through this call.
static void InitLicenceResource()
{
    Q_INIT_RESOURCE(licence);
}

QString CarriedLicenceText()
{
    InitLicenceResource();
    QFile file(QStringLiteral(":/licence/LICENSE"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TfrmLicence::TfrmLicence(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(LoadResText(kLicenceTitle));
    licenceText_ = new QPlainTextEdit(this);
    licenceText_->setReadOnly(true);
    licenceText_->setPlainText(CarriedLicenceText());
    licenceText_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    licenceText_->setAccessibleName(windowTitle());
    licenceText_->setTabChangesFocus(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    closeButton_ = buttons->button(QDialogButtonBox::Close);
    closeButton_->setText(LoadResText(kCloseText));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(licenceText_);
    layout->addWidget(buttons);
    // It opens with eighty columns where the screen has room; the text scrolls, so on a smaller
    // screen the dialog takes what the screen leaves and Close stays on it.
    const int columns = licenceText_->fontMetrics().horizontalAdvance(QString(80, u'M'));
    licenceText_->setMinimumSize(columns + 40, 420);
    const QSize opening = sizeHint();
    licenceText_->setMinimumSize(0, 0);
    resize(opening);
    KeepFramedInScreen(*this);
    licenceText_->setFocus(Qt::OtherFocusReason);
}
