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
    void Timer1Timer();
    void ListView1SelectItem(int row);

    QListWidget* ListView() const { return listView1_; }
    TfmViewCard* Preview() const { return fmViewCard1_; }
    TButtonLabel* OkButton() const { return bitBtn1_; }
    TButtonLabel* CancelButton() const { return bitBtn2_; }
    QTimer* Timer() const { return timer1_; }
    const std::vector<TemplateRow>& Rows() const { return rows_; }

private:
    // Both return the code their request left.
    int LoadTemplateList();
    int DownloadTemplate(TemplateRow& row);

    QString TemplateXml;
    std::vector<TemplateRow> rows_;
    QListWidget* listView1_;
    TfmViewCard* fmViewCard1_;
    TButtonLabel* bitBtn1_;
    TButtonLabel* bitBtn2_;
    QTimer* timer1_;
};
