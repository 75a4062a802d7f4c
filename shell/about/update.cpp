/*
 * Shows a new version's headline, address and notes, and hands the address to the browser on
 * request. The constructor builds the layout with stock texts and a hidden link; Setup then
 * supplies the real contents and should run before the dialog is shown. The link and the update
 * button share one path, OpenDownloadAddress, which checks the stored full address and not the
 * possibly shortened caption. Opening the page leaves the dialog up; the later button ends it.
 */
#include "shell/about/update.h"

#include "core/base/log.h"
#include "core/text/infobox.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"
#include "shell/links/openorsay.h"
#include "shell/links/safelink.h"
#include "shell/richtext/guardedtext.h"

#include <QLabel>
#include <QTextBrowser>
#include <QUrl>

namespace {

constexpr int kUpdateWidth = 511;
constexpr int kUpdateHeight = 309;
constexpr int kUpdateStrip = 41;
constexpr int kMargin = 20;
constexpr int kNotesName = 5011;

// Wraps long lines within the given rectangle; the label doesn't grow, so the text has to fit its
// height.
QLabel* TextLabel(QWidget* parent, const QRect& geometry)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(geometry);
    l->setWordWrap(true);
    return l;
}

}  // namespace

TfrmUpdate::TfrmUpdate(QWidget* owner) : TBaseForm(owner)
{
    resize(kUpdateWidth, kUpdateHeight);
    setFont(boxlook::YaHei(12));
    auto* panel = new QWidget(this);
    panel->setGeometry(0, 0, kUpdateWidth, kUpdateHeight - kUpdateStrip);
    boxlook::Paint(panel, QColor(236, 241, 245));
    const int inner = kUpdateWidth - 2 * kMargin;
    headlineLabel_ = TextLabel(panel, QRect(kMargin, 12, inner, 24));
    headlineLabel_->setFont(boxlook::YaHei(15));
    hintLabel_ = TextLabel(panel, QRect(kMargin, 40, inner, 36));
    addressLink_ = new TLinkLabel(panel);
    // The link draws its text two pixels in, for the focus frame: the text keeps the margin.
    addressLink_->setGeometry(kMargin - 2, 78, inner + 4, 20);
    SetTextColour(addressLink_, QColor(0, 0, 255));
    addressLink_->SetHoverColour(QColor(0, 0, 255));
    connect(addressLink_, &QAbstractButton::clicked, this, &TfrmUpdate::AddressClick);
    // Without an address there is nothing to open: no empty link takes the focus.
    addressLink_->hide();
    notesView_ = new TGuardedTextBrowser(panel);
    // The notes take what the upper panel has left: 309 - 41 - 104 - 10 = 154 pixels, with ten
    // free below.
    notesView_->setGeometry(kMargin, 104, inner, kUpdateHeight - kUpdateStrip - 104 - 10);
    notesView_->setReadOnly(true);
    // A click on a link in the notes must not make the view load the target in place of the notes.
    notesView_->setOpenLinks(false);
    notesView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notesView_->setAccessibleName(LoadResText(kNotesName));

    auto* buttonPanel = new QWidget(this);
    buttonPanel->setGeometry(0, kUpdateHeight - kUpdateStrip, kUpdateWidth, kUpdateStrip);
    boxlook::Paint(buttonPanel, boxlook::kButtonPanel);
    updateButton_ = new TButtonLabel(buttonPanel);
    updateButton_->setGeometry(kUpdateWidth - 2 * 100 - 30, 7, 100, 28);
    updateButton_->SetAutoSizeEx(true);
    laterButton_ = new TButtonLabel(buttonPanel);
    laterButton_->setGeometry(kUpdateWidth - 100 - 20, 7, 100, 28);
    laterButton_->SetAutoSizeEx(true);
    connect(updateButton_, &TButtonLabel::OnClick, this, &TfrmUpdate::UpdateClick);
    connect(laterButton_, &TButtonLabel::OnClick, this, &TfrmUpdate::LaterClick);
    SetDefaultButton(updateButton_);
    SetCancelButton(laterButton_);

    LoadTexts();
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));
}

TfrmUpdate::~TfrmUpdate() = default;

// The captions come before the moves because the buttons size themselves to their text. This also
// sets the stock headline, so a call after Setup replaces the headline given there.
void TfrmUpdate::LoadTexts()
{
    setWindowTitle(LoadResText(487));
    SetTitle(windowTitle());
    headlineLabel_->setText(LoadResText(482));
    hintLabel_->setText(LoadResText(488));
    updateButton_->SetCaption(LoadResText(489));
    laterButton_->SetCaption(LoadResText(490));
    // The two buttons keep their order at the right end of the strip, whatever their width.
    laterButton_->move(kUpdateWidth - 20 - laterButton_->width(), laterButton_->y());
    // Measured from the later button, so that one has to be moved first. With widths of 100 for
    // later and 130 for update, later stands at 511 - 20 - 100 = 391 and update at 391 - 10 - 130
    // = 251.
    updateButton_->move(laterButton_->x() - 10 - updateButton_->width(), updateButton_->y());
}

// Can be called again; each call replaces the headline, address and notes. The notes are set as
// plain text, so markup in them is shown and not interpreted.
void TfrmUpdate::Setup(const QString& headline, const QString& address, const QString& notes)
{
    headlineLabel_->setText(headline);
    address_ = address;
    // The four pixels are the two on each side that the link keeps for its focus frame. Cutting in
    // the middle leaves both the host and the end of a long address readable.
    const QString shown = addressLink_->fontMetrics().elidedText(address, Qt::ElideMiddle, addressLink_->width() - 4);
    addressLink_->SetCaption(shown);
    // The full address appears as a tooltip only when the caption had to be shortened.
    addressLink_->setToolTip(shown == address ? QString() : PlainToolTip(address));
    addressLink_->setVisible(!address.isEmpty());
    notesView_->clear();
    notesView_->setPlainText(notes);
}

void TfrmUpdate::OpenDownloadAddress()
{
    // Strict parsing turns a malformed address into an invalid URL where the tolerant mode would
    // try to repair it. Blanks around the address are forgiven.
    const QUrl url(address_.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // An ftp or file address fails here even if it is well formed, and an http one must still pass
    // SafeLinkUrl. An empty address has no scheme and is refused too.
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && SafeLinkUrl(address_.trimmed()).isValid()) {
        OpenLinkOrSay(this, address_.trimmed());
        return;
    }
    WriteLog(QStringLiteral("update: download address refused: %1").arg(address_));
    ShowInfoBox(this, QString(), LoadResText(144), 0);
}

void TfrmUpdate::UpdateClick()
{
    OpenDownloadAddress();
}

void TfrmUpdate::LaterClick()
{
    // 2 is distinct from QDialog's own results, 0 for rejected and 1 for accepted, so a caller can
    // tell this button from a plain close.
    done(2);
}

void TfrmUpdate::AddressClick()
{
    OpenDownloadAddress();
}
