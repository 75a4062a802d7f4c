#pragma once
#include "records/cardrecords.h"
#include "shell/base/baseform.h"

#include <QString>

#include <vector>

class QListWidget;
class QTimer;
class TButtonLabel;
class TfmViewCard;

// Lets the user pick one of the service's card templates: the list by name, a template's card
// XML downloaded the first time its row is selected and shown in a read-only view. The opener
// reads the XML of the template last shown after the dialog ended with 1.
class TfrmTempate final : public TBaseForm {
    Q_OBJECT
public:
    // A listed template and its card XML, empty until downloaded.
    struct TemplateRow {
        tagBrowTempParam temp;
        QString content;
    };

    explicit TfrmTempate(QWidget* owner = nullptr);
    ~TfrmTempate() override;

    void LoadTexts();
    QString GetTemplateXml() const { return TemplateXml; }

    // The first tick: lists the templates and selects the first.
    void LoadTimeout();
    void TemplateSelected(int row);

    QListWidget* ListView() const { return templateList_; }
    TfmViewCard* Preview() const { return preview_; }
    TButtonLabel* OkButton() const { return okButton_; }
    TButtonLabel* CancelButton() const { return cancelButton_; }
    QTimer* Timer() const { return loadTimer_; }
    const std::vector<TemplateRow>& Rows() const { return rows_; }

private:
    // Both return the code their request left.
    int LoadTemplateList();
    int DownloadTemplate(TemplateRow& row);

    QString TemplateXml;
    std::vector<TemplateRow> rows_;
    QListWidget* templateList_;
    TfmViewCard* preview_;
    TButtonLabel* okButton_;
    TButtonLabel* cancelButton_;
    QTimer* loadTimer_;
};
