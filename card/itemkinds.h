#pragma once
#include <QString>

#include <functional>
#include <span>

// Item kind codes of card XML (element TP): 100-200 texts, 201 line, 202-205 pictures.
using TCardItemKind = int;

enum : TCardItemKind {
    kKindLeader = 100,
    kKindName = 101,
    kKindCompany = 102,
    kKindDepartment = 103,
    kKindTitle = 104,
    kKindTitle2 = 105,
    kKindOther = 106,
    kKindExtension = 107,
    kKindAddress = 131,
    kKindPostcode = 132,
    kKindEmail = 133,
    kKindStockCode = 134,
    kKindWebsite = 135,
    kKindAreaCode = 136,
    kKindQq = 137,
    kKindWeibo = 138,
    kKindWechat = 139,
    kKindBlog = 140,
    kKindFacebook = 141,
    kKindTwitter = 142,
    kKindWangwang = 143,
    kKindSkype = 144,
    kKindLine = 145,
    kKindMobile = 179,
    kKindTelephone = 181,
    kKindFax = 182,
    kKindTextLast = 200,
    kKindRule = 201,
    kKindLogo = 202,
    kKindBackground = 203,
    kKindPicture = 204,
    kKindAvatar = 205,
};

// One entry of a text table: the kind, its text, and the card text id that refills it
// (0: never refilled). Every table ends with an entry of kind 0 that takes part in look-ups.
struct tagItemDefault {
    int Kind;
    QString Text;
    int ResId;
};

// The four tables, holding their built-in Simplified Chinese texts from program start.
extern std::span<tagItemDefault> g_ItemKindNames;
extern std::span<tagItemDefault> g_ItemPrompts;
extern std::span<tagItemDefault> g_ItemLabels;
extern std::span<tagItemDefault> g_ItemLabelsEn;

// Look-ups; the empty text for a kind without entry.
QString GetItemKindName(int kind);
QString GetItemPrompt(int kind);
// Labels of side 1 come in the chosen language, those of any other side in English.
QString GetItemLabel(int kind, int sideNo);
// 0 text (100-199), 1 line (201), 2 logo (202), 3 other pictures (203-205), -1 anything else.
int ItemClassOfKind(int kind);

// Refills a table from the card texts of the chosen language: every entry, the end entry
// included, takes loadText(ResId). UI thread only, like every reader of the tables.
void LoadItemDefaultTexts(std::span<tagItemDefault> table, const std::function<QString(int)>& loadText);
