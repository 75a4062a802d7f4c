#pragma once
#include "core/store/intlmobilestore.h"
#include "shell/base/baseform.h"

#include <QFrame>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

// A searchable list of countries with their international dialling codes. The first search,
// 10 ms after creation, lists every country of the program's language.
class TfmIntlCountry : public QFrame {
    Q_OBJECT
public:
    static constexpr QColor kListColour{255, 255, 225};
    static constexpr int kRowHeight = 24;

    // `store` null: the program's dialling-code store.
    explicit TfmIntlCountry(QWidget* owner = nullptr, TIntlMobileStore* store = nullptr);
    ~TfmIntlCountry() override;

    // Raised with this frame when a row is selected, and with a null sender when a row is
    // double-clicked.
    std::function<void(QObject* sender, const QString& intlCode, const QString& headCode)> OnSelect;
    QString SelectedIntlCode() const { return selectedIntlCode_; }
    QString SelectedHeadCode() const { return selectedHeadCode_; }

    // Lists the countries of the language whose code or name holds `text`; a store that
    // cannot answer leaves the list as it was.
    void Search(const QString& text, int languageId);

    QLineEdit* SearchEdit() const { return searchEdit_; }
    QPushButton* SearchButton() const { return searchButton_; }
    QTableWidget* CountryList() const { return countryList_; }
    QTimer* FirstSearchTimer() const { return firstSearchTimer_; }

private:
    void FirstSearch();
    void SearchClick();
    void CountrySelectItem();
    void CountryDblClick();

    TIntlMobileStore& store_;
    QLineEdit* searchEdit_;
    QPushButton* searchButton_;
    QTableWidget* countryList_;
    QTimer* firstSearchTimer_;
    std::vector<tagIntlCountryParam> countries_;
    QString selectedIntlCode_ = QStringLiteral("86");
    QString selectedHeadCode_;
};

// The modal dialog around the country list; OK (or a double-click on a country) ends it
// with 1. Without a selection the codes are "86" and empty.
class TfrmIntlCountry final : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmIntlCountry(QWidget* owner = nullptr, TIntlMobileStore* store = nullptr);
    ~TfrmIntlCountry() override;

    QString GetIntlCode() const;
    QString GetHeadCode() const;

    TfmIntlCountry* CountryFrame() const { return countryFrame_; }
    QLabel* ChosenCodeLabel() const { return chosenCodeLabel_; }
    QLabel* ChosenCaption() const { return chosenCaption_; }
    QPushButton* OkButton() const { return okButton_; }

private:
    void OnCountrySelect(QObject* sender, const QString& intlCode, const QString& headCode);

    TfmIntlCountry* countryFrame_;
    QLabel* chosenCodeLabel_;
    QLabel* chosenCaption_;
    QPushButton* okButton_;
};
