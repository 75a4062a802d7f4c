#pragma once
#include "records/cardrecords.h"
#include "service/base/methodof.h"

// The card collection online, the change lists that keep the card cache in step, logos
// and card templates. The change lists carry "currenttime" (GetCurrentTime).

// "browcards_o": a page of the collection; "like" wins over "foldid"; tcount is the total.
class TBrowcards_oMethod : public TMethodOf<tagBrowcard_oParam> {
public:
    TBrowcards_oMethod();

protected:
    void Fill(Json::Value& r, const tagBrowcard_oParam& p) override;
    std::unique_ptr<tagBrowcard_oParam> Parse(const Json::Value& v) override;
};

// "enumcard_n_o": cards that wait for the user's answer to an exchange.
class TEnumcard_n_oMethod : public TMethodOf<tagEnumcard_n_oParam> {
public:
    TEnumcard_n_oMethod();

protected:
    void Fill(Json::Value& r, const tagEnumcard_n_oParam& p) override;
    std::unique_ptr<tagEnumcard_n_oParam> Parse(const Json::Value& v) override;
};

// "getdeletelist": card ids (freshclass 2) or exchange ids (3) deleted since starttime.
class TGetdeletelistMethod : public TMethodOf<tagGetreupdatelistParam, tagGetdeletelistParam> {
public:
    TGetdeletelistMethod();

protected:
    void Fill(Json::Value& r, const tagGetreupdatelistParam& p) override;
    std::unique_ptr<tagGetdeletelistParam> Parse(const Json::Value& v) override;
};

// "getreupdatelist": cards changed since starttime (freshclass 102), listed by card id.
class TGetreupdatelistMethod : public TMethodOf<tagGetreupdatelistParam, tagBrowcard_oParam> {
public:
    TGetreupdatelistMethod();

protected:
    void Fill(Json::Value& r, const tagGetreupdatelistParam& p) override;
    std::unique_ptr<tagBrowcard_oParam> Parse(const Json::Value& v) override;
};

// "getreupdateother": exchanged cards changed since starttime, with their exchange ids.
class TGetreupdateotherMethod : public TMethodOf<tagGetreupdateotherParam, tagBrowcard_oParam> {
public:
    TGetreupdateotherMethod();

protected:
    void Fill(Json::Value& r, const tagGetreupdateotherParam& p) override;
    std::unique_ptr<tagBrowcard_oParam> Parse(const Json::Value& v) override;
};

// "getlogo": a card's logo as base64.
class TGetlogoMethod : public TMethodOf<tagGetlogoParam> {
public:
    TGetlogoMethod();

protected:
    void Fill(Json::Value& r, const tagGetlogoParam& p) override;
    std::unique_ptr<tagGetlogoParam> Parse(const Json::Value& v) override;
};

// "browtemp": card templates.
class TBrowTempMethod : public TMethodOf<tagBrowTempParam> {
public:
    TBrowTempMethod();

protected:
    void Fill(Json::Value& r, const tagBrowTempParam& p) override;
    std::unique_ptr<tagBrowTempParam> Parse(const Json::Value& v) override;
};

// "downloadtemp": one template's content.
class TDownloadTempMethod : public TMethodOf<tagDownloadTempParam> {
public:
    TDownloadTempMethod();

protected:
    void Fill(Json::Value& r, const tagDownloadTempParam& p) override;
    std::unique_ptr<tagDownloadTempParam> Parse(const Json::Value& v) override;
};
